/*
 * Asks how to grade between the markers and passes the answer to the view, and shows the distance
 * the view measures between them.
 */
#include "ui/gui/GradeBetweenDialog.h"

#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include <optional>

dGradeBetween::dGradeBetween(wxWindow* parent) : ExchangeDialog(parent, wxID_ANY, "Grade between markers")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxCheckBox(this, IdGradeParallel, "Grade parallel lines"), 0, wxALL, 8);
    layout->Add(new wxCheckBox(this, IdIgnoreIntermediate, "Ignore intermediate heights."), 0,
                wxLEFT | wxRIGHT | wxBOTTOM, 8);
    layout->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    // The ticks start from the members' initial values: parallel lines on, ignoring heights off.
    Bind(IdGradeParallel, gradeParallel);
    Bind(IdIgnoreIntermediate, ignoreIntermediate);
}

void RunGradeBetweenMarkers(CTrackView& view, wxWindow* parent)
{
    // A new dialog each time, so earlier choices are not remembered; anything but OK leaves the
    // track as it is.
    dGradeBetween dialog(parent);
    if (platform::RunModal(dialog) == wxID_OK)
        view.GradeBetweenMarkers(dialog.gradeParallel, dialog.ignoreIntermediate);
}

void RunDistanceBetweenMarkers(CTrackView& view, wxWindow*)
{
    // When the view has no distance to give, nothing is shown.
    if (const std::optional<float> distance = view.DistanceBetweenMarkers())
        platform::ShowMessage(platform::Format("Distance between markers = %lf metres", *distance));
}
