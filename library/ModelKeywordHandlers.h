#pragma once

#include "library/ModelPart.h"

#include <memory>
#include <string_view>

struct ModelParseState;

// The keyword handlers of the model reader that carry an algorithm of their
// own. Each is given the cursor just after its keyword (the fill-based ones
// a part the fill reader made) and leaves the cursor after what it read.

// "fill" and "hang": the normal, the winding seen from outside the model,
// flat shading and the back of a double-sided face; adds the part (and its
// back face after it, so the back face comes first in the list).
void CompletePolygon(ModelParseState& state, std::unique_ptr<cModelPart> part);
// The same for a cab indicator, whose back face keeps the texture pairs and
// marks of the front.
void CompleteIndicator(ModelParseState& state, std::unique_ptr<cModelPart> part);
// "linkfill": as a polygon, without turning it outward.
void CompleteLinkFill(ModelParseState& state, std::unique_ptr<cModelPart> part);
// "head" and "arm" of a signal model: an unnormalised normal and an
// outward winding, nothing more.
void CompleteSignalHead(ModelParseState& state, std::unique_ptr<cModelPart> part, std::uint8_t kind);

void ReadStrip(ModelParseState& state, const char*& cursor);
void ReadComponent(ModelParseState& state, const char*& cursor);
// "number" and "unitnumber"; only the first in a model counts. True when
// this one did.
bool ReadUnitNumber(ModelParseState& state, const char*& cursor);
void ReadHotspot(ModelParseState& state, const char*& cursor);
// `keyword` is where the keyword starts; a cab in a comment or on the
// model's first line only marks the model as having one.
void ReadCab(ModelParseState& state, const char*& cursor, const char* keyword, bool secondSlot);
void ReadSoundSection(ModelParseState& state, const char*& cursor, const char* keyword);
void ReadSoundFile(ModelParseState& state, const char*& cursor, const char* keyword);
void ReadTractiveEffort(ModelParseState& state, const char*& cursor);
void ReadPower(ModelParseState& state, const char*& cursor);
void ReadWeight(ModelParseState& state, const char*& cursor);
void ReadMaxSpeed(ModelParseState& state, const char*& cursor);

// The model editor's own keywords.
std::string_view ReadModelLine(const char*& cursor, const char* end);
void ReadVertexBuffer(ModelParseState& state, const char*& cursor);
void ReadTriangleList(ModelParseState& state, const char*& cursor);
// At the axis letter that follows "control".
void ReadCabControl(ModelParseState& state, const char*& cursor);
void ReadInstrumentGauge(ModelParseState& state, const char*& cursor);
void ReadDoorSet(ModelParseState& state, const char*& cursor, bool withHeight);
