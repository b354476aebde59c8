#include "signalling/LeverFrame.h"
#include "trains/Train.h"

// A signal box's register follows a train through the block sections it
// works: the frame that saw the train enter a section leaves its binding on
// the vehicle, and the vehicle reports back when it leaves that section.

void CTrain::SetLeverFrameRecord(cLeverFrame* frame, int block)
{
    pendingLeverFrame_ = frame;
    pendingLeverValue_ = block;
}

void CTrain::FirePendingLeverFrame()
{
    cLeverFrame* frame = pendingLeverFrame_;
    if (frame == nullptr)
        return;
    pendingLeverFrame_ = nullptr;
    frame->RegisterTrainTime(this, pendingLeverValue_ != 0);
}
