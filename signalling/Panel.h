#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class Archive;
}

class CTrain;
class LayoutScript;
class cSignal;
class cTrackDoc;

// A signalling panel of the layout. The document's panels form a chain, and
// each panel owns the panels behind it.
class cPanel
{
public:
    cPanel(cTrackDoc* document, std::string name);
    // Frees the chain behind as well.
    ~cPanel();
    cPanel(const cPanel&) = delete;
    cPanel& operator=(const cPanel&) = delete;

    cTrackDoc* GetDocument() const { return document_; }
    const std::string& GetName() const { return name_; }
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

    void SetScript(std::unique_ptr<LayoutScript> script);
    LayoutScript* GetScript() const { return script_.get(); }
    // Runs the panel script's timer event; nothing without a script.
    void RunTimerEvent();
    // What the panel's script says of a signal it shows: whether a route may
    // end at the signal for the train, whether the signal may clear toward
    // `signalTo`; a panel without a script allows both.
    bool CanRouteTo(CTrain* train, cSignal* signal);
    bool CanClear(CTrain* train, cSignal* signal, cSignal* signalTo);
    // The train passes the signal.
    void OnSignalOnTrain(CTrain* train, cSignal* signal);

    // Asks for this panel's window and those of the panels behind it to be
    // drawn again.
    void RedrawAll();
    // Redraws asked for since the panel was made; the panel has no window of
    // its own yet.
    int GetRedrawRequests() const { return redrawRequests_; }

    const std::string& GetOverlayBitmap() const { return overlayBitmap_; }
    void SetOverlayBitmap(const std::string& file) { overlayBitmap_ = file; }
    const std::string& GetScriptText() const { return scriptText_; }
    // Replaces the script by one made from the text; none for an empty text.
    void LoadScript(const std::string& text);

    // The panel record of the layout file: name, orientation, overlay
    // bitmap, origin, script text with the script's persistent variables,
    // and the elements. The panel holds no elements yet: storing writes
    // none, loading reads past the stored ones.
    void Serialize(platform::Archive& archive);

private:
    cTrackDoc* document_;
    std::string name_;
    bool deleted_ = false;
    std::unique_ptr<LayoutScript> script_;
    int redrawRequests_ = 0;
    std::int32_t orientation_ = 0;
    std::string overlayBitmap_;
    float originX_ = 0.0f;
    float originY_ = 0.0f;
    std::string scriptText_;
    cPanel* next_ = nullptr;
};
