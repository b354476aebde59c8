#pragma once

#include "library/ModelPart.h"

#include <memory>
#include <string_view>

class cLibraryEntry;

struct FillSettings
{
    float unitScale = 0.03048f;
    bool floatMode = false;
    float gloss = 0.0f;
    // Two corners and one texture-coordinate pair instead of four of each.
    bool track2 = false;
    // The model's ".name.value" colour list.
    std::string_view colours;
};

// Reads one polygon line: the keyword the cursor stands on, the corners and
// the attributes. The cursor is left on the line end or on the mark of a
// comment after the attributes. `entry` may be null (no model to mark as
// using "#" textures). The caller completes the part (normal, winding).
std::unique_ptr<cModelPart> ReadFill(const char*& cursor, const char* end, const FillSettings& settings,
                                     cLibraryEntry* entry);

// At the "<" of an angle-bracket texture: "#" + name registered, then the
// byte parameter, the texture colour, three parameters and a closing text
// up to ">". Without a name the record is only attached when
// `attachWithoutName` is set. Returns false when the text ended inside it.
bool ReadBracketTexture(const char*& cursor, const char* end, cModelPart& part, cLibraryEntry* entry,
                        bool attachWithoutName);

// The material numbers of the sixteen colour names, in the order they are
// tried; -1 when the text at the cursor starts with none of them.
int ColourNameMaterial(const char* cursor, const char* end);
