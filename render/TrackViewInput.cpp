/*
 * Turns the view's mouse, keyboard, scroll, size and paint events into tool actions, camera moves
 * and changes of the pause. A left press is turned into a ground point, picks a node and link
 * there, and is then offered to the lever frame, the cab levers and the current tool in that
 * order; the release finishes whatever the press began. The point left in lastClicked_ is shared
 * state: double clicks, the context menu, library placement and several keys read or set it. The
 * pause is shared too, so code that stops the simulation for a while notes whether it was running
 * before and resumes it only then.
 */
#include "render/TrackView.h"

#include "app/AreaOperation.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "render/LibraryWindow.h"
#include "render/TrainDrawing.h"
#include "render/ViewKeys.h"
#include "render/ViewWindow.h"
#include "signalling/LeverFrame.h"
#include "terrain/SceneryItem.h"
#include "trains/Train.h"

#include <cmath>

namespace
{

// A double click this near a scenery item, away from track, edits it.
constexpr float SceneryEditReach = 1.0f;
// 'S' takes the track height from a curve point this near the train.
constexpr float StitchUnderTrainTolerance = 1.0f;

// The tools that take the mouse while their button is down.
bool ToolCapturesMouse(int toolMode)
{
    switch (toolMode)
    {
    case 1:
    case 3:
    case 5:
    case 30:
    case 35:
    case 42:
    case 44:
        return true;
    default:
        return false;
    }
}

} // namespace

void CTrackView::OnSize(int clientWidth, int clientHeight, int windowWidth, int windowHeight)
{
    clientSize_ = {clientWidth, clientHeight};
    // The device is reset once the size has stopped changing.
    resizeCountdown_ = 10;
    // A window with no width or height does not reach InitD3D, though the client size and the
    // countdown have already been updated.
    if (windowWidth > 0 && windowHeight > 0)
        InitD3D(0);
}

void CTrackView::OnActivateView(bool byAnotherView)
{
    if (byAnotherView)
        InitD3D(0);
    if (!paused_)
        StartSimulation();
}

void CTrackView::OnPaint()
{
    // Steering is applied once per paint, so the rates from SetSteering are distances per paint
    // and not per second. In cab mode the paint leaves the focus alone.
    if (steeringActive_ && camera_.mode != ViewCamera::Cab)
    {
        if (camera_.mode == ViewCamera::LeverFrame)
        {
            PlaceLeverFrameCamera();
        }
        else
        {
            focus_[0] += steeringRates_[0];
            focus_[1] += steeringRates_[1];
            if (document_ != nullptr)
            {
                // The focus takes the height of the nearest node, so the eye stays
                // camera_.distance above the track as the ground rises. With no node found the
                // last height stays in use.
                if (const cNode* node = document_->FindNearestNodeAnywhere(focus_[0], focus_[1]))
                    focus_[2] = node->GetHeight();
            }
            // SetCamera takes the height second and the ground y third; the last three values are
            // a direction, here straight down.
            SetCamera(focus_[0], focus_[2] + camera_.distance, focus_[1], 0.0f, -100.0f, 0.0f);
        }
    }
    OnDraw();
}

void CTrackView::SetSteering(bool active, float horizontalRate, float verticalRate)
{
    steeringActive_ = active;
    steeringRates_[0] = horizontalRate;
    steeringRates_[1] = verticalRate;
}

