#pragma once

#include "features/Feature.h"

class cSignal;

// The lever frame of a signal box. It stands in no node's chain: the
// document's active-feature list owns it.
class cLeverFrame : public cFeature
{
public:
    cLeverFrame(cTrackDoc* document, float x, float y);

    // Block working for a train that `calling` sends toward the frame's
    // signal `next`: with a negative minute the train is offered; with the
    // minute of an offer, whether the signalman accepted it. Offers are
    // answered only while the frame is worked from its window, which the
    // frame does not have yet: the answer is always 0.
    int OfferTrain(cSignal* next, CTrain* train, cSignal* calling, int offerMinute);
    // Whether the user works the frame from its window.
    bool IsWorkedByUser() const { return false; }

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetSignalPrefix() const { return signalPrefix_; }
    void SetSignalPrefix(const std::string& prefix) { signalPrefix_ = prefix; }
    const std::string& GetScriptFile() const { return scriptFile_; }
    void SetScriptFile(const std::string& file) { scriptFile_ = file; }
    const std::string& GetPanelName() const { return panelName_; }
    void SetPanelName(const std::string& name) { panelName_ = name; }

    // The frame record of the layout file. The frame has no levers and no
    // block instruments yet: storing writes none, loading reads past the
    // stored ones.
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

private:
    std::string name_;
    std::string signalPrefix_;
    std::string scriptFile_;
    std::int32_t notBlockPost_ = 0;
    std::string panelName_;
};
