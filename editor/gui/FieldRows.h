#pragma once

#include <initializer_list>

class wxSizer;
class wxWindow;

// A label and the id of the edit that follows it.
struct LabelledField
{
    const char* label;
    int id;
};

// Labelled edits side by side, as the generator and edit dialogs lay out
// their W, L, H and colour fields.
wxSizer* MakeFieldRow(wxWindow* parent, std::initializer_list<LabelledField> fields, int width = 60);
