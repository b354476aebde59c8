#pragma once

#include "platform/draw2d/Canvas.h"
#include "script/ScriptEditorWindow.h"
#include "signalling/PanelElement.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Archive;
}

class CTrain;
class LayoutScript;
class LayoutView;
class xDirectX;
class xObject;
class cLink;
class cNode;
class cSignal;
class cTrackDoc;

// What a panel needs of the window that shows it. The window belongs to the
// panel; the program's window lives with the dialogs, tests put a recorder
// in its place.
class PanelWindow
{
public:
    virtual ~PanelWindow() = default;
    // The client size less a border of 8 pixels each way.
    virtual int GetDrawableWidth() const = 0;
    virtual int GetDrawableHeight() const = 0;
    // A disabled bar ignores the range and position.
    virtual void SetScrollBar(bool vertical, bool enabled, int minimum, int maximum, int position) = 0;
    virtual void Repaint() = 0;
    // Brings the window up in its normal state with the caption.
    virtual void ShowWithCaption(const std::string& caption) = 0;
    virtual bool IsEditing() const = 0;
};

// How a scroll bar was moved.
enum class PanelScroll
{
    LineBack,
    LineOn,
    PageBack,
    PageOn,
    Thumb,
    Other,
};

// What a point of the window hits.
struct PanelHit
{
    cPanelElement* element = nullptr;
    bool describer = false;
};

// The colour of a train's route in a describer box: white while it runs;
// when it stands, grey waiting to depart, red held at a signal, green or
// yellow held long.
platform::Colour DescriberTextColour(const CTrain& train);

// A signalling panel of the layout: a track diagram of part of it, built
// from its nodes, links and signals, on which routes are set by clicking an
// entry signal and then an exit. The document's panels form a chain, and
// each panel owns the panels behind it.
class cPanel
{
public:
    // Panel units: a grid of 8 across by 12 down, a margin of 50 round the
    // elements, ends picked within 4.
    static constexpr int GridX = 8;
    static constexpr int GridY = 12;
    static constexpr int ExtentMargin = 50;
    static constexpr int PickDistance = 4;
    static constexpr int DescriberHalfWidth = 15;
    static constexpr int DescriberHalfHeight = 6;

    cPanel(cTrackDoc* document, std::string name, int orientation = 0);
    // Frees the chain behind as well.
    ~cPanel();
    cPanel(const cPanel&) = delete;
    cPanel& operator=(const cPanel&) = delete;

