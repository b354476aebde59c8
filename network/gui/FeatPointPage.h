#pragma once

#include "platform/gui/PropertySheet.h"

#include <string>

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
        IdDefaultRoute = 1043,
    };

    // For the connection at `end` of `node`.
    dFeatPoint(wxWindow* parent, const cNode& node, int end);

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

    const cNode& node_;
    int end_;
};
