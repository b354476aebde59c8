#pragma once

#include "features/FilterPageFields.h"
#include "features/RouteFilterFields.h"
#include "platform/gui/PropertySheet.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CTrackView;
class cFeature;
class cNode;
class wxSizer;
class wxStaticBoxSizer;
class PreviewPane;

namespace platform
{
class Canvas;
} // namespace platform

// The node whose sheet a feature's page joins, and the view its preview
// draws through (none when the sheet was opened without one: the preview
// stays empty).
struct FeaturePagePlace
{
    cNode& node;
    CTrackView* view = nullptr;
};

// What an arriving train is given, as the pages of stops, reversers and
// uncouplers edit it.
struct ArrivalEffectFields
{
    std::int32_t lowerPantograph = 0;
    std::int32_t raisePantograph = 0;
    std::int32_t doorLeft = 0;
    std::int32_t doorRight = 0;
    std::int32_t engineOff = 0;
};

ArrivalEffectFields ArrivalEffectFieldsOf(const cFeature& feature);
void TakeArrivalEffectFields(cFeature& feature, const ArrivalEffectFields& fields);

// The base of the feature pages of a node's "Edit Node" sheet: the controls
// every kind shares under the same ids, built in the order the kind adds
// them, the Remove button, and the preview of the node for the page's
// direction.
class dFeaturePageBase : public platform::PropertyPage
{
public:
    enum
    {
        IdOnly = 1017,
        IdRouteList = 1018,
        IdExcept = 1020,
        IdAllTrains = 1021,
        IdSeconds = 1022,
        IdUpDirection = 1041,
        IdPreview = 1043,
        IdRemove = 1045,
        IdLabel = 1057,
        IdLowerPantograph = 1188,
        IdRaisePantograph = 1189,
        IdDoorLeft = 1190,
        IdDoorRight = 1191,
        IdEngineOff = 1192,
    };

    dFeaturePageBase(wxWindow* parent, const std::string& title, const FeaturePagePlace& place);
    ~dFeaturePageBase() override;

    // Set by Remove, which also ends the sheet as Cancel would.
    int remove = 0;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Draws the preview again, as after a change of what it shows.
    void RepaintPreview();

protected:
    // Controls, each in a row of its own below the ones added before.
    void AddText(int id, const char* caption, std::string& value, long style = 0);
    // A line of text without a control.
    void AddNote(const char* text);
    void AddMultiLineText(int id, const char* caption, std::string& value);
    void AddWholeNumber(int id, const char* caption, int& value, int min, int max);
    void AddWholeNumber(int id, const char* caption, int& value);
    void AddNumber(int id, const char* caption, float& value);
    void AddNumber(int id, const char* caption, double& value);
    void AddNumber(int id, const char* caption, double& value, double min, double max);
    void AddNumber(int id, const char* caption, float& value, float min, float max);
    void AddCheck(int id, const char* caption, bool& value);
    // A check box for a stored 32-bit flag: checked when non-zero, 1 or 0
    // when read back.
    void AddCheck(int id, const char* caption, std::int32_t& value);
    // A drop-down list exchanged as the chosen item's text; a text that is
    // none of the items leaves the list without a choice.
    void AddChoice(int id, const char* caption, std::initializer_list<const char*> items, std::string& value);
    // Radio buttons in a group box, each tied to a flag that is set exactly
    // when its button is chosen.
    struct RadioChoice
    {
        int id;
        const char* caption;
        bool* chosen;
    };
    void AddRadioGroup(const char* caption, std::initializer_list<RadioChoice> choices);
    // A button that runs `onClick` with the page's controls read into its
    // fields, and fills the controls again afterwards.
    void AddButton(int id, const char* caption, std::function<void()> onClick);
    // The group "Options": "All Trains", "Only routes listed" and "Except
    // routes listed", and the route list below it. The three buttons are
    // read by hand: only and except are 1 exactly when their button is
    // checked.
    void AddRouteFilter(std::int32_t& only, std::int32_t& except, std::string& routeList);
    void AddRouteFilter(FilterPageFields& fields) { AddRouteFilter(fields.only, fields.except, fields.routeList); }
    void AddRouteFilter(RouteFilterFields& fields) { AddRouteFilter(fields.only, fields.except, fields.routes); }
    // The pantograph, door and engine checks that an arriving train is
    // given; `engineCaption` is the kind's name for the engine check.
    void AddArrivalEffects(ArrivalEffectFields& fields, const char* engineCaption);
    // Only the "Doors:" checks.
    void AddDoors(std::int32_t& doorLeft, std::int32_t& doorRight);
    // The 3D preview of the node with the feature's marker for `direction`
    // (1 along the node's heading), and "Change" (`changeId`).
    void AddNodePreview(std::int32_t& direction, int changeId);
    // The 3D preview of the node through the view's device, drawn by
    // `draw`, and the button `changeId` "Change" that flips `direction`
    // (1 or 0) and draws it again.
    void AddPreview(std::int32_t& direction, int changeId, std::function<void(CTrackView&)> draw);
    // The same without a direction of the page's own.
    void AddPreview(std::function<void(CTrackView&)> draw);
    // The flat picture of the node in place of the 3D preview.
    void AddFlatPreview(std::int32_t& direction, int changeId,
                        std::function<void(platform::Canvas&, const CTrackView&)> draw);
    // "Sign" (1041), the sign's model name (1022) and "Type" (1036), which
    // picks the model from the scenery library.
    void AddSignControls(bool& showSign, std::string& signType);
    // "Remove", 1045 unless the page says otherwise.
    void AddRemove(int id = IdRemove);
    // Lays the page out; called last by the kind's constructor.
    void Finish();

    const FeaturePagePlace& Place() const { return place_; }
    // Runs after the controls were filled, and after a button's work.
    void OnFilled(std::function<void()> work) { filled_.push_back(std::move(work)); }

private:
    struct Exchange
    {
        std::function<void()> toWindow;
        std::function<void()> fromWindow;
    };

    void AddRow(const char* caption, wxWindow* control);
    void AddPane(wxWindow* pane);
    void RemoveFeature();

    FeaturePagePlace place_;
    wxSizer* rows_;
    std::vector<Exchange> exchanges_;
    std::vector<std::function<void()>> filled_;
    std::unique_ptr<PreviewPane> preview_;
    wxWindow* flatPane_ = nullptr;
};

// What the sheet does with a feature's page when it ends: takes the page's
// values into the feature only when `ok` (some kinds tidy up either way),
// and answers whether the page asked for its feature to be removed.
using FeaturePageCloser = std::function<bool(bool ok)>;
