#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <cstdint>
#include <string>

class wxListBox;

// "Edit Link": the settings of one link and the scenery it carries.
class dLink final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdTrackType = 1022,
        IdOhleType = 1018,
        IdChangeTrackType = 1023,
        IdChangeOhleType = 1036,
        IdRemoveItem = 1038,
        IdOhle = 1041,
        IdAutoCutting = 1044,
        IdRockCutting = 1048,
        IdFormation = 1054,
        IdPostSpacing = 1057,
        IdSmoke = 1073,
        IdCuttingWidth = 1134,
        IdSpeedLimit = 1135,
        IdDarkness = 1136,
        IdIllumination = 1137,
        IdScenery = 1195,
    };

    // `sceneryList`: the names of the link's scenery items, one a line.
    dLink(wxWindow* parent, const std::string& sceneryList);

    bool ohle = false;
    std::string trackTypeName;
    bool autoCutting = false;
    std::string ohleTypeName;
    float postSpacing = 0.0f;
    float cuttingWidth = 0.0f;
    float speedLimit = 0.0f;
    std::string selectedScenery;
    bool rockCutting = false;
    bool formation = false;
    bool smoke = false;
    std::uint8_t darkness = 0;
    std::uint8_t illumination = 0;
    // Names struck out with "Remove Item", one a line.
    std::string removalList;
    std::int32_t trackTypeId = 0;
    std::int32_t ohleTypeId = 0;

    bool TransferDataToWindow() override;

private:
    void OnChangeTrackType();
    void OnChangeOhleType();
    void OnRemoveItem();

    wxListBox* scenery_ = nullptr;
};
