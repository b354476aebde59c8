#pragma once

#include <optional>

// "Save Area...", "Save Fixed objects" and "Merge File..." write and read the
// ordinary layout file; only the partial-save and merge flags around the
// store or load differ. They are cTrackDoc::SaveArea, OnSaveFixedObjects,
// OnMergeFile and MergeFile.

// The four fields of the area dialog.
struct SaveAreaFields
{
    float xMin = 0.0f;
    float yMin = 0.0f;
    float xMax = 0.0f;
    float yMax = 0.0f;

    // Nothing lies inside unless both maxima exceed their minima.
    bool IsEmpty() const { return xMax <= xMin || yMax <= yMin; }
};

// A rectangle the view's Select Area tool holds, with its corners as drawn:
// (x1, y1) where the drag began, (x2, y2) where it ended.
struct SelectedArea
{
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// What the area dialog offers: a selected rectangle's corners as they are
// (the first one at the top left), else the last area entered.
SaveAreaFields InitialSaveAreaFields(const std::optional<SelectedArea>& selected);
