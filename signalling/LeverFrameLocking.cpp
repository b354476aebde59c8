/*
 * Works the lever frame: turns clicks into lever and instrument moves, tests the interlocking and
 * passes each move on to signals, points and script. A click goes through OnClick to PullLever,
 * which checks the lock, flips the lever's state and, unless the view is paused, starts its
 * travel; Tick runs the travel down and calls ApplyLever about halfway. The frame must be working
 * for moves to be accepted, and SetWorking brings levers and layout into agreement when that
 * begins.
 */
#include "signalling/LeverFrame.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "script/Script.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/LockingExpression.h"
#include "signalling/Signal.h"
#include "signalling/TrainRegister.h"

#include <cstdlib>

namespace
{

// How near a click or the pointer must come to a drawn handle, in pixels
// measured along x plus along y.
constexpr int HitPixels = 20;

// Handles not drawn yet have no place on the screen.
bool IsNear(int drawnX, int drawnY, int screenX, int screenY)
{
    // The bound itself is outside: an offset of 12 and 7 pixels hits, one of 12 and 8 does not.
    return drawnX >= 0 && drawnY >= 0 && std::abs(drawnX - screenX) + std::abs(drawnY - screenY) < HitPixels;
}

// Whether the signal shows what the lever's indicator words ask for.
bool ShowsIndicators(const cSignal& signal, const std::string& flags)
{
    // The flags are evaluated as a locking expression over the signal's indicators. With
    // "jct&!shnt", a signal showing its junction indicator and no shunt gives "1&!0", which is
    // true.
    std::string text = platform::ToLower(flags);
    platform::ReplaceAll(text, "shnt", signal.IsShunt() ? "1" : "0");
    platform::ReplaceAll(text, "jct", signal.IsJunction() ? "1" : "0");
    platform::ReplaceAll(text, "jc2", signal.IsJunction2() ? "1" : "0");
    return EvaluateLocking(text);
}

// A word present and not negated.
bool Asks(const std::string& flags, const std::string& word)
{
    // In "jct&!shnt" jct is asked for and shnt is not.
    return flags.find(word) != std::string::npos && flags.find("!" + word) == std::string::npos;
}

} // namespace

void cLeverFrame::SetWorking(bool working, bool bind)
{
    // Read before working_ changes, since the lever states are taken from the layout only on the
    // step from not working to working.
    const bool previous = IsWorking();
    working_ = working ? 1 : 0;
    for (cLever& lever : levers_)
    {
        int value = 0;
        if (lever.signal != nullptr)
        {
            cSignal& signal = *lever.signal;
            signal.SetManualControl(working_);
            signal.SetLeverFrame(bind ? this : nullptr);
            if (signal.IsDistantOnly())
            {
                // A distant has no stop aspect to go by, so caution stands for a normal lever.
                value = signal.IsCaution() ? 0 : 1;
            }
            else
            {
                // A signal off, or one still counting down after a pass, is taken as a reversed
                // lever.
                if (!signal.IsOn() || signal.GetPassCountdown() != 0)
                    value = 1;
                // Where levers share a signal but differ in indicator words, a lever whose words
                // do not fit what is shown stays normal.
                if (!lever.flags.empty() && !ShowsIndicators(signal, lever.flags))
                    value = 0;
            }
        }
        else if (lever.points != nullptr)
        {
            // Points are read only when working begins. In a frame already at work the lever's
            // state rules, and the points are set to follow it.
            if (!working || previous)
                value = lever.state;
            else
                value = lever.points->IsPointsNormal(0) != 0 ? 0 : 1;
            if (working)
                lever.points->SetPoints(true, value != 0, false);
            else
                lever.points->ResetPointsWhenClear();
        }
        // Levers working neither signal nor points start normal, as value is still 0 for them.
        if (working && !previous)
            lever.state = value;
    }
    RefreshWindow();
}

// Gives the expression for the lever's next move: a normal lever is governed by its
// normal-to-reverse text, a reversed one by the other. The static empty string lets an index out
// of range return a reference that stays valid.
const std::string& cLeverFrame::GetGoverningLocking(int index) const
{
    static const std::string none;
    if (index < 0 || index >= GetLeverCount())
        return none;
    const cLever& lever = levers_[index];
    return lever.state != 0 ? lever.lockingReverseToNormal : lever.lockingNormalToReverse;
}

