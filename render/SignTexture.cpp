/*
 * Turns a sign's label text into text segments and asks the shared segment code for a texture of
 * them. Each item is eaten from the front, one field per call, so the calls must stay in the order
 * of the fields. The figures are filled in while parsing, so they take part in the name under
 * which the texture is cached.
 */
#include "render/SignTexture.h"

#include <cstdlib>

namespace
{

constexpr std::size_t CustomWordLength = 7;

std::string SignText(const std::string& word, const std::vector<int>& figures)
{
    // The length test comes first so that the digit at position 6 can be read. With figures {40,
    // 60}, "custom1" gives "60" and "custom2" stays as it is.
    if (word.size() < CustomWordLength || word.compare(0, CustomWordLength - 1, "custom") != 0)
        return word;
    const char digit = word[CustomWordLength - 1];
    if (digit < '0' || digit > '9')
        return word;
    const auto index = static_cast<std::size_t>(digit - '0');
    return index < figures.size() ? std::to_string(figures[index]) : word;
}

} // namespace

std::vector<TextSegment> ParseSignItems(const std::string& labelText, const std::vector<int>& figures)
{
    std::vector<TextSegment> segments;
    for (std::string rest : SplitLabelItems(labelText))
    {
        TextSegment segment;
        segment.shrinkToFit = false;
        segment.text = SignText(TakeLabelField(rest, ' '), figures);
        TakeLabelField(rest, ' ');
        ReadDottedNumbers(TakeLabelField(rest, ' '),
                          {&segment.textColour[0], &segment.textColour[1], &segment.textColour[2]});
        ReadDottedNumbers(TakeLabelField(rest, ' '), {&segment.widthProportion, &segment.heightProportion});
        const int size = std::atoi(TakeLabelField(rest, ' ').c_str());
        segment.face = TakeLabelField(rest, '/');
        ReadDottedNumbers(TakeLabelField(rest, ':'),
                          {&segment.background[0], &segment.background[1], &segment.background[2]});
        segment.row = std::atoi(rest.c_str());
        // Numbers from a model file: a zero ratio would divide by zero, and a
        // row off the texture has nowhere to go.
        if (segment.heightProportion <= 0 || segment.row < 0 || segment.row >= TextTexture::Rows)
            continue;
        // Multiplying first keeps the integer division from losing digits: size 12 with H 8 gives
        // 12 x 1024 / 128 = 96 pixels.
        segment.fontHeight = size * TextTexture::Side / (segment.heightProportion * 16);
        segments.push_back(std::move(segment));
    }
    return segments;
}

int MakeSignTexture(xDirectX& device, const std::string& labelText, const std::vector<int>& figures)
{
    return MakeSegmentTexture(device, ParseSignItems(labelText, figures));
}
