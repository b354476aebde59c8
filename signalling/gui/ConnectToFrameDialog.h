#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>
#include <vector>

class cLeverFrame;
class cTrackDoc;
class wxChoice;
class wxGrid;

// "Connect to lever frame": chooses the frame and the lever that is to work
// the signal and points of the selected node, and names the lever. OK with
// no frame chosen does nothing; a lever already in use is changed only when
// the signalman agrees.
class dConnectToFrame : public platform::ExchangeDialog
{
public:
    static constexpr int IdFrame = 1032;

    dConnectToFrame(wxWindow* parent, cTrackDoc& document, cLeverFrame* active);

    wxGrid* GetGrid() const { return grid_; }
    // The frame whose name is `name`; none when no frame has it.
    void ChooseFrame(const std::string& name);
    // The lever whose row is ticked; the tick moves off every other row.
    void TickRow(int row);

    cLeverFrame* GetFrame() const { return frame_; }
    // -1 when no row was ticked.
    int GetLeverIndex() const { return leverIndex_; }
    const std::string& GetLeverName() const { return leverName_; }

    bool TransferDataFromWindow() override;

private:
    cTrackDoc& document_;
    std::vector<cLeverFrame*> frames_;
    wxChoice* choice_;
    wxGrid* grid_;
    cLeverFrame* frame_ = nullptr;
    int leverIndex_ = -1;
    std::string leverName_;
};

class cNode;
class cSignal;
class LayoutView;

// "Connect to Lever Frame": the selected node's points, and its controlled
// signal or barrier, are bound to the lever chosen in dConnectToFrame.
// Offered while the layout has a lever frame and the node has either.
bool CanConnectToLeverFrame(cTrackDoc& document, const cNode* node);
void ConnectToLeverFrame(wxWindow* parent, cTrackDoc& document, LayoutView& view);
