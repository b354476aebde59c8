#pragma once

#include "render/TextTexture.h"

#include <string>
#include <vector>

class xDirectX;

// The face of a lineside sign, drawn from its model's label texts. Each item
// reads "<text word R.G.B W.H size face/R.G.B:row>": the text, a word that is
// not used, the text colour, the band's width and height ratio, the text
// size, the face and the background colour, and the row of the texture. A
// text whose first seven characters are "custom" and a digit i is replaced by
// figures[i] when the sign has that many figures. The text is drawn at
// size x 1024 / (H x 16) pixels, centred on one line. An item without a
// height ratio, or with a row beyond the texture, draws nothing.
std::vector<TextSegment> ParseSignItems(const std::string& labelText, const std::vector<int>& figures);

// The texture-cache index of the sign's face, shared by every sign that
// shows the same texts and colours; -1 when it cannot be made.
int MakeSignTexture(xDirectX& device, const std::string& labelText, const std::vector<int>& figures);
