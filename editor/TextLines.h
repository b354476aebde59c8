#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The lines of an edited text, numbered from 0, each with its line break. The
// text view answers from its control; the block tools read only through this.
class TextLines
{
public:
    virtual ~TextLines() = default;

    // At least 1: a text ending in a line break has an empty last line.
    virtual int LineCount() const = 0;
    // Empty for a line beyond the text.
    virtual std::string Line(int index) const = 0;
};

// The lines of a text held in memory, broken after each "\n".
class StringLines final : public TextLines
{
public:
    explicit StringLines(std::string_view text);

    int LineCount() const override;
    std::string Line(int index) const override;

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};
