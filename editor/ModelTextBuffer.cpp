/*
 * Records once where each line starts, then cuts single lines out of the held string on request.
 */
#include "editor/ModelTextBuffer.h"

cStringTextBuffer::cStringTextBuffer(std::string text) : text_(std::move(text))
{
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < text_.size(); ++i)
    {
        // Steps onto the "\n" of a pair so that it ends one line, not two: "a\r\nb\r" gives the
        // starts 0, 3 and 5.
        if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n')
            ++i;
        if (text_[i] == '\r' || text_[i] == '\n')
            lineStarts_.push_back(i + 1);
    }
}

std::string cStringTextBuffer::LineText(int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    const std::size_t start = lineStarts_[static_cast<std::size_t>(line)];
    std::size_t end = start;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n')
        ++end;
    return text_.substr(start, end - start);
}