bool cLeverFrame::IsLocked(int index) const
{
    // A lever that does not exist counts as locked, while an existing one without an expression is
    // free.
    if (index < 0 || index >= GetLeverCount())
        return true;
    const std::string& expression = GetGoverningLocking(index);
    if (expression.empty())
        return false;
    const std::string text = SubstituteLockingOperands(expression, levers_, blocks_);
    // A moving lever named anywhere locks, whatever the rest says. Evaluation alone would not
    // ensure this: "(3)|4" with 3 moving and 4 reversed becomes "(*)|1", where the group counts as
    // 0 and the whole as true.
    if (text.find('*') != std::string::npos)
        return true;
    return !EvaluateLocking(text);
}

int cLeverFrame::OnClick(int screenX, int screenY)
{
    if (!IsWorking())
        return 0;
    // The first handle in range takes the click, not the nearest, and levers come before
    // instruments. The result is 1 even when the lever turns out to be locked.
    for (int index = 0; index < GetLeverCount(); ++index)
    {
        const cLever& lever = levers_[index];
        if (IsNear(lever.screenX, lever.screenY, screenX, screenY))
        {
            PullLever(index, screenX, screenY);
            return 1;
        }
    }
    for (int index = 0; index < GetBlockCount(); ++index)
    {
        const cBlockInstrument& block = blocks_[index];
        if (block.instrument != 0 && IsNear(block.screenX, block.screenY, screenX, screenY))
        {
            WorkInstrument(index);
            return 1;
        }
    }
    return 0;
}

void cLeverFrame::PullLever(int index, int screenX, int screenY)
{
    cLever* lever = GetLever(index);
    if (lever == nullptr || !IsWorking())
        return;
    // Tested before the state flips, because the state decides which expression governs.
    if (IsLocked(index))
    {
        platform::CurrentHost().Beep();
        if (window_)
            window_->ShowLocked(screenX, screenY, platform::Format("No. %d is locked", index + 1),
                                GetGoverningLocking(index));
        return;
    }
    lever->state = lever->state != 0 ? 0 : 1;
    LayoutView* view = View();
    if (view != nullptr && view->IsPaused())
    {
        // With the view paused the move takes effect at once instead of waiting for Tick to run
        // the travel down.
        ApplyLever(index, lever->state);
        view->Repaint();
    }
    else
    {
        // Travel counts down from 100 to 0. The state has already changed here, but signal and
        // points follow later, in ApplyLever.
        lever->travel = 100.0f;
        RefreshWindow();
    }
    PlayLeverSound(lever->state != 0 || lever->points != nullptr);
}

void cLeverFrame::WorkInstrument(int index)
{
    cBlockInstrument* block = GetBlock(index);
    if (block == nullptr || !IsWorking())
        return;
    if (block->lineClear != 0)
    {
        platform::ShowMessage("Line clear already given");
        return;
    }
    // Starts as a refusal, so line clear is recorded as given only if CheckBlockLine sets it.
    int clear = 0;
    CheckBlockLine(clear, index);
    // A row picked in the other direction's grid is no row of this line.
    const int row = register_ ? register_->SelectedRowIn(cTrainRegister::GridOf(block->up)) : -1;
    RecordLineClear("", block->up, clear != 0, row, block->name, nullptr);
    // The instrument's face in the box shows the answer, paused or running,
    // whether it was clicked there or in the register's strip.
    if (LayoutView* view = View())
        view->Repaint();
}

void cLeverFrame::Tick(LayoutView* view, float elapsedSeconds)
{
    for (int index = 0; index < GetLeverCount(); ++index)
    {
        cLever& lever = levers_[index];
        if (lever.travel <= 0.0f)
            continue;
        // A signal or spare lever goes back to normal faster than it is
        // pulled.
        const float step = elapsedSeconds * (lever.state != 0 || lever.points != nullptr ? 70.0f : 400.0f);
        // Full travel takes about 1.4 seconds at 70 a second and a quarter of a second at 400.
        lever.travel -= step;
        if (view != nullptr)
            view->Repaint();
        RefreshWindow();
        // True on the tick whose step carries the travel to or past 50. With steps of 7 it goes
        // from 51 to 44, which lies between 43 and 50. A single step of 120 ends at -20, still
        // between -70 and 50, so a long frame does not skip the change.
        if (lever.travel >= 50.0f - step && lever.travel <= 50.0f)
            ApplyLever(index, lever.state);
        if (lever.travel < 0.0f)
            lever.travel = 0.0f;
    }
}

