#pragma once

#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"
#include "tests/network/TrackNetworkFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScriptedHost.h"

#include <string>

// A track layout with a lever frame in its document and a view that the
// test pauses and runs.
class LeverFrameFixture : public TrackNetworkFixture
{
protected:
    LeverFrameFixture() { Document().AddView(&view_); }
    ~LeverFrameFixture() override { Document().RemoveView(&view_); }

    // A frame of `levers` levers; the document owns it.
    cLeverFrame& AddFrame(int levers)
    {
        auto* frame = new cLeverFrame(&Document(), Base, Base);
        frame->SetName("Box");
        frame->SetLeverCount(levers);
        return *frame;
    }

    // A controlled signal facing along +y at the node, left on.
    cSignal* ControlledSignalAt(const cNode* node)
    {
        auto* signal = new cSignal(&Document(), node->GetX(), node->GetY());
        signal->SetUpDn(0);
        signal->SetControlled(true);
        signal->PutOn();
        return signal;
    }

    // The lever as the user sees it, drawn at a place on the screen.
    static void DrawLeverAt(cLeverFrame& frame, int index, int x, int y)
    {
        frame.GetLever(index)->screenX = x;
        frame.GetLever(index)->screenY = y;
    }

    platform::ScriptedHost host_;
    RecordingView view_;
};