void CTrackView::OnLButtonDown(int x, int y)
{
    if (CadetMode)
    {
        CadetLButtonDown(x, y);
        return;
    }
    float px = 0, py = 0, ph = 0;
    ScreenToGround(x, y, px, py, ph);
    pressPoint_ = {px, py, ph};
    dragPoint_ = {px, py};
    mouseDown_ = {x, y};
    // The picks come before the lever frame and cab checks, so a click that one of those takes
    // still changes the selection.
    if (document_ != nullptr)
    {
        selectedNode_ = document_->FindNearestNode(px, py, 2.0f);
        selectedLink_ = document_->FindLinkNear(px, py, nullptr);
    }
    if (toolMode_ == CabControlByHeightTool)
    {
        toolMode_ = NoTool;
        ShowCursor(ViewCursor::Arrow);
    }
    // A click the lever frame takes still ends the cab control tool.
    if (activeLeverFrame_ != nullptr && camera_.mode == ViewCamera::LeverFrame && activeLeverFrame_->OnClick(x, y))
    {
        Invalidate();
        return;
    }

    // Cab levers answer only in a cab mode with a followed train that has a cab dialog. A hit
    // returns before the tool switch, so the current tool does not see the press.
    if (camera_.IsCabMode() && followedTrain_ != nullptr && followedTrain_->HasCabDialog())
    {
        const int hotspot = cabHotspots_.FindNear(x, y);
        if (hotspot >= 0)
        {
            dragState_ = Drag::CabLever;
            draggedHotspot_ = hotspot;
            // The plunger goes to 100 for as long as the button is held; OnLButtonUp puts it back
            // to 0.
            if (cabHotspots_.records[hotspot].kind == CabLeverAws)
                followedTrain_->SetCabLever(CabLeverAws, 100);
            ShowCursor(ViewCursor::Hand);
            if (window_ != nullptr)
                window_->CaptureMouse();
            return;
        }
    }
    switch (toolMode_)
    {
    case LayTrackTool:
        ShowCursor(ViewCursor::LayTrack);
        break;
    case EditTrackTool:
        EditTrackPress();
        return;
    case SelectAreaTool:
        ShowCursor(ViewCursor::AreaCross);
        // The order is x, x, y, y, with both corners at the press point for now. The release fills
        // entries 1 and 3: a drag from (10, 20) to (30, 50) ends as {10, 30, 20, 50}. Nothing here
        // sorts them, so a drag to the left leaves the larger x first.
        selectedArea_ = {px, px, py, py};
        break;
    case CreateFenceTool:
    case SprayTool:
    case SceneryEraserTool:
    case TerrainEraserTool:
    case PaintTextureTool:
        SceneryToolPress();
        break;
    default:
        break;
    }
    if (ToolCapturesMouse(toolMode_) && window_ != nullptr)
        window_->CaptureMouse();
}

void CTrackView::ReleaseCapture()
{
    // The check makes a call without the capture do nothing, so callers need not know whether the
    // press took it.
    if (window_ != nullptr && window_->HasCapture())
        window_->ReleaseMouse();
}

void CTrackView::OnLButtonUp(int x, int y)
{
    float px = 0, py = 0, ph = 0;
    ScreenToGround(x, y, px, py, ph);
    if (dragState_ == Drag::CabLever)
    {
        // Cleared before the capture check, so the drag ends even when the capture is gone and the
        // function returns early.
        dragState_ = Drag::None;
        if (window_ == nullptr || !window_->HasCapture())
            return;
        // The train, the camera mode or the hotspot count may have changed since the press, so
        // they are tested again before the stored index is used on the records.
        if (camera_.IsCabMode() && followedTrain_ != nullptr && followedTrain_->HasCabDialog() &&
            draggedHotspot_ >= 0 && draggedHotspot_ < cabHotspots_.count)
        {
            const int kind = cabHotspots_.records[draggedHotspot_].kind;
            // A notched lever may be let go between two positions, so its present value is passed
            // through SnapCabLever before it is set again.
            if (kind == CabLeverNotched)
                followedTrain_->SetCabLever(kind, SnapCabLever(followedTrain_->GetControl(kind)));
            else if (kind == CabLeverAws)
            {
                // Releasing the plunger cancels the warning and ends a horn
                // sounded while it was held.
                followedTrain_->AcknowledgeAws();
                followedTrain_->StopHorn();
                followedTrain_->SetCabLever(kind, 0);
            }
        }
        ReleaseCapture();
        return;
    }
    // A drag from a library window ends here: its model goes down at the
    // release point and the tool's release does not run.
    for (LibraryWindow* library : {stockLibraryWindow_, sceneryLibraryWindow_})
    {
        // This runs ahead of the CadetMode branch, so a library model is placed in that mode as
        // well. The first waiting window takes the release, the stock library before the scenery
        // one.
        if (library == nullptr || !library->IsWaitingForPlacement())
            continue;
        // Neither placing call is handed the ground point, so it is stored before them.
        lastClicked_ = {px, py};
        if (library == stockLibraryWindow_)
            PlaceStockFromLibrary(0);
        else
            PlaceSceneryAtCursor();
        library->StopWaitingForPlacement();
        Invalidate();
        return;
    }
    if (CadetMode)
    {
        CadetLButtonUp(x, y);
        return;
    }
    switch (toolMode_)
    {
    case LayTrackTool:
        LayTrackRelease(x, y);
        break;
    case SelectAreaTool:
        // The far corner is taken only while the window still has the capture; otherwise the area
        // stays as it was.
        if (window_ != nullptr && window_->HasCapture())
        {
            selectedArea_[1] = px;
            selectedArea_[3] = py;
        }
        break;
    case CreateFenceTool:
    case TerrainTool:
        SceneryToolRelease(px, py);
        break;
    default:
        break;
    }
    if (toolMode_ == EditTrackTool || ToolCapturesMouse(toolMode_))
        ReleaseCapture();
    draggedScenery_ = nullptr;
    // Set after the tool's own release has run, so that code still finds the previous clicked
    // point here.
    lastClicked_ = {px, py};
    Invalidate();
}

