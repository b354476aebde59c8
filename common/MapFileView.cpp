#include "common/MapFileView.h"

#include "platform/core/Host.h"
#include "platform/core/Strings.h"

namespace
{

// Paths come from index files and user input, which often carry stray blanks
// or a line end.
std::string TrimBlanks(const std::string& text)
{
    constexpr const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void ShowFileError(const std::string& text, const std::string& path)
{
    platform::CurrentHost().ShowMessage(text, platform::FileNameInText(path), platform::MessageButtons::Ok,
                                        platform::MessageIcon::None);
}

} // namespace

const char* MapFileView(const std::string& path, platform::MappedFile& mapping, std::size_t& size,
                        bool showOpenError)
{
    const std::string trimmed = TrimBlanks(path);
    size = 0;
    switch (mapping.Open(trimmed))
    {
    case platform::MapStatus::Ok:
        size = mapping.Size();
        return mapping.Data();
    case platform::MapStatus::OpenFailed:
        if (showOpenError)
            ShowFileError("Can't open file", trimmed);
        return nullptr;
    case platform::MapStatus::MapFailed:
        // Mapping here is one step with no handle left to close, so the second
        // and third codes of the message are always 0.
        ShowFileError(platform::Format("Can't create file mapping.\n%d  %d  %d", mapping.ErrorCode(), 0, 0),
                      trimmed);
        return nullptr;
    }
    return nullptr;
}

void UnmapFileView(platform::MappedFile& mapping, std::size_t& size)
{
    mapping.Close();
    size = 0;
}
