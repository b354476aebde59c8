/*
 * Finds where each line starts once, on construction, so that a line can be cut out by its number.
 * Only a view is held, so the text must outlive the object.
 */
#include "editor/TextLines.h"

StringLines::StringLines(std::string_view text) : text_(text)
{
    starts_.push_back(0);
    for (std::size_t i = 0; i < text_.size(); ++i)
    {
        if (text_[i] == '\n')
        {
            starts_.push_back(i + 1);
        }
    }
}

int StringLines::LineCount() const
{
    return static_cast<int>(starts_.size());
}

std::string StringLines::Line(int index) const
{
    if (index < 0 || index >= LineCount())
    {
        return std::string();
    }
    const std::size_t start = starts_[static_cast<std::size_t>(index)];
    const std::size_t end =
        index + 1 < LineCount() ? starts_[static_cast<std::size_t>(index) + 1] : text_.size();
    return std::string(text_.substr(start, end - start));
}
