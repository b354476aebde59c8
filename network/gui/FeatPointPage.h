#pragma once

#include "platform/gui/PropertySheet.h"

#include <memory>
#include <string>

class CTrackView;
class PreviewPane;
class cNode;

// "Switch": the points settings for trains entering a junction node over one
// connection: the default way on and the route conditions that send trains
// elsewhere.
class dFeatPoint final : public platform::PropertyPage
{
public:
    enum
    {
        IdOtherRoute = 1022,
        IdChangeDefault = 1023,
        IdAlternate = 1024,
        IdFreeRoute = 1025,
        IdToStock = 1026,
        IdSpring = 1042,
        IdPreview = 1043,
    };

    // For the connection at (`end`, `slot`) of `node`; the preview draws
    // through `view` when one is given.
    dFeatPoint(wxWindow* parent, cNode& node, int end, int slot, CTrackView* view);
    ~dFeatPoint() override;

    // The connection of the node's other end taken by default.
    int selectedConnection = 0;
    std::string otherRoute;
    std::string alternate;
    std::string freeRoute;
    std::string toStock;
    bool spring = false;

    bool TransferDataToWindow() override;

private:
    void ShowDefault();
    void OnChangeDefault();

    cNode& node_;
    int end_;
    int slot_;
    wxWindow* defaultRoute_ = nullptr;
    std::unique_ptr<PreviewPane> preview_;
};
