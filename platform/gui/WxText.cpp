/*
 * Carries strings between the program's byte encodings and wxString, going through UTF-8 for text
 * and using a separate, reversible conversion for file names.
 */
#include "platform/gui/WxText.h"

#include "platform/core/Strings.h"

#include <wx/strconv.h>

namespace platform
{

wxString ToWx(const std::string& cp1252)
{
    wxString shown;
    // Names embedded in the text are UTF-8 already, so they take the path conversion; Cp1252ToUtf8
    // would encode them twice.
    ForEachTextPart(
        cp1252,
        [&shown](std::string_view part)
        {
            const std::string utf8 = Cp1252ToUtf8(part);
            shown += wxString::FromUTF8(utf8.data(), utf8.size());
        },
        [&shown](std::string_view name) { shown += PathToWx(std::string(name)); });
    return shown;
}

std::string FromWx(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Utf8ToCp1252(std::string_view(utf8.data(), utf8.length()));
}

namespace
{

const wxMBConv& FileNameConversion()
{
    // Invalid bytes become private-use characters that the same conversion turns back, so both
    // directions must share it.
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

} // namespace

wxString PathToWx(const std::string& path)
{
    return wxString(path.data(), FileNameConversion(), path.size());
}

std::string PathFromWx(const wxString& path)
{
    const wxScopedCharBuffer bytes = path.mb_str(FileNameConversion());
    return std::string(bytes.data(), bytes.length());
}

} // namespace platform
