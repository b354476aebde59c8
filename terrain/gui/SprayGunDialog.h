#pragma once

#include "app/TreeBrush.h"
#include "platform/gui/ExchangeDialog.h"

#include <array>

class CTrackView;

// The spray gun's values: the tree kinds it may plant, their heights, how
// thickly, how scattered and how wide a band one stroke sprays. OK writes
// them into the values it was made on.
class dSprayGun final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdMinimumHeight = 1022,
        IdMaximumHeight = 1018,
        IdDensity = 1057,
        IdRandomness = 1023,
        IdStripWidth = 1134,
        IdRegularGrid = 1079,
    };
    // The check box of each tree kind, by kind.
    static constexpr std::array<int, TreeBrush::KindCount> KindIds = {
        1041, 1044, 1048, 1054, 1073, 1074, 1075, 1042, 1077, 1153,
        1248, 1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088,
    };

    dSprayGun(wxWindow* parent, TreeBrush& values);

    bool TransferDataFromWindow() override;

private:
    TreeBrush& values_;
    std::array<bool, TreeBrush::KindCount> kinds_{};
    float minimumHeight_;
    float maximumHeight_;
    float density_;
    float randomness_;
    float stripWidth_;
    bool regularGrid_;
};

// The "Tree and Bush spraygun" command: the window over the view's spray
// values, and on OK spraying with them.
void RunSprayGun(wxWindow* parent, CTrackView& view);