void CTrackView::OnLButtonDblClk(int x, int y)
{
    // The reduced edition edits nothing by double click.
    if (CadetMode)
        return;
    // While the simulation runs, a double click is ignored if the followed train has a cab dialog;
    // once paused, it edits as usual.
    if (followedTrain_ != nullptr && followedTrain_->HasCabDialog() && !paused_)
        return;
    // Remembered so that a simulation already paused stays paused after the editor closes.
    const bool wasRunning = !paused_;
    if (wasRunning)
        PauseSimulation();
    float px = lastClicked_[0], py = lastClicked_[1], ph = 0;
    // Other code asks for the editor at the last clicked point with (0, 0).
    if (x != 0 || y != 0)
        ScreenToGround(x, y, px, py, ph);
    cSceneryItem* item = nullptr;
    if (document_ != nullptr)
    {
        // A node within 2.0 wins over a link, and scenery counts only when neither was found. A
        // node at a track end can therefore be reached although its link passes the same point.
        selectedNode_ = document_->FindNearestNode(px, py, 2.0f);
        selectedLink_ = document_->FindLinkAt(px, py);
        item = document_->FindSceneryNear(px, py, false, SceneryEditReach);
    }
    lastClicked_ = {px, py};
    // The editors may move the camera to show what they edit.
    const std::array<float, 3> eye = camera_.eye;
    const std::array<float, 3> look = camera_.look;
    if (window_ != nullptr)
    {
        if (selectedNode_ != nullptr)
            window_->EditNode(*selectedNode_);
        else if (selectedLink_ != nullptr)
            window_->EditLink(*selectedLink_);
    }
    if (selectedNode_ == nullptr && selectedLink_ == nullptr && item != nullptr)
        item->UpdateHeight();
    SetCamera(eye[0], eye[1], eye[2], look[0], look[1], look[2]);
    Invalidate();
    if (wasRunning)
        RunSimulation();
}

bool CTrackView::HasNodeAtClick() const
{
    // Uses the same 2.0 reach as the picks in OnLButtonDown and OnLButtonDblClk, so it agrees with
    // what a double click there would select.
    return document_ != nullptr && document_->FindNearestNode(lastClicked_[0], lastClicked_[1], 2.0f) != nullptr;
}

void CTrackView::OnRButtonUp(int x, int y)
{
    float px = 0, py = 0, ph = 0;
    // OnContextMenu calls this on the press and the release may call it again. The same pixel
    // under an unmoved camera gives exactly the same floats, so the plain comparison below catches
    // the repeat; without it previousClicked_ would be overwritten by the current point.
    ScreenToGround(x, y, px, py, ph);
    // The context menu may already have taken this click.
    if (lastClicked_ == std::array<float, 2>{px, py})
        return;
    // The cast cuts towards zero: 12.7 is kept as 12 and -3.6 as -3.
    previousClicked_ = {static_cast<int>(lastClicked_[0]), static_cast<int>(lastClicked_[1])};
    lastClicked_ = {px, py};
}

void CTrackView::OnContextMenu(int x, int y)
{
    // The toolkit raises the menu on the press, before the release: the
    // menu's commands act on the point it was raised at.
    OnRButtonUp(x, y);
    if (window_ == nullptr)
        return;
    // True only when the menu itself stops the simulation. PauseFromMenu clears it, which keeps
    // the check after the menu from resuming a pause the person chose.
    menuHoldsPause_ = !paused_;
    if (menuHoldsPause_)
        PauseSimulation();
    window_->TrackContextMenu(x, y);
    // Run or Pause chosen in the menu has taken the pause over.
    if (menuHoldsPause_ && paused_)
        RunSimulation();
    menuHoldsPause_ = false;
}

