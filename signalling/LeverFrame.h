#pragma once

#include "features/Feature.h"
#include "script/ScriptEditorWindow.h"
#include "signalling/BlockInstrument.h"
#include "signalling/Lever.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class cLibraryEntry;
class cPanel;
class cSceneryItem;
class cScript;
class cSignal;
class cTrainRegister;
class LeverFrameWindow;
class LockingEditorWindow;
class xDirectX;

// The lever frame of a signal box: a row of numbered levers that work
// signals, crossing barriers and points, locked against each other; the
// box's block sections; the panel that serves as its diagram; and a script.
// It stands in no node's chain: the document's active-feature list owns it.
//
// While signed on ("working") the frame works its signals and points: their
// levers decide them, and trains are offered to and accepted by the
// signalman. Working state, lever positions and line clear are not stored.
class cLeverFrame : public cFeature
{
public:
    cLeverFrame(cTrackDoc* document, float x, float y);
    ~cLeverFrame() override;

    // The lever frames of the layout, in the order it keeps them.
    static std::vector<cLeverFrame*> FramesOf(cTrackDoc& document);
    // The controlled signal or crossing barrier at the node, which a lever
    // can work; none when it has none.
    static cSignal* WorkableSignalAt(const cNode* node);
    // Whether a library model is a signal box, which can hold a frame.
    static bool IsSignalBoxModel(cLibraryEntry* model);
    // The signal box item within 1 of (x, y); none where the item there is
    // not a signal box or none stands.
    static cSceneryItem* FindSignalBox(cTrackDoc& document, float x, float y);
    // The frame standing in the box, which "Edit Lever Frame" edits; none
    // while the box has none.
    static cLeverFrame* FrameInBox(const cSceneryItem& box);

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetSignalPrefix() const { return signalPrefix_; }
    void SetSignalPrefix(const std::string& prefix) { signalPrefix_ = prefix; }
    const std::string& GetScriptFile() const { return scriptFile_; }
    void SetScriptFile(const std::string& file) { scriptFile_ = file; }
    bool IsNotBlockPost() const { return notBlockPost_ != 0; }
    void SetNotBlockPost(bool notBlockPost) { notBlockPost_ = notBlockPost ? 1 : 0; }

    // The signal box item the frame stands in; not owned, none when no item
    // was found where the frame stands.
    cSceneryItem* GetSignalBox() const { return signalBox_; }
    void SetSignalBox(cSceneryItem* item) { signalBox_ = item; }
    // Takes the first scenery item within 1 of the frame's position as its
    // signal box and stands in it; nothing when there is none.
    void AttachToSignalBoxHere();
    // Steps out of its signal box, which can then take a new frame.
    void LeaveSignalBox();
    // The library model of the signal box, read from its file on first use;
    // none without a box or when the library lacks the model.
    cLibraryEntry* GetSignalBoxModel() const;
    // Where the camera looks out of the box by default, in radians; 0
    // without a box model.
    double GetDefaultCameraHeading() const;
    // The camera place of view mode 1, 2 or 3 (any other mode is 1) in the
    // box: its "L" and "W" offsets and the heading in radians. Without a box
    // model the values are left as they were.
    void GetCameraPreset(int mode, float& length, float& width, double& heading) const;

    // The panel that serves as the box's diagram; not owned.
    cPanel* GetPanel() const { return panel_; }
    // The panel's name, or the stored name of a panel the layout lacks.
    std::string GetPanelName() const;
    // Takes the first panel of the document whose name is `name` exactly;
    // with none, keeps the name so that a save gives it back.
    void SetPanelName(const std::string& name);
    // The panel's overlay bitmap; empty without a panel.
    std::string GetPanelOverlayBitmap() const;

    // Levers and block sections; lever number n is index n - 1.
    int GetLeverCount() const { return static_cast<int>(levers_.size()); }
    // Keeps the first levers; new ones are spare and normal. Answers the old
    // count.
    int SetLeverCount(int count);
    const std::vector<cLever>& GetLevers() const { return levers_; }
    cLever* GetLever(int index);
    int GetBlockCount() const { return static_cast<int>(blocks_.size()); }
    int SetBlockCount(int count);
    const std::vector<cBlockInstrument>& GetBlocks() const { return blocks_; }
    cBlockInstrument* GetBlock(int index);
    // A signal is going away: every lever that works it is unbound.
    void ForgetFeature(cFeature* feature);

