/*
 * Finds the generated block around a line of the model text and takes its settings lines apart.
 * The walk up and the walk down both rest on block lines beginning with "<-" or "<.", which an
 * opening "<!--" line does not, so it ends the walk from either side. The Take functions eat a
 * settings line from the front, one field a call, so the calls must follow the order in which the
 * fields stand.
 */
#include "editor/GeneratorBlock.h"

#include "editor/ModelTextBuffer.h"
#include "platform/core/Strings.h"
#include "platform/core/TruncatedInt.h"

#include <algorithm>

const char* const GeneratorSeparator =
    "<---------------------------------------------------------------------->";

namespace
{

bool IsBlockBody(const std::string& line)
{
    return line.starts_with("<-") || line.starts_with("<.");
}

bool IsAboveBlank(char c)
{
    // Without the cast, bytes from 128 up would be negative where char is signed and would count
    // as blanks.
    return static_cast<unsigned char>(c) > 32;
}

// Leaves the line where a walk up from `line` through block lines stops: the
// first line that is not a block line, or line 0.
int WalkUp(const cModelTextBuffer& lines, int line, std::string& text)
{
    text = lines.LineText(line);
    while (IsBlockBody(text) && line != 0)
    {
        --line;
        text = lines.LineText(line);
    }
    return line;
}

std::string TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
    {
        return std::string();
    }
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

void DropLeadingWhiteSpace(std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && !IsAboveBlank(text[i]))
    {
        ++i;
    }
    text.erase(0, i);
}

} // namespace

std::string GetGeneratorBlockName(const cModelTextBuffer& lines, int line)
{
    std::string text = lines.LineText(line);
    if (!text.starts_with("<"))
    {
        return std::string();
    }
    WalkUp(lines, line, text);
    if (text.starts_with("<!--"))
    {
        text.erase(0, 4);
    }
    // When only spaces are left, the search gives npos and the minimum clears the whole text.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text.substr(0, text.find(':'));
}

bool GeneratorEnabled(Generator generator, std::string_view blockName)
{
    switch (generator)
    {
    case Generator::Cylinder:
        return blockName.empty() || blockName == "Cylinder";
    case Generator::Wheel:
        return blockName.empty() || blockName == "Wheel";
    case Generator::Sphere:
    {
        // Blanks around the name are forgiven here, so "Sphere " passes; the two cases above
        // compare exactly.
        const std::string trimmed = TrimBlanks(blockName);
        return trimmed.empty() || trimmed == "Sphere";
    }
    }
    return false;
}

GeneratorBlock FindGeneratorBlock(const cModelTextBuffer& lines, int firstLine, int lastLine)
{
    GeneratorBlock block;
    std::string text = lines.LineText(firstLine);
    if (!text.starts_with("<"))
    {
        return block;
    }
    block.found = true;
    block.openingLine = WalkUp(lines, firstLine, text);
    block.openingText = text;
    int line = std::max(lastLine, block.openingLine + 1);
    const int count = lines.LineCount();
    while (line < count && IsBlockBody(lines.LineText(line)))
    {
        ++line;
    }
    block.endLine = std::min(line, count);
    return block;
}

double TakeNumber(std::string& text)
{
    // The number is read before its field is erased. A text that begins with a blank would lose
    // only that blank and keep its field, so leading blanks must already be gone.
    const double value = platform::ParseDouble(text);
    std::size_t i = 0;
    while (i < text.size() && IsAboveBlank(text[i]))
    {
        ++i;
    }
    text.erase(0, i);
    DropLeadingWhiteSpace(text);
    return value;
}

std::string TakeWord(std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsAboveBlank(text[i]))
    {
        ++i;
    }
    std::string word = text.substr(0, i);
    text.erase(0, i);
    DropLeadingWhiteSpace(text);
    return word;
}

std::string GeneratorSettingsLine(const cModelTextBuffer& lines, int openingLine, int i)
{
    std::string text = lines.LineText(openingLine + i);
    text.erase(0, std::min<std::size_t>(2, text.size()));
    DropLeadingWhiteSpace(text);
    return text;
}

std::string GeneratorOpeningText(const std::string& openingLine, std::size_t skip)
{
    // substr throws when it starts beyond the end, so a short line is answered here.
    if (openingLine.size() <= skip)
    {
        return std::string();
    }
    return TrimBlanks(std::string_view(openingLine).substr(skip));
}

int TakeInteger(std::string& text)
{
    return platform::TruncatedInt(TakeNumber(text));
}

bool TakeFlag(std::string& text)
{
    // The fraction goes first: 0.5 reads as false, -1 as true.
    return TakeInteger(text) != 0;
}