bool CTrackView::CanRun() const
{
    // A pause made by the person can be ended even with no followed train, so this comes before
    // the null test.
    if (IsPausedByPerson())
        return true;
    if (followedTrain_ == nullptr)
        return false;
    float targetX = 0.0f;
    float targetY = 0.0f;
    followedTrain_->GetTargetPoint(targetX, targetY);
    // A target of exactly (0, 0) counts as no target, so a train that is not waiting needs at
    // least one nonzero coordinate to run.
    return followedTrain_->IsWaiting() || targetX != 0.0f || targetY != 0.0f;
}

void CTrackView::PauseFromMenu()
{
    // Read before OnPause, which may change paused_.
    const bool heldByMenu = paused_;
    menuHoldsPause_ = false;
    OnPause();
    // The open menu's pause is the person's now: Pause is offered no more.
    if (heldByMenu)
        TellRunState();
}

void CTrackView::ResetDevice()
{
    InitD3D(0);
    SetSunByTime();
}

void CTrackView::OnKeyDown(int key, int repeat, int flags)
{
    // Both modifiers are refreshed from the flags on every key press, so a release that went
    // unnoticed is put right by the next key.
    shiftHeld_ = (flags & vk::ShiftHeldFlag) != 0;
    ctrlHeld_ = (flags & vk::ControlHeldFlag) != 0;
    // The numpad minus gets a code of its own, which lets the switch and SetCameraMode tell it
    // from the other minus key.
    if (key == vk::Subtract && (flags & vk::NumpadFlag) != 0)
        key = vk::NumpadMinusCode;
    switch (key)
    {
    case vk::Shift:
        shiftHeld_ = true;
        break;
    case vk::Control:
        ctrlHeld_ = true;
        break;
    case vk::Space:
        if (followedTrain_ != nullptr)
        {
            followedTrain_->SoundHorn(GetSoundSlots());
        }
        else
        {
            // With no train to sound a horn, the space bar shifts the last clicked point by 1
            // along x.
            lastClicked_[0] += 1.0f;
            Redraw();
        }
        break;
    case vk::Prior:
    case vk::Next:
    case vk::Up:
    case vk::Down:
        SetCameraMode(key, flags, repeat);
        break;
    case vk::Left:
    case vk::Right:
        // Ctrl with an arrow slides the selected node along its link; without Ctrl or a selected
        // node the arrow goes to the camera.
        if (ctrlHeld_ && selectedNode_ != nullptr)
        {
            selectedNode_->SlideAlongLink(key == vk::Left);
            Invalidate();
        }
        else
        {
            SetCameraMode(key, flags, repeat);
        }
        break;
    case vk::Home:
        if (document_ != nullptr)
        {
            float x = 0, y = 0;
            document_->GetReferencePoint(x, y);
            SetViewCentre(x, y, 0.0f);
        }
        break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
        // Ctrl with a number key gives that cab control to the pointer.
        if (ctrlHeld_)
            SelectMouseCabControl(key);
        else
            SetCameraMode(key, 0, 0);
        break;
    case vk::Add:
    case vk::OemPlus:
    case vk::OemMinus:
    case vk::NumpadMinusCode:
        SetCameraMode(key, flags, repeat);
        break;
    case vk::Delete:
        ClearCell();
        break;
    case vk::Return:
        if (ctrlHeld_)
            ResetDevice();
        break;
    case 'F':
    case 'f':
        fKeyFlag_ = !fKeyFlag_;
        fKeyStamp_ = platform::CurrentClock().HighResolutionCounter();
        break;
    case 'T':
    case 't':
        // A note about the place the followed train has reached.
        if (followedTrain_ != nullptr)
            followedTrain_->GetMidPoint(lastClicked_[0], lastClicked_[1]);
        if (window_ != nullptr)
            window_->MarkToDo();
        break;
    case vk::Tab:
        SetFullScreen(!fullScreen_);
        break;
    case vk::Escape:
        if (fullScreen_)
            SetFullScreen(false);
        else
            Redraw();
        break;
    case 'S':
    case 's':
        StitchTerrainUnderTrain();
        break;
    case 'H':
    case 'h':
        if (followedTrain_ != nullptr)
        {
            ToggleHeadlight(*followedTrain_->GetHead());
            Invalidate();
        }
        break;
    case 'W':
    case 'w':
        if (followedTrain_ != nullptr && document_ != nullptr)
        {
            float x = 0, y = 0;
            followedTrain_->GetMidPoint(x, y);
            // The link under the middle of the followed train has its ends swapped; off the track
            // nothing is swapped.
            if (cLink* link = document_->FindLinkAt(x, y))
                link->SwapEnds();
            Invalidate();
        }
        break;
    case vk::Tilde:
    case vk::TildeKey:
        if (traceWindow_ != nullptr)
            traceWindow_->CloseWindow();
        break;
    default:
        Redraw();
        break;
    }
}

