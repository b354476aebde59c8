#pragma once

#include "editor/preview/PreviewCapture.h"
#include "editor/preview/PreviewTestControls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class cLibraryEntry;
class cModelState;
class cTrackType;
class dxD3DApp;

namespace platform::gfx
{
class Font;
}

// One of the preview's three scroll bars: its range and where it stands.
struct PreviewScrollBar
{
    enum class Code
    {
        LineUp,
        LineDown,
        PageUp,
        PageDown,
        Top,
        Bottom,
        Thumb,
        Other,
    };

    int min = 0;
    int max = 0;
    int pos = 0;

    // Moves as the bar's buttons, pages, ends or thumb say (`thumb` for
    // the last), kept within the range; other codes leave it.
    void Scroll(Code code, int thumb = 0);
};

// What the preview window shows and how: the model of a text view by its
// kind, the orbit or cab camera its bars and buttons steer, the lighting,
// the track under the model, the animation and the side-view capture. The
// window owns one and draws it on its device.
class cPreviewScene
{
public:
    // Kinds as the text view numbers its documents.
    enum Kind
    {
        Stock = 0,
        Scenery = 1,
        Signal = 2,
        TrackType = 3,
        OverheadLine = 4,
    };

    cPreviewScene(std::string modelName, int kind);
    ~cPreviewScene();

    const std::string& GetModelName() const { return modelName_; }
    int GetKind() const { return kind_; }
    // The model to show from the next frame on: the text view's model
    // changed, or the preview went over to another view.
    void ShowModel(std::string modelName, int kind)
    {
        modelName_ = std::move(modelName);
        kind_ = kind;
    }

    // The three bars: rotation (tenths of a radian), elevation (tenths of a
    // radian, up negative) and distance (tenths of a metre).
    PreviewScrollBar rotation{-40, 40, 16};
    PreviewScrollBar elevation{-18, 18, -5};
    PreviewScrollBar distance{0, 5000, 250};

    bool cab1 = false;
    bool cab2 = false;
    // 0 dim, 1 medium, 2 bright.
    int lightingLevel = 2;
    bool directionalLighting = false;
    bool wireframe = false;
    bool trackUnderModel = false;
    bool selectionOverlay = false;
    // Advances one a tick of the animation and a step of it.
    int animationCounter = 0;

    // The test windows' values for the next frames; none while a window is
    // closed.
    std::optional<PreviewSliders> sliders;
    std::optional<SignalAspects> aspects;

    // Turns a cab view on or off; turning one on turns the other off and
    // looks straight ahead.
    void ToggleCab(int cab);

    // Starts the capture: zooms until 15 m stand 150 pixels high, saves the
    // picture on black and the mask on white, then shows the model again.
    void StartCapture();
    bool IsCapturing() const { return capturing_; }
    int GetCaptureStep() const { return captureStep_; }
    float GetCaptureDistance() const { return captureDistance_; }

    // Textures, colours, planes, lens and the light by the lighting buttons.
    void ApplySceneSettings(dxD3DApp& dx);

    // Outlines drawn over a frame, given the model's length.
    using OverlayDrawer = std::function<void(dxD3DApp&, float modelLength)>;

    // One frame. `painting` is a frame the window asked for: only it
    // captures and draws the texts and the overlay. Nothing is drawn into a
    // window without area.
    void UpdateFrame(dxD3DApp& dx, bool painting, const CaptureReader& reader, const OverlayDrawer& overlay);
    // The model, its track and the camera, in the two passes.
    void DrawScene(dxD3DApp& dx);

    struct OverlayText
    {
        std::string text;
        int x;
        int y;
    };
    // What a painted frame writes over the model: the draw time and the
    // eye's distance, the recursion warning, and the stock model's name with
    // the number of its parts.
    std::vector<OverlayText> OverlayTexts() const;

    // Whether a frame asked for another (the capture's steps); asking
    // clears it.
    bool TakeRedrawRequest();

    // The track type the model stands on, or none.
    cTrackType* TrackUnderModel(cLibraryEntry* entry) const;
    // The length captured: the model's, or its composition's vehicles'.
    static float CaptureLength(cLibraryEntry& entry);

    // Shared by every preview: the draw time of a frame averaged over the
    // last thirty or so (seconds), and whether the last frame met a model
    // holding itself.
    static double averageDrawTime;
    static int recursionWarning;

private:
    cLibraryEntry* FindEntry() const;
    void DrawComposition(dxD3DApp& dx, int pass, cLibraryEntry& entry, cModelState& state, float viewAngle);
    void CaptureStep(dxD3DApp& dx, const CaptureReader& reader);
    void DrawTexts(dxD3DApp& dx);

    std::string modelName_;
    int kind_;
    bool capturing_ = false;
    float captureDistance_ = 0.0f;
    int captureStep_ = 0;
    bool redrawWanted_ = false;
    std::unique_ptr<platform::gfx::Font> font_;
};
