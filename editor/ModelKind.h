#pragma once

#include <string_view>

// What a model file defines, told by its path: the text view and the
// previews read a model by it.
enum ModelKindCode
{
    StockModel = 0,
    SceneryModel = 1,
    SignalModel = 2,
    TrackTypeModel = 3,
    OverheadLineModel = 4,
};

// An overhead line folder wins over the file's extension; a path naming no
// known extension is stock. Either path separator counts.
int ModelKind(std::string_view path);
