#pragma once

#include "render/MaskedBitmap.h"
#include "trains/CabWindow.h"

#include <wx/dialog.h>

#include <array>

class CTrain;
class LayoutView;
class wxSlider;
class wxStaticText;
class wxWindow;

// The modeless "Drive Train" cab window: one vertical slider per control of
// the locomotive's stock, the speedometer and brake gauge, the read-outs of
// speed, load, maximum speed, limit and grade, and the buttons Shunt, TRTS,
// Rev., Unc. and Horn. The train it drives owns it, fills its read-outs and
// polls its sliders; keys pressed in it drive through the view. In the
// reduced edition it shrinks to one combined power and brake slider.
class dDriveTrain : public wxDialog
{
public:
    static constexpr int IdShunt = 1238;
    static constexpr int IdReadyToStart = 1237;
    static constexpr int IdReverse = 1023;
    static constexpr int IdUncouple = 1235;
    static constexpr int IdBrakeGauge = 1040;
    static constexpr int IdSpeedometer = 1031;
    static constexpr int IdSpeed = 1027;
    static constexpr int IdAws = 1236;
    static constexpr int IdReadoutFrame = 1283;
    static constexpr int IdBrakePressure1 = 1030;
    static constexpr int IdBrakePressure2 = 1032;
    static constexpr int IdGrade = 1104;
    static constexpr int IdLoad = 1105;
    static constexpr int IdMaxSpeed = 1026;
    static constexpr int IdLimit = 1029;
    static constexpr int IdGradeLabel = 1279;
    static constexpr int IdLoadLabel = 1280;
    static constexpr int IdMaxLabel = 1281;
    static constexpr int IdLimitLabel = 1282;
    static constexpr int IdHorn = 1103;
    static constexpr int IdFirstSlider = 1350;

    // `train` is the vehicle driven; the window closes through it.
    dDriveTrain(wxWindow* parent, CTrain& train, LayoutView* view);

    // Shows the window, small at the view's left edge when the stock asks
    // for that, and gives the keyboard back to the view.
    void ShowBesideView();
    void BuildCabSliders(const CabControls& controls, CTrain* train);
    void ReadCabControls(CabControls& controls);
    void SetSliderPercent(int n, int percent);
    void SetSliderFraction(int n, double fraction);
    void ShowReadouts(const CabReadouts& readouts);
    // The buttons and the closing now act through this vehicle.
    void SetTrain(CTrain& vehicle) { train_ = &vehicle; }
    CTrain& GetTrain() const { return *train_; }

    int GetSliderCount() const { return sliderCount_; }
    // None when slider n was not built.
    wxSlider* GetSlider(int n) const;
    const CabReadouts& GetReadouts() const { return readouts_; }
    const cMaskedBitmap& GetAwsPicture() const { return awsPicture_; }

private:
    // Positions and sizes in dialog units.
    void Place(wxWindow* control, int x, int y, int width, int height);
    void LayOutReducedEdition();
    // The stock asks for a small cab window ("SmallDriveDialog").
    bool IsCompact() const;
    void OnShunt();
    void OnReadyToStart();
    void OnReverse();
    void OnUncouple();
    void OnHorn();
    void OnClose();
    void OnCharHook(wxKeyEvent& event);
    // The view's window, which the keys pressed here go to.
    wxWindow* ViewWindow() const;

    CTrain* train_;
    LayoutView* view_;
    std::array<wxSlider*, CabControl::Count> sliders_{};
    std::array<wxStaticText*, CabControl::Count> labels_{};
    std::array<int, CabControl::Count> ranges_{};
    int sliderCount_ = 2;
    bool combinedLever_ = false;
    CabReadouts readouts_;
    // The face of both dials, and what the AWS indicator shows.
    cMaskedBitmap speedo_;
    cMaskedBitmap awsPicture_;
    wxWindow* speedometer_ = nullptr;
    wxWindow* brakeGauge_ = nullptr;
    wxWindow* aws_ = nullptr;
};

// Makes trains open their cab windows as dDriveTrain.
void InstallCabWindow();
