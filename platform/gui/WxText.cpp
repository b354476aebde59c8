#include "platform/gui/WxText.h"

#include "platform/core/Strings.h"

namespace platform
{

wxString ToWx(const std::string& cp1252)
{
    const std::string utf8 = Cp1252ToUtf8(cp1252);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string FromWx(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Utf8ToCp1252(std::string_view(utf8.data(), utf8.length()));
}

} // namespace platform
