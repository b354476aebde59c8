/*
 * Turns a '|'-separated filter into the toolkit's wildcard and completes save names that lack an
 * extension. The filter is split into description and pattern pairs, each half is widened by its
 * own helper, and the pairs are joined again.
 */
#include "platform/gui/FileDialogText.h"

#include "platform/gui/WxText.h"

#include <vector>

namespace platform
{

namespace
{

// Empty parts are kept, so even empty text gives one part.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
        {
            return parts;
        }
        start = end + 1;
    }
}

std::string WidenPatterns(const std::string& patterns)
{
    std::string widened;
    for (const std::string& pattern : Split(patterns, ';'))
    {
        if (!widened.empty())
        {
            widened += ';';
        }
        // Only a whole "*.*" is widened: "*.txt;*.*" becomes "*.txt;*".
        widened += pattern == "*.*" ? "*" : pattern;
    }
    return widened;
}

// The description names the patterns it stands for, so it shows the widened
// one too: "All files (*.*)" becomes "All files (*)".
std::string WidenDescription(std::string description)
{
    for (std::string::size_type at = description.find("*.*"); at != std::string::npos;
         at = description.find("*.*", at + 1))
    {
        description.replace(at, 3, "*");
    }
    return description;
}

} // namespace

wxString FileDialogWildcard(const std::string& filter)
{
    const std::vector<std::string> parts = Split(filter, '|');
    std::string wildcard;
    // Steps by pairs and ignores an unpaired last part. "Text|*.txt||" splits into "Text", "*.txt"
    // and two empty parts, and that empty pair ends the loop.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        if (parts[i].empty() && parts[i + 1].empty())
        {
            break;
        }
        if (!wildcard.empty())
        {
            wildcard += '|';
        }
        wildcard += WidenDescription(parts[i]) + '|' + WidenPatterns(parts[i + 1]);
    }
    return wildcard.empty() ? wxString("*") : ToWx(wildcard);
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension)
{
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name. Dots in folders don't
    // count: "a.b/c" with "txt" becomes "a.b/c.txt".
    const std::string::size_type nameStart = path.find_last_of('/') + 1;
    if (extension.empty() || path.find('.', nameStart) != std::string::npos)
    {
        return path;
    }
    return path + '.' + extension;
}

} // namespace platform
