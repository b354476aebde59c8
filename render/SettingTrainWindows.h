#pragma once

#include <array>

// The modeless windows whose values steer what a running train does to the
// ground beside it, as the view sees them: on every step of a running train
// the view reads the window that is open.

// "Terrain Setting": how the followed train shapes the ground along its
// track.
struct TerrainSettingOptions
{
    bool settingOn = false;
    bool stitch = false;
    bool restitch = false;
    bool river = false;
    bool coarse = false;
    double leftSlope = 0.0;
    double leftLength = 0.0;
    double rightSlope = 0.0;
    double rightLength = 0.0;
    bool left = false;
    bool right = false;
};

class TerrainSettingWindow
{
public:
    virtual ~TerrainSettingWindow() = default;
    // What the window shows now.
    virtual TerrainSettingOptions ReadOptions() = 0;
};

// "Hedgerow Creator": trees planted beside the followed train.
struct HedgerowOptions
{
    // The check boxes of the kinds the creator plants.
    enum Kind
    {
        Deciduous,
        Beech,
        Chestnut,
        Poplar,
        Conifer1,
        Conifer2,
        Conifer3,
        Ferns,
        Bush,
        Gorse,
        KindCount
    };

    bool on = false;
    std::array<bool, KindCount> kinds{};
    bool left = false;
    bool right = false;
    double height = 2.0;
    double width = 2.0;
    double leftOffset = 3.0;
    double rightOffset = 3.0;
    int density = 100;
};

class HedgerowWindow
{
public:
    virtual ~HedgerowWindow() = default;
    virtual HedgerowOptions ReadOptions() = 0;
    // The creator's own progress, kept with its window: metres run since the
    // last tree and the train's position at the previous step (x below 0
    // for none).
    double distanceRun = 0.0;
    float lastX = -1.0f;
    float lastY = -1.0f;
};

// The tree kind the creator plants: the last ticked box in the order of
// Kind wins, bush when none is ticked; bush and gorse both ticked choose one
// by `random` (0 to 99, bush above 50).
int HedgerowTreeKind(const std::array<bool, HedgerowOptions::KindCount>& kinds, int random);

// "Set Track Options": what a running train sets on the track it passes,
// with the values of the track-laying settings.
struct TrackSettingOptions
{
    bool settingOn = false;
    bool setTrackType = false;
    bool setOhle = false;
    bool setWireHeight = false;
    bool setPostSpacing = false;
    bool setOhleType = false;
    bool cuttingWidth = false;
    bool autoCutting = false;
    // Parallel track within `maxDistance` metres to the left or right is
    // lined up with the train's track when its heading is within `angle`
    // degrees.
    bool leftSnap = false;
    bool right = false;
    double maxDistance = 5.0;
    double angle = 8.0;
    bool steamInTunnel = false;
    bool darkInTunnel = false;
    bool illuminated = false;
    bool setCant = false;
    bool setSpeed = false;
    bool setHand = false;
    float cantFactor = 1.0f;
    float maxCant = 5.0f;
};

class TrackSettingWindow
{
public:
    virtual ~TrackSettingWindow() = default;
    // What the window shows now; a field it cannot read keeps its last value.
    virtual TrackSettingOptions ReadOptions() = 0;
};
