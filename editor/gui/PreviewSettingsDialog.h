#pragma once

#include "editor/preview/PreviewTestControls.h"

#include <wx/dialog.h>

// "Preview Settings": three vertical sliders that move a previewed model's
// bogies, pantographs and doors. Modeless; the preview opens and closes it
// and reads it every frame.
class dPreCon : public wxDialog
{
public:
    enum
    {
        IdBogie = 1034,
        IdPan = 1035,
        IdDoor = 1036,
    };

    explicit dPreCon(wxWindow* parent);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    PreviewSliders values;
};
