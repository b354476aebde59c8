#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>

class CTrackView;

// "Edit Todo Label": the note of a new to-do marker.
class dToDo final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdText = 1022,
    };

    explicit dToDo(wxWindow* parent);

    // Read after OK; may hold line breaks.
    std::string text;
};

// "Mark ToDo": asks for a note and pins it at the point last clicked.
void MarkToDo(wxWindow* parent, CTrackView& view);
