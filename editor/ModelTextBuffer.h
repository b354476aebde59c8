#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The text of a model document line by line, as the text commands read it:
// the text view answers from its control, tests and benchmarks from a
// string. Lines are counted from 0; a text ending in a line break has an
// empty last line.
class cModelTextBuffer
{
public:
    virtual ~cModelTextBuffer() = default;
    virtual int LineCount() const = 0;
    // Windows-1252, without the line break; empty outside the text.
    virtual std::string LineText(int line) const = 0;
};

// A text held in memory; "\r\n", "\n" and "\r" all end a line.
class cStringTextBuffer final : public cModelTextBuffer
{
public:
    explicit cStringTextBuffer(std::string text);

    int LineCount() const override { return static_cast<int>(lineStarts_.size()); }
    std::string LineText(int line) const override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::vector<std::size_t> lineStarts_;
};
