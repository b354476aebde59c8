/*
 * Finds the model around a line by scanning for "[end]" lines, upwards for the block's start and
 * from there downwards for its close. ModelBlockAtLine runs both scans, then looks for the name
 * and gathers the text. Nothing is remembered between calls, so each one reads the buffer afresh,
 * and line numbers outside the text are clamped rather than refused.
 */
#include "editor/ModelBlock.h"

#include "library/ModelText.h"
#include "platform/core/Strings.h"

#include <algorithm>

namespace
{

// Only the front of a line decides whether it closes a block; a very long
// vertex line need not be copied whole.
constexpr std::size_t EndTestLength = 255;

// Case, leading blanks and anything after the marker are ignored: "  [END] x" closes a block. The
// blanks count towards the tested length.
bool IsEndLine(const cModelTextBuffer& text, int line)
{
    const std::string lineText = text.LineText(line);
    return LeadingTrimmedLower(std::string_view(lineText).substr(0, EndTestLength)).starts_with("[end]");
}

} // namespace

std::string LeadingTrimmedLower(std::string_view line)
{
    std::size_t first = 0;
    // Without the cast, Windows-1252 letters above 127 could compare as negative where char is
    // signed, and be skipped as blanks.
    while (first < line.size() && static_cast<unsigned char>(line[first]) <= 32)
        ++first;
    return platform::ToLower(line.substr(first));
}

std::string_view LeadingIndent(std::string_view line)
{
    std::size_t length = 0;
    while (length < line.size() && static_cast<unsigned char>(line[length]) <= 32)
        ++length;
    return line.substr(0, length);
}

namespace
{

// The search goes on past the block's own "[end]": a block without a name
// takes the next model's.
std::string ModelNameFrom(const cModelTextBuffer& text, int firstLine)
{
    const int count = text.LineCount();
    for (int scan = std::max(firstLine - 1, 0); scan < count; ++scan)
    {
        const std::string lineText = text.LineText(scan);
        const std::string_view rest = std::string_view(lineText).substr(LeadingIndent(lineText).size());
        // The keyword matches in either case, while the name keeps its own: "  Name  Ab1" gives
        // "Ab1".
        if (platform::ToLower(rest.substr(0, 4)) == "name")
            return TrimmedText(rest.substr(4));
    }
    return {};
}

} // namespace

int BlockFirstLine(const cModelTextBuffer& text, int line)
{
    // An empty text would make the upper bound -1, and std::clamp is undefined when that lies
    // below the lower one.
    int first = std::clamp(line, 0, std::max(text.LineCount() - 1, 0));
    while (first > 0 && !IsEndLine(text, first - 1))
        --first;
    return first;
}

int BlockLastLine(const cModelTextBuffer& text, int firstLine)
{
    const int count = text.LineCount();
    for (int line = std::max(firstLine, 0); line < count; ++line)
    {
        if (IsEndLine(text, line))
            return line;
    }
    return std::max(count - 1, 0);
}

std::string ModelNameAtLine(const cModelTextBuffer& text, int line)
{
    return ModelNameFrom(text, BlockFirstLine(text, line));
}

ModelBlock ModelBlockAtLine(const cModelTextBuffer& text, int line)
{
    ModelBlock block;
    block.firstLine = BlockFirstLine(text, line);
    block.lastLine = BlockLastLine(text, block.firstLine);
    block.name = ModelNameFrom(text, block.firstLine);
    for (int n = block.firstLine; n <= block.lastLine; ++n)
    {
        // The last line gets its "\n" as well, even where the text itself ends without one.
        block.text += text.LineText(n);
        block.text += '\n';
    }
    return block;
}
