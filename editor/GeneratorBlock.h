#pragma once

#include <string>
#include <string_view>

class cModelTextBuffer;

// A generator writes its shape into the model as a block of lines: an opening
// comment naming the generator, its settings as "<-" lines, the separator,
// the geometry as "<." lines and a closing "<--" line. The model readers take
// "<-" lines as comments and read "<. " lines as statements, so the block is
// geometry that remembers how it was made and can be made again.

extern const char* const GeneratorSeparator;

// The most steps a generator takes: a foreign block must not make OK write
// millions of lines.
inline constexpr int MaxGeneratorSteps = 1000;

enum class Generator
{
    Cylinder,
    Sphere,
    Wheel,
};

// The name of the generator whose block holds `line`: the opening line's text
// up to its first ":" (all of it where it has none), "" when the line
// does not begin with "<". A "<" line outside any block gives its own text.
std::string GetGeneratorBlockName(const cModelTextBuffer& lines, int line);

// Each generator may start outside any block or inside a block of its own.
bool GeneratorEnabled(Generator generator, std::string_view blockName);

struct GeneratorBlock
{
    // Without a block the generator replaces the selection.
    bool found = false;
    int openingLine = 0;
    // The replaced text runs from the opening line's start to the start of
    // this line; LineCount() stands for the end of the text.
    int endLine = 0;
    std::string openingText;
};

// The block holding the selection that starts on `firstLine` and ends on
// `lastLine`. The walk down begins below the opening line, so a caret on it
// still takes the whole block.
GeneratorBlock FindGeneratorBlock(const cModelTextBuffer& lines, int firstLine, int lastLine);

// The leading number of `text` (0 when it does not begin with one); its whole
// blank-separated field and the white space after it are removed.
double TakeNumber(std::string& text);
// The leading run of characters above the blank, removed from `text` with the
// white space after it.
std::string TakeWord(std::string& text);

// Settings line i (from 1) of the block opening on `openingLine`: its text
// after "<-", leading blanks trimmed, ready for TakeNumber and TakeWord.
std::string GeneratorSettingsLine(const cModelTextBuffer& lines, int openingLine, int i);
// The opening line's free text after its first `skip` characters, trimmed.
std::string GeneratorOpeningText(const std::string& openingLine, std::size_t skip);

// A number read from a foreign block, clamped to the int range before it is
// truncated toward zero.
int TakeInteger(std::string& text);
bool TakeFlag(std::string& text);