    // Interlocking. See LeverFrameLocking.cpp.
    //
    // Whether the frame works its signals and points (signed on).
    bool IsWorking() const { return working_ != 0; }
    bool IsWorkedByUser() const { return IsWorking(); }
    // Signing on takes each lever's position from what its signal and points
    // show; while working, levers keep their positions and points are set to
    // them again; signing off hands signals back and returns points to normal
    // once they are free. With `bind` the frame becomes its signals' frame.
    void SetWorking(bool working, bool bind);
    // The locking expression the lever's next move is tested against.
    const std::string& GetGoverningLocking(int index) const;
    // True when the lever may not move now; always for an index outside the
    // levers.
    bool IsLocked(int index) const;
    // A left click in the view while the frame is shown; 1 when a lever or
    // instrument was hit.
    int OnClick(int screenX, int screenY);
    // The signalman pulls or puts back the lever: a locked lever beeps and
    // says what locks it (beside the screen point); otherwise it moves, at
    // once while the simulation is paused.
    void PullLever(int index, int screenX = -1, int screenY = -1);
    // The signalman asks line clear of the section's instrument.
    void WorkInstrument(int index);
    // Moving levers travel, and act as they pass half way.
    void Tick(LayoutView* view, float elapsedSeconds) override;
    // The frame in its signal box: lamp, levers with their number plates,
    // block instruments with their name plates, and the box's diagram,
    // drawn by the drawing layer (signalling/draw/LeverFrameDrawing.cpp).
    void BuildGeometry(FeatureDrawer& drawer, int pass, cNode* node) override;
    void RenderLeverFrame(LayoutView& view, xDirectX& device);
    // The device light lighting the frame; 0 while it has none.
    int GetLamp() const { return lamp_; }
    // Sets the lever and acts on its signal, points and block instruments;
    // only while working.
    void ApplyLever(int index, int state);
    // Binds a lever and signs the frame on.
    void AssignLever(int index, const std::string& name, cSignal* signal, cNode* points);
    // "Clear assignment": the lever works nothing and has no texts.
    void ClearLever(int index);
    // Lever number (from 1) and name of the first lever whose handle was
    // drawn within 20 pixels; else 1000 + index and name of such an
    // instrument; else 0.
    int HitTest(int screenX, int screenY, std::string& text) const;

    // Block working and the train register. See LeverFrameBlocks.cpp.
    //
    // Tests that the section's track is free and sets its line clear from
    // that; 1 when both ends of the section were found.
    int CheckBlockLine(int& clear, int index);
    // A signal offers the train toward `next` (negative minute) or asks
    // whether the offer of that minute was accepted (1 when it was).
    int OfferTrain(cSignal* next, CTrain* train, cSignal* calling, int offerMinute);
    // Line clear asked for, and given when `accepted`, in the register row of
    // `train` (a negative row: found or appended by the text).
    void RecordLineClear(const std::string& trainText, int direction, bool accepted, int row, std::string lineName,
                         CTrain* train);
    // The train passed a signal into a section: the frame's own signal into
    // the section ahead (`ahead`), or `calling` toward the box.
    void RecordTrainEntering(CTrain* train, cSignal* calling, bool ahead);
    // The train left the section it entered.
    void RegisterTrainTime(CTrain* train, bool ahead);
    // Every train of the layout bound to this frame's register forgets it:
    // the frame is leaving the layout.
    void ReleaseTrainBindings();
    // Rings the bell of the first section of that direction.
    void RingBlockBell(int direction, const std::string& code);
    // The last bell rung, as "direction:code"; empty before the first.
    const std::string& GetLastBell() const { return lastBell_; }

    // Operating. While open the frame keeps a train register and, when the
    // program made one, a window showing it.
    void OpenOperating(LayoutView* view);
    void CloseOperating();
    bool IsOperating() const { return register_ != nullptr; }
    cTrainRegister* GetRegister() const { return register_.get(); }
    LeverFrameWindow* GetWindow() const { return window_.get(); }
    bool ShowsLabelTips() const;
    // The pointer moved over the view: an open operating window may fold
    // away.
    void AutoShrinkWindow();
    // Redraws the operating window, when it is open.
    void RefreshWindow();
    // The signalman signs the box on or off; the register notes it.
    void SignOnOrOff();
    // A line of the signalman's own in the register of that direction.
    void AddRegisterEntry(bool up, const std::string& description);
    // The signalman accepts the offer of the row: its "Acc." cell gets the
    // time. False when it was accepted already or there is no such row.
    bool AcceptOffer(int grid, int row);
    // Instructions to the train whose route is `route`: to pass the signal
    // it stands at while at danger, and to reverse (only when it stands).
    // Nothing for a train, stop target or signal that is not there, nor for
    // an empty route: a row that names no train instructs none.
    void InstructPassAtDanger(const std::string& route);
    void InstructReverse(const std::string& route);
    // "hh:mm" of the layout's clock.
    std::string ClockText() const;

