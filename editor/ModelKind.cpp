/*
 * Classes a model path by searching its lower-cased text, first for a folder, then for one
 * extension after another.
 */
#include "editor/ModelKind.h"

#include "platform/core/Strings.h"

#include <string>

int ModelKind(std::string_view path)
{
    std::string lower = platform::ToLower(path);
    for (char& c : lower)
    {
        if (c == '/')
            c = '\\';
    }
    // A path that starts with the folder is not below one.
    if (lower.find("\\ohle\\", 1) != std::string::npos)
        return OverheadLineModel;
    // The extensions are looked for anywhere in the path, not just at its end.
    if (lower.find(".stt") != std::string::npos)
        return TrackTypeModel;
    if (lower.find(".sig") != std::string::npos)
        return SignalModel;
    if (lower.find(".stc") != std::string::npos)
        return SceneryModel;
    return StockModel;
}
