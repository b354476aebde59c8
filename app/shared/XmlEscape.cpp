/*
 * Copies text byte by byte, replacing reserved characters; other bytes, including UTF-8 sequences,
 * pass unchanged. Text already escaped is escaped again.
 */
#include "app/shared/XmlEscape.h"

std::string EscapeXml(std::string_view text)
{
    std::string escaped;
    // Enough when nothing needs replacing; otherwise the string grows.
    escaped.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
