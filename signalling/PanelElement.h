#pragma once

#include "app/DrawnObject.h"
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Archive;
}

class CTrain;
class LayoutView;
class xDirectX;
class xObject;
class cLink;
class cNode;
class cPanel;
class cSignal;
class cTrackDoc;

// Corners of an element in panel units; what they mean depends on the kind.
struct PanelRect
{
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    bool operator==(const PanelRect&) const = default;
};

// One item of a signalling panel's diagram: a track section standing for a
// link, a signal, a reverse marker at a node, a text label, a platform or a
// run of links drawn as one line.
class cPanelElement
{
public:
    enum Kind : std::uint8_t
    {
        TrackSection = 1,
        SignalElement = 2,
        ReverseMarker = 3,
        TextLabel = 4,
        Platform = 5,
        TrackRun = 6,
    };
    // The describer words of a section without a describer box.
    static constexpr std::int16_t NoDescriber = -9999;

    cPanelElement(cPanel* panel, Kind kind, const PanelRect& rect = {});
    ~cPanelElement();
    cPanelElement(const cPanelElement&) = delete;
    cPanelElement& operator=(const cPanelElement&) = delete;

    Kind GetKind() const { return kind_; }
    cPanel* GetPanel() const { return panel_; }
    PanelRect& Rect() { return rect_; }
    const PanelRect& Rect() const { return rect_; }

    // What the element stands for: the link of a section, the signal of a
    // signal element, the node of a reverse marker, the text of a label, the
    // links of a run; null for a platform.
    const void* GetObject() const;
    cLink* GetLink() const { return link_; }
    void SetLink(cLink* link) { link_ = link; }
    cSignal* GetSignal() const { return signal_; }
    void SetSignal(cSignal* signal) { signal_ = signal; }
    cNode* GetNode() const { return node_; }
    void SetNode(cNode* node) { node_ = node; }
    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }
    std::vector<cLink*>& RunLinks() { return runLinks_; }
    const std::vector<cLink*>& RunLinks() const { return runLinks_; }

    // The other sections of this section's track circuit.
    const std::vector<cPanelElement*>& GetMerged() const { return merged_; }
    // Joins the two sections' track circuits: every member then lists every
    // other member once.
    static void Merge(cPanelElement& first, cPanelElement& second);
    // Takes the element out of this section's circuit list.
    void Unmerge(const cPanelElement* element);

    bool HasDescriber() const { return describerX_ != NoDescriber; }
    std::int16_t GetDescriberX() const { return describerX_; }
    std::int16_t GetDescriberY() const { return describerY_; }
    void SetDescriber(std::int16_t x, std::int16_t y)
    {
        describerX_ = x;
        describerY_ = y;
    }
    void RemoveDescriber() { SetDescriber(NoDescriber, NoDescriber); }
    bool IsFringe() const { return fringe_ != 0; }
    void SetFringe(bool fringe) { fringe_ = fringe ? 1 : 0; }

    // Whether a route is set over the section's or run's links and whether
    // a train stands on them; the text becomes the route of the train found,
    // which is answered. Other kinds answer none and set nothing.
    CTrain* GetSectionState(bool& routeSet, bool& occupied, std::string& text) const;

    // The element record of a panel. Loading binds the stored positions to
    // the document's nodes, links and signals and answers false, after
    // telling the user, when the element cannot stand for anything; the
    // whole record is read either way.
    bool Serialize(platform::Archive& archive, cTrackDoc* document);

    // The element on the panel's board in a signal box: a section draws a
    // red band while occupied; `place` is the board's position relative to
    // the render origin (x, height, plan y).
    void Draw3D(xDirectX* device, const cPanel& panel, float width, float height,
                const std::array<double, 3>& place, double heading);
    const DrawnPtr<xObject>& GetBandObject() const { return band_; }
    // The element is going: its band goes to the view's delete queue.
    void ReleaseBand(LayoutView* view);

private:
    void StoreLinkEnds(platform::Archive& archive, const cLink* link) const;
    bool LoadSection(platform::Archive& archive, cTrackDoc* document);
    bool LoadSignal(platform::Archive& archive, cTrackDoc* document);
    void LoadRun(platform::Archive& archive, cTrackDoc* document);

    Kind kind_;
    cPanel* panel_;
    PanelRect rect_;
    cLink* link_ = nullptr;
    cSignal* signal_ = nullptr;
    cNode* node_ = nullptr;
    std::string text_;
    std::vector<cLink*> runLinks_;
    std::vector<cPanelElement*> merged_;
    std::int16_t describerX_ = NoDescriber;
    std::int16_t describerY_ = NoDescriber;
    std::int32_t fringe_ = 0;
    DrawnPtr<xObject> band_;
};
