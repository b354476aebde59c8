#pragma once

#include "platform/gui/ExchangeDialog.h"

class CTrackView;
class wxWindow;

// "Grade between markers": what grading the track between the markers takes
// along.
class dGradeBetween final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdGradeParallel = 1041,
        IdIgnoreIntermediate = 1044,
    };

    explicit dGradeBetween(wxWindow* parent);

    bool gradeParallel = true;
    bool ignoreIntermediate = false;
};

// The marker commands of the Tools menu, asking over `parent`.
void RunGradeBetweenMarkers(CTrackView& view, wxWindow* parent);
void RunDistanceBetweenMarkers(CTrackView& view, wxWindow* parent);