    cTrackDoc* GetDocument() const { return document_; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    cPanel* GetNext() const { return next_; }
    // Links `chain` (taking ownership) behind the last panel of this chain.
    void LinkBehind(cPanel* chain);
    // Appends `panel` (taking ownership) at the end of the chain; each panel
    // passed whose name equals the new one's adds " (2)" to the new name.
    void Append(cPanel* panel);

    // A deleted panel stays in the chain until the layout is cleared but is
    // not stored with it.
    bool IsTransient() const { return deleted_; }
    void SetDeleted(bool deleted) { deleted_ = deleted; }

    int GetOrientation() const { return orientation_; }
    float GetOriginX() const { return originX_; }
    float GetOriginY() const { return originY_; }
    void SetOrigin(float x, float y)
    {
        originX_ = x;
        originY_ = y;
    }
    bool IsAutomatic() const { return automatic_ != 0; }

    // --- elements ---
    const std::vector<std::unique_ptr<cPanelElement>>& Elements() const { return elements_; }
    cPanelElement& AddElement(std::unique_ptr<cPanelElement> element);
    // Unlinks and frees the element; nothing keeps pointing at it.
    void DeleteElement(cPanelElement* element);
    cPanelElement* FindSection(const cLink* link) const;
    cPanelElement* FindSignalElement(const cSignal* signal) const;
    // Before a signal or link of the layout goes: every element for it is
    // deleted.
    void RemoveSignalElement(const cSignal* signal);
    void RemoveLinkElement(const cLink* link);
    // The signal of the first signal element whose signal's ID equals the
    // pattern or matches it with "*" and "?" wildcards; case counts.
    cSignal* FindSignalById(const std::string& pattern) const;
    cPanelElement* GetPendingEntry() const { return pendingEntry_; }

    // --- geometry (panel units) ---
    void LayoutToPanel(float x, float y, int& panelX, int& panelY) const;
    static void SnapToPanelGrid(int& x, int& y);
    // The mirrored board position of a panel point on a surface w by h.
    void PanelToSurface(float& x, float& y, float width, float height) const;
    void ComputeExtent();
    int GetMinX() const { return minX_; }
    int GetMaxX() const { return maxX_; }
    int GetMinY() const { return minY_; }
    int GetMaxY() const { return maxY_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetScale() const { return scale_; }
    int GetScrollX() const { return scrollX_; }
    int GetScrollY() const { return scrollY_; }
    void UpdateScrollBars(bool editing);
    void ScrollHorizontally(PanelScroll code, int position);
    void ScrollVertically(PanelScroll code, int position);

    // Builds the panel from the nodes inside the area, which it centres on.
    void BuildFromArea(float x1, float y1, float x2, float y2);
    // Adds the sections of the node's links and its signals and reverse
    // markers; `from` and `point` continue the diagram from an element's end.
    // Answers the last section made.
    cPanelElement* AddNodeElements(cNode* node, cPanelElement* from = nullptr, const int* point = nullptr);

    // --- picking, in window pixels ---
    PanelHit HitTest(int x, int y) const;
    cPanelElement* FindSignalElementAt(int x, int y) const;
    cPanelElement* FindSectionAt(int x, int y) const;
    // The node at the element's end nearer the point (panel units), which
    // moves to that end; none for kinds without ends.
    cNode* NodeAtElementEnd(const cPanelElement& element, int& x, int& y) const;

    // --- editing, points in window pixels ---
    void ExtendNode(cPanelElement* element, int x, int y);
    void MergeTrackCircuits(cPanelElement* element, int x, int y);
    void DeleteAtNode(cPanelElement* element, int x, int y);
    void RemoveDescriptor(cPanelElement* element);
    void InsertDescriptor(int x, int y);
    void InsertTextLabel(int x, int y, const std::string& text, bool small, bool large);
    void InsertPlatform(int x, int y);
    void ToggleFringe(int x, int y);
    // Drags the held element's end (or describer box) from the previous
    // point to the new one; the connected ends follow. Answers the point to
    // take as previous for the next move.
    void DragElementEnd(cPanelElement* held, int& previousX, int& previousY, int x, int y, bool describer);

    // --- operation ---
    // Draws the panel on the canvas, filling its client area.
    void Draw(platform::Canvas& canvas, bool editing);
    // A click of the normal view in window pixels: the first picks a
    // controlled entry signal, the second an exit signal or reverse marker.
    void OnClick(int x, int y);
    void SetAutomatic(bool automatic);

    // --- window ---
    // Opens this panel's window, or that of the first panel of the chain so
    // named; an empty name means this panel.
    void OpenWindow(const std::string& name);
    PanelWindow* GetWindow() const { return window_.get(); }
    void AttachWindow(std::unique_ptr<PanelWindow> window);
    // The window has closed: the panel returns to automatic working.
    void WindowClosed();
    // Asks for this panel's window and those of the panels behind it to be
    // drawn again.
    void RedrawAll();
    // Redraws asked for since the panel was made.
    int GetRedrawRequests() const { return redrawRequests_; }

    // --- script ---
    void SetScript(std::unique_ptr<LayoutScript> script);
    LayoutScript* GetScript() const { return script_.get(); }
    const std::string& GetScriptText() const { return scriptText_; }
    // Replaces the script by one made from the text (none for an empty
    // text) and lets the panel's signals consult it.
    void LoadScript(const std::string& text);
    // Opens the panel's script editor on its script text.
    void EditScript();
    // The editor, when one was opened, folds away as the panel's window
    // closes.
    void MinimiseScriptEditor();
    void RegisterWithSignals();
    // Runs the panel script's timer event; nothing without a script.
    void RunTimerEvent();
    // What the panel's script says of a signal it shows: whether a route may
    // end at the signal for the train, whether the signal may clear toward
    // `signalTo`; a panel without a script allows both.
    bool CanRouteTo(CTrain* train, cSignal* signal);
    bool CanClear(CTrain* train, cSignal* signal, cSignal* signalTo);
    // The train passes the signal.
    void OnSignalOnTrain(CTrain* train, cSignal* signal);

    const std::string& GetOverlayBitmap() const { return overlayBitmap_; }
    void SetOverlayBitmap(const std::string& file) { overlayBitmap_ = file; }

    // --- the board in a signal box ---
    // Draws the overlay bitmap on a board `width` by `height` metres
    // centred at (x, y) at height z, turned by `heading` radians, with a
    // red band over each occupied section. The board and bands are built
    // on their first draw and again after the device let them go.
    void RenderPanel3D(LayoutView* view, xDirectX* device, float width, float height, float x, float y,
                       float z, float heading);
    const DrawnPtr<xObject>& GetBoardObject() const { return boardObject_; }
    bool IsBoardTextureHashed() const { return boardTextureHashed_; }

    // The panel record of the layout file: name, orientation, overlay
    // bitmap, origin, script text with the script's persistent variables,
    // and the elements. Loaded elements follow those the panel has.
    void Serialize(platform::Archive& archive);
    // The exported panel file: the format version, then the panel record.
    bool Export(const std::filesystem::path& path, std::string& error);
    // Reads an exported panel into this one; on failure the panel is left
    // as it was and the error says why.
    bool Import(const std::filesystem::path& path, std::string& error);

private:
    void ToPanelUnits(int& x, int& y) const;
    void ClampScroll(int& scroll, int minimum, int size, int visible) const;
    void SetRoute(cSignal* entry, const cPanelElement& destination);
    void AddReverseMarker(cNode* node, int x, int y);
    void AddOrRenewSignal(cSignal* signal, cNode* node, int x, int y);

    cTrackDoc* document_;
    std::string name_;
    std::int32_t minX_ = 0;
    std::int32_t maxX_ = 0;
    std::int32_t minY_ = 0;
    std::int32_t maxY_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t scale_ = 1;
    std::int32_t scrollX_ = 0;
    std::int32_t scrollY_ = 0;
    std::int32_t orientation_ = 0;
    float originX_ = 0.0f;
    float originY_ = 0.0f;
    std::int32_t automatic_ = 1;
    bool deleted_ = false;
    std::vector<std::unique_ptr<cPanelElement>> elements_;
    cPanelElement* pendingEntry_ = nullptr;
    std::string overlayBitmap_;
    std::unique_ptr<PanelWindow> window_;
    cPanel* next_ = nullptr;
    std::unique_ptr<LayoutScript> script_;
    std::string scriptText_;
    std::unique_ptr<ScriptEditorWindow> scriptEditor_;
    int redrawRequests_ = 0;
    double boardHeading_ = 0.0;
    DrawnPtr<xObject> boardObject_;
    bool boardTextureHashed_ = false;
};
