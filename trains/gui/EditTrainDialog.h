#pragma once

#include "render/MaskedBitmap.h"
#include "trains/EditTrainWindow.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class CTrain;
namespace platform
{
class Canvas;
}
class wxScrollBar;
class wxWindow;

// The modeless "Edit Train" window of one train: the route, maximum speed,
// note and roster flag to edit, the train's read-outs, and a strip of tiles,
// one per vehicle, from which a vehicle is deleted or turned round. The
// train owns it, fills it and reads its fields back every tick.
class CDEditTrain : public wxDialog
{
public:
    static constexpr int IdRoute = 1018;
    static constexpr int IdSpeed = 1027;
    static constexpr int IdLimit = 1031;
    static constexpr int IdLength = 1219;
    static constexpr int IdStart = 1036;
    static constexpr int IdReverse = 1023;
    static constexpr int IdShunt = 1038;
    static constexpr int IdAws = 1029;
    static constexpr int IdSound = 1109;
    static constexpr int IdType = 1025;
    static constexpr int IdMaxSpeed = 1026;
    static constexpr int IdWait = 1030;
    static constexpr int IdPowerSlider = 1106;
    static constexpr int IdBrakeSlider = 1107;
    static constexpr int IdBrakePressure2 = 1034;
    static constexpr int IdBrakePressure1 = 1035;
    static constexpr int IdPower = 1032;
    static constexpr int IdWeight = 1033;
    static constexpr int IdGrade = 1104;
    static constexpr int IdStrip = 1222;
    static constexpr int IdStripScroll = 1046;
    static constexpr int IdNote = 1022;
    static constexpr int IdShowRoster = 1288;
    // The "Stock" menu of a vehicle tile.
    static constexpr int IdDeleteVehicle = 33207 - 30000;
    static constexpr int IdReverseVehicle = 33208 - 30000;
    // A vehicle's tile: wide enough for the name of a type in the strip's
    // font.
    static constexpr int TileWidth = 96;
    static constexpr int TileHeight = 22;
    // The type's name on a tile.
    static constexpr double TileTextSize = 9.0;
    static constexpr const char* TileFace = "Arial";

    // `vehicle` is the first vehicle of the strip; the window closes
    // through it.
    CDEditTrain(wxWindow* parent, CTrain& vehicle);

    void ShowFields(const EditTrainFields& fields);
    void ShowRoute(const std::string& route);
    EditTrainFields ReadFields() const;
    // The window now shows and works this vehicle's train from it.
    void SetTrain(CTrain& vehicle);
    CTrain& GetTrain() const { return *vehicle_; }
    void ShowReadouts(const EditTrainReadouts& readouts);

    // The strip: a click at x (pixels in the strip) selects that tile;
    // false, and no menu, right of the last one.
    bool SelectTileAt(int x);
    int GetSelectedVehicle() const { return selected_; }
    // The "Stock" menu's commands on the selected vehicle. The first
    // vehicle is never deleted.
    void DeleteSelectedVehicle();
    void ReverseSelectedVehicle();
    int GetFirstShown() const { return firstShown_; }
    // Scroll codes as the window's horizontal scroll messages give them.
    void ScrollStrip(int code, int thumb = 0);
    int CountVehicles() const;

    void ClickSoundButton();
    const std::string& GetSoundPicture() const { return soundPicture_; }
    const std::string& GetAwsPicture() const { return awsPicture_; }
    const cMaskedBitmap& GetAwsBitmap() const { return awsBitmap_; }
    const cMaskedBitmap& GetTileBitmap() const { return tile_; }

    // Scroll codes.
    static constexpr int LineLeft = 0;
    static constexpr int LineRight = 1;
    static constexpr int PageLeft = 2;
    static constexpr int PageRight = 3;
    static constexpr int ThumbTrack = 5;
    static constexpr int LeftEnd = 6;
    static constexpr int RightEnd = 7;

private:
    // A control where the window's layout in dialog units puts it. How
    // wide it must be besides: a caption as wide as its text; a text box as
    // wide as the widest text it is meant to show; a control that stretches
    // as wide as the window grows.
    enum class Fit
    {
        Units,
        Caption,
        Text,
        Stretch,
    };
    struct Placed
    {
        wxWindow* control;
        wxRect units;
        Fit fit;
        std::string widest;
    };

    void Place(wxWindow* control, int x, int y, int width, int height, Fit fit = Fit::Units,
               std::string widest = {});
    void Label(const char* text, int x, int y, int width);
    void ReadOut(int id, int x, int y, int width, const char* widest);
    int NeededWidth(const Placed& placed, int unitsWidth) const;
    void LayOut();
    void UpdateScrollBar();
    void PaintStrip(platform::Canvas& canvas);
    void OnStripClick(int x);
    void OnEnter();
    void SetSoundPicture(const std::string& name);
    // The slider steps of that cab control, counted from the top of the
    // slider as the cab window counts them: negative where the cab shows
    // the control full at the top, so that both windows read it the same
    // way up.
    int CabStepsOf(int control) const;

    CTrain* vehicle_;
    EditTrainReadouts readouts_;
    int selected_ = 0;
    int firstShown_ = 0;
    std::string soundPicture_;
    bool soundOn_ = false;
    std::string awsPicture_;
    cMaskedBitmap awsBitmap_;
    // Each vehicle's tile in the strip.
    cMaskedBitmap tile_;
    wxWindow* strip_ = nullptr;
    wxWindow* aws_ = nullptr;
    wxScrollBar* scrollBar_ = nullptr;
    std::vector<Placed> placed_;
};

// Makes trains open their Edit Train windows as CDEditTrain.
void InstallEditTrainWindow();