    // The frame's script: its lever event runs as levers are applied.
    // Loading replaces the script by one read from the file; false when
    // the file cannot be read.
    bool LoadScript(const std::string& file);
    // Opens the frame's script editor on the name of its script file.
    void EditScript();
    void CloseScriptEditor() { scriptEditor_.reset(); }
    cScript* GetScript() const { return script_.get(); }

    // Editing. See LeverFrameEditing.cpp.
    //
    // Opens the frame's locking editor, made the first time.
    void EditLocking(LayoutView* view);
    LockingEditorWindow* GetLockingEditor() const { return lockingEditor_.get(); }
    // A lever's texts as the locking editor shows them.
    struct LeverTexts
    {
        std::string name;
        std::string flags;
        std::string normalToReverse;
        std::string reverseToNormal;
    };
    // The texts of each lever in use; spare levers show none.
    std::vector<LeverTexts> GetLockingTable() const;
    // The locking editor's Apply: the first panel named `panelName` exactly
    // becomes the diagram (an unknown name keeps the frame's panel); each
    // row gives the texts of the lever of its place, bound or not.
    void ApplyLockingEdits(const std::string& panelName, bool notBlockPost, const std::vector<LeverTexts>& rows);
    // A block section as the block sections dialog shows it.
    struct BlockRow
    {
        bool instrument = true;
        std::string position;
        std::string up;
        std::string name;
        std::string from;
        std::string to;
    };
    std::vector<BlockRow> GetBlockTable() const;
    // One section per row, whatever numbers the rows show; numbers that do
    // not read give 0. Line clear and the other running values of the
    // sections kept stay as they were.
    void ApplyBlockTable(const std::vector<BlockRow>& rows);

    // The frame record of the layout file.
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;

private:
    const cPanel* FindPanel() const;
    void ReadLever(platform::Archive& archive, cLever& lever, int version);
    void WriteLever(platform::Archive& archive, const cLever& lever) const;
    void ReadBlock(platform::Archive& archive, cBlockInstrument& block, int version);
    // The direction and line name of the section without an instrument that
    // ends at the calling signal; -1 and empty when none does.
    std::pair<int, std::string> SectionAtSignal(const cSignal& calling) const;
    void RecordStandingTrains();
    // The train a register row's route names; none for an empty one.
    CTrain* TrainToInstruct(const std::string& route) const;
    // The pull ("NR") or put-back ("RN") sound of a lever.
    void PlayLeverSound(bool pulled);
    LayoutView* View() const;
    void SwitchLampOff(xDirectX& device);
    void PlaceLamp(xDirectX& device, const std::array<float, 3>& origin, double angle, float boxHeight);
    // The lever's model and whether what it works shows it pulled.
    cLibraryEntry* LeverModel(const cLever& lever, bool& pulled) const;
    void DrawLevers(LayoutView& view, xDirectX& device, const cLibraryEntry& box);
    // Draws the block instruments and records where they are clicked; adds
    // where the top of each face shows to `faceTops`.
    void DrawBlockShelf(LayoutView& view, xDirectX& device, const cLibraryEntry& box,
                        std::vector<std::array<int, 2>>& faceTops);

    std::int32_t working_ = 0;
    cPanel* panel_ = nullptr;
    cSceneryItem* signalBox_ = nullptr;
    std::string name_;
    std::string signalPrefix_;
    std::vector<cLever> levers_;
    std::vector<cBlockInstrument> blocks_;
    std::int32_t leverSoundSlot_ = -1;
    std::int32_t notBlockPost_ = 0;
    std::unique_ptr<cScript> script_;
    std::string scriptFile_;
    std::unique_ptr<ScriptEditorWindow> scriptEditor_;
    std::string panelName_;
    std::unique_ptr<cTrainRegister> register_;
    std::unique_ptr<LeverFrameWindow> window_;
    // The view has just gone into the box: once the levers are drawn, the
    // window is told where they show.
    bool placeWindow_ = false;
    std::unique_ptr<LockingEditorWindow> lockingEditor_;
    std::string lastBell_;
    std::int32_t lamp_ = 0;
    // The models the frame is drawn with, found by name when it is made.
    enum Model
    {
        LeverWhite,
        LeverYellow,
        LeverRed,
        LeverBlue,
        LeverBlack,
        LeverRedLocked,
        LeverFrameSegment,
        BlockBell,
        ModelCount
    };
    std::array<cLibraryEntry*, ModelCount> models_{};
};
