/*
 * Declares four pages of a layout's property sheets, each a PropertyPage that pairs a set of
 * control ids with public fields for the values behind those controls. Whoever opens a sheet can
 * fill the fields beforehand and read them afterwards without touching a control. Three of the
 * pages need only a parent window, while the track-laying page also takes the view. The browse and
 * change methods are private, so choosing a file, texture or model stays inside its page.
 */
#pragma once

#include "platform/gui/PropertySheet.h"

#include <string>

class CTrackView;

// "General Properties": units, the external to-do list, daylight hours, the
// timetable window and the sky.
class dPropertyGen final : public platform::PropertyPage
{
public:
    // An id has a meaning only together with its page: 1041 is the metric box here, but the
    // store-terrain box on the scenery page and the AWS ramps box on the track-laying page. Within
    // one page the numbers must stay distinct.
    enum
    {
        IdMetric = 1041,
        IdToDoFile = 1057,
        IdBrowseToDoFile = 1023,
        IdSunrise = 1022,
        IdSunset = 1018,
        IdTimetableWindow = 1024,
        IdSkyTexture = 1019,
        IdBrowseSky = 1025,
    };

    explicit dPropertyGen(wxWindow* parent);

    bool metric = false;
    std::string toDoFile;
    int sunrise = 0;
    int sunset = 0;
    int timetableWindow = 0;
    std::string skyTexture;

private:
    void BrowseToDoFile();
    void BrowseSky();
};

// "Scenery properties": the terrain's textures and the ground and sea planes.
class dProperyScenery final : public platform::PropertyPage
{
public:
    enum
    {
        IdGrassTexture = 1018,
        IdBrowseGrass = 1023,
        IdRockTexture = 1019,
        IdBrowseRock = 1024,
        IdStoreTerrain = 1041,
        IdGroundPlane = 1044,
        IdAutoLevel = 1048,
        IdSeaPlane = 1045,
        IdSeaLevel = 1022,
    };

    explicit dProperyScenery(wxWindow* parent);

    std::string grassTexture;
    std::string rockTexture;
    bool storeTerrain = false;
    bool groundPlane = false;
    bool autoLevel = false;
    bool seaPlane = false;
    int seaLevel = 0;

private:
    // Takes the name by reference, so one method can serve both the grass and the rock field.
    void BrowseTexture(std::string& name);
};

// "Display Properties": the drawing ranges in force, in metres.
class dPropertyDispRange final : public platform::PropertyPage
{
public:
    enum
    {
        IdTrack = 1022,
        IdTrains = 1018,
        IdSignals = 1057,
        IdOhle = 1023,
        IdScenery = 1134,
        IdTerrain = 1136,
        IdSteam = 1135,
        Id3DTrack = 1041,
    };

    explicit dPropertyDispRange(wxWindow* parent);

    float track = 0.0f;
    float trains = 0.0f;
    float signals = 0.0f;
    float ohle = 0.0f;
    float scenery = 0.0f;
    float terrain = 0.0f;
    float steam = 0.0f;
    bool track3D = false;
};

// "Track Laying Defaults": what new track, signals and signs of the layout
// start with. The type and model names change only through their buttons.
class dTrackPrefs final : public platform::PropertyPage
{
public:
    enum
    {
        IdTrackType = 1022,
        IdChangeTrackType = 1023,
        IdSpacing = 1018,
        IdCuttingWidth = 1134,
        IdOhle = 1054,
        IdOhleHeight = 1057,
        IdOhleType = 1180,
        IdChangeOhleType = 1025,
        IdPostSpacing = 1181,
        IdSignalType = 1024,
        IdChangeSignalType = 1026,
        IdAwsRamps = 1041,
        IdAwsObject = 1027,
        IdChangeAwsObject = 1031,
        IdAwsDistance = 1019,
        IdWhistleSign = 1033,
        IdChangeWhistleSign = 1034,
        IdGradientSign = 1289,
        IdChangeGradientSign = 1028,
        IdSpeedSign = 1029,
        IdChangeSpeedSign = 1030,
    };
    // The field cuttingWidth starts at 0.0, which lies below this least width, so it needs a real
    // value before the page is shown.
    static constexpr float LeastCuttingWidth = 0.25f;
    static constexpr float MostCuttingWidth = 9999.0f;

    dTrackPrefs(wxWindow* parent, CTrackView* view);

    std::string trackType;
    double spacing = 0.0;
    float cuttingWidth = 0.0f;
    bool ohle = false;
    double ohleHeight = 0.0;
    std::string ohleType;
    float postSpacing = 0.0f;
    std::string signalType;
    bool awsRamps = false;
    std::string awsObject;
    float awsDistance = 0.0f;
    std::string whistleSign;
    std::string gradientSign;
    std::string speedSign;

private:
    void ChangeTrackType();
    void ChangeOhleType();
    void ChangeSignalType();
    // The caller passes the field to change, which lets several model names share one method.
    void ChangeSceneryModel(std::string& name);

    // A plain pointer kept from construction: the view has to outlive the page's use of it.
    CTrackView* view_;
};
