#pragma once

#include <string>

class cTrackDoc;

// A compiled script of the layout, a train or a panel.
class cScript
{
public:
    explicit cScript(std::string name);
    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

    const std::string& GetName() const { return name_; }
    void SetDocument(cTrackDoc* document) { document_ = document; }
    cTrackDoc* GetDocument() const { return document_; }

    // Runs the script's OnTimer() handler, once each simulated second.
    void OnTimer();
    // Timer events run so far; nothing is compiled yet to run them.
    int GetTimerEvents() const { return timerEvents_; }

private:
    std::string name_;
    cTrackDoc* document_ = nullptr;
    int timerEvents_ = 0;
};
