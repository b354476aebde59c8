#pragma once

#include "library/gui/PickDialog.h"

#include <string>

// The pickers of the three type lists. The caller may set `selection` (and
// the track picker's texts) before running one modally; after OK
// `selection` is the name of the last item chosen in the tree (a folder's
// name too), or what the caller set when none was chosen.

// "OHLE Type": the overhead line types.
class dOHLEType final : public dPickDialog
{
public:
    dOHLEType(wxWindow* parent, CTrackView* parentView);

    std::string selection;
    std::string description;
    std::string credit;

private:
    void OnSelectionChanged(const std::string& text);
};

// "Signal Type": the signal types, components left out; the type chosen
// last comes up chosen as the dialog opens, over the caller's. OK puts the
// choice first in the recent list.
class dSignalType final : public dPickDialog
{
public:
    dSignalType(wxWindow* parent, CTrackView* parentView);

    bool TransferDataToWindow() override;
    void DrawPreview(cPickPreview& preview) override;

    std::string selection;
    std::string firstText;
    std::string secondText;

private:
    void OnSelectionChanged(const std::string& text);
    void ShowTexts();
};

// "Track Type": the track types, hidden ones left out. With a caption the
// window takes it as its title and the buttons take the OK and Cancel
// texts, a button without a text disabled.
class dTrackType final : public dPickDialog
{
public:
    dTrackType(wxWindow* parent, CTrackView* parentView);

    bool TransferDataToWindow() override;

    std::string selection;
    std::string caption;
    std::string cancelText;
    std::string okText;
    std::string description;
    std::string credit;

private:
    void OnSelectionChanged(const std::string& text);
};