void CTrackView::StitchTerrainUnderTrain()
{
    if (followedTrain_ == nullptr || document_ == nullptr || options_.sKeyStitching == 0)
        return;
    float x = 0, y = 0;
    followedTrain_->GetMidPoint(x, y);
    cLink* link = document_->FindLinkAt(x, y);
    float along = 0.0f;
    float length = 0.0f;
    float height = 0.0f;
    // NearestPoint fills in the height and succeeds only within the tolerance. The terrain point
    // goes at the train's own x and y with the track's height, not at the curve point.
    if (link != nullptr && link->NearestPoint(x, y, along, length, &height, StitchUnderTrainTolerance))
        document_->AddTerrainPoint(x, y, height);
}

void CTrackView::ToggleHeadlight(CTrain& head)
{
    if (!device_)
        return;
    // The head's draw state decides the direction: any nonzero headlight value means it is lit and
    // gets switched off.
    if (head.GetDrawState().headlight != 0)
        SwitchOffHeadlight(*device_, head);
    else
        UpdateHeadlight(*device_, head, document_, renderOrigin_, true, false);
}

void CTrackView::SetFullScreen(bool on)
{
    fullScreen_ = on;
    if (window_ != nullptr)
        window_->ShowFullScreen(on);
}

void CTrackView::OnMove(int, int)
{
    // The new position is ignored; only the surface size is read, and without a surface the last
    // size is kept.
    if (platform::gfx::Surface* surface = window_ != nullptr ? window_->GetSurface() : nullptr)
        windowSize_ = {surface->Width(), surface->Height()};
}

void CTrackView::OnKeyUp(int key)
{
    if (key == vk::Control)
        ctrlHeld_ = false;
    if (key == vk::Shift)
        shiftHeld_ = false;
    // Releasing any key stops the steering, not just the one that started it.
    steeringActive_ = false;
}

void CTrackView::OnKeyboardLost()
{
    // Once the keyboard is lost, the key releases may go elsewhere, and a modifier left set would
    // turn later arrows and digits into Ctrl commands.
    ctrlHeld_ = false;
    shiftHeld_ = false;
}

void CTrackView::OnVScroll(int code)
{
    float y = focus_[1];
    // Codes 0 and 2 add 10 to y, 1 and 3 take 10 off: from y = 40, code 0 gives 50. Other codes
    // keep y but still recentre and redraw.
    if (code == 0 || code == 2)
        y += 10.0f;
    else if (code == 1 || code == 3)
        y -= 10.0f;
    SetViewCentre(focus_[0], y, 0.0f);
    Redraw();
}

void CTrackView::OnHScroll(int code)
{
    // Each row is the x and y step for the code used as its index, so the range check must come
    // before the lookup. Code 0 moves the focus from (50, 40) to (49, 41).
    static constexpr float Moves[4][2] = {{-1, 1}, {1, -1}, {-10, 20}, {10, -10}};
    if (code < 0 || code > 3)
        return;
    focus_[0] += Moves[code][0];
    focus_[1] += Moves[code][1];
    BringCameraOverFocus();
    Redraw();
}

AreaOperation CTrackView::MakeAreaDescriptor()
{
    // The leading :: picks the free function; the bare name would find this member, which takes no
    // argument.
    return ::MakeAreaDescriptor(selectedArea_);
}