void cLeverFrame::ApplyLever(int index, int state)
{
    if (index < 0 || index >= GetLeverCount() || !IsWorking())
        return;
    cLever& lever = levers_[index];
    lever.state = state;
    // The script hears of the move before the signal and points are changed.
    if (script_)
        script_->OnLever(index, state);
    if (lever.signal != nullptr)
    {
        cSignal& signal = *lever.signal;
        if (signal.IsDistantOnly())
        {
            signal.SetCaution(state == 0);
        }
        else
        {
            signal.SetOn(state == 0);
            signal.ClearPassCountdown();
            // Both junction bits are cleared on either move, so that an indication from an earlier
            // pull does not linger; the reversal below sets those this lever asks for.
            signal.SetJunctionBit(false);
            signal.SetJunction2Bit(false);
            if (state != 0)
            {
                signal.TraceRoute();
                if (!lever.flags.empty())
                {
                    const std::string flags = platform::ToLower(lever.flags);
                    if (Asks(flags, "jct"))
                        signal.SetJunctionBit(true);
                    if (Asks(flags, "jc2"))
                        signal.SetJunction2Bit(true);
                    signal.SetShuntBit(Asks(flags, "shnt"));
                }
            }
        }
    }
    if (lever.points != nullptr)
        lever.points->SetPoints(true, state != 0, false);
    // The line clear that let this move happen is used up by it.
    const std::string& governing = state != 0 ? lever.lockingNormalToReverse : lever.lockingReverseToNormal;
    for (int number = 1; number <= GetBlockCount(); ++number)
    {
        if (governing.find("LC" + std::to_string(number)) != std::string::npos)
            blocks_[number - 1].lineClear = 0;
    }
    RefreshWindow();
}

void cLeverFrame::AssignLever(int index, const std::string& name, cSignal* signal, cNode* points)
{
    cLever* lever = GetLever(index);
    if (lever == nullptr)
        return;
    lever->name = name;
    lever->signal = signal;
    lever->points = points;
    // Forgets a place kept from loading, which the new assignment replaces.
    lever->unfoundKind = cLever::WorksNothing;
    SetWorking(true, true);
}

void cLeverFrame::ClearLever(int index)
{
    cLever* lever = GetLever(index);
    if (lever == nullptr)
        return;
    // A signal that has since been bound to another frame is left under that frame's control.
    if (lever->signal != nullptr && lever->signal->GetLeverFrame() == this)
    {
        lever->signal->SetLeverFrame(nullptr);
        lever->signal->SetManualControl(0);
    }
    lever->signal = nullptr;
    lever->points = nullptr;
    lever->name.clear();
    lever->lockingNormalToReverse.clear();
    lever->lockingReverseToNormal.clear();
    lever->flags.clear();
    lever->travel = 0.0f;
    // Without this the next save would write the old, unfound place again.
    lever->unfoundKind = cLever::WorksNothing;
}

// Returns the lever's number from 1, or 1000 plus the instrument's index from 0, or 0 when nothing
// is near and text is left as it was. It answers whether or not the frame is working.
int cLeverFrame::HitTest(int screenX, int screenY, std::string& text) const
{
    for (int index = 0; index < GetLeverCount(); ++index)
    {
        const cLever& lever = levers_[index];
        if (IsNear(lever.screenX, lever.screenY, screenX, screenY))
        {
            text = lever.name;
            return index + 1;
        }
    }
    for (int index = 0; index < GetBlockCount(); ++index)
    {
        const cBlockInstrument& block = blocks_[index];
        if (block.instrument != 0 && IsNear(block.screenX, block.screenY, screenX, screenY))
        {
            text = block.name;
            return 1000 + index;
        }
    }
    return 0;
}
