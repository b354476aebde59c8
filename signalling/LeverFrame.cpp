/*
 * Runs a lever frame: its levers and block instruments, the signal box it stands in, and the
 * window, train register and editors used to work it. A frame registers with the document as an
 * active feature, which is how FramesOf finds it, and can attach itself to the scenery item at its
 * position, whose model then supplies the camera views. OpenOperating provides the register and
 * the window, and CloseOperating drops both. The window and the locking editor come from makers
 * set from outside; without a maker none is opened.
 */
#include "signalling/LeverFrame.h"

#include "app/Cell.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "features/FeatureDrawer.h"
#include "library/LibraryEntry.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "script/Script.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "signalling/TrainRegister.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "trains/Train.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{

// A frame stands in the scenery item this near its position.
constexpr float SignalBoxDistance = 1.0f;
// Angles of signal box models are degrees, taken to radians with this.
constexpr double BoxDegree = 3.141 / 180.0;

// Signal box model parameters; a model with a "<signalbox>" section sets
// the first.
constexpr std::uint8_t SignalBoxParameter = 6;
constexpr std::uint8_t DefaultCameraHeadParameter = 140;
// "View1L", "View1W", "View1A"; views 2 and 3 follow in threes.
constexpr std::uint8_t FirstViewParameter = 147;

// In the order of cLeverFrame's models.
constexpr const char* ModelNames[] = {"LeverWhite", "LeverYellow",    "LeverRed",          "LeverBlue",
                                      "LeverBlack", "LeverRedLocked", "LeverFrameSegment", "BlockBell"};

// A static inside the function is built at the first call, so a maker can be set whatever the
// order of start-up. Until one is set, OpenOperating makes no window.
LeverFrameWindowMaker& WindowMaker()
{
    static LeverFrameWindowMaker maker;
    return maker;
}

LockingEditorMaker& EditorMaker()
{
    static LockingEditorMaker maker;
    return maker;
}

} // namespace

void SetLeverFrameWindowMaker(LeverFrameWindowMaker maker)
{
    WindowMaker() = std::move(maker);
}

void SetLockingEditorMaker(LockingEditorMaker maker)
{
    EditorMaker() = std::move(maker);
}

cLeverFrame::cLeverFrame(cTrackDoc* document, float x, float y) : cFeature(document)
{
    typeName_ = "LeverFrame";
    SetPosition(x, y);
    if (document_)
        document_->AddActiveFeature(this);
    for (int model = 0; model < ModelCount; ++model)
        models_[model] = cSceneryTypeTable::FindSceneryModel(ModelNames[model]);
}

// Takes whatever scenery item is found within reach; unlike FindSignalBox it does not ask whether
// the model is a signal box. When nothing is found, signalBox_ stays as it was.
void cLeverFrame::AttachToSignalBoxHere()
{
    if (!document_)
        return;
    float x = 0.0f;
    float y = 0.0f;
    GetPosition(x, y);
    const cCell* cell = document_->GetCell(x, y, false);
    cSceneryItem* item = cell ? cell->FindSceneryNear(x, y, false, SignalBoxDistance) : nullptr;
    if (!item)
        return;
    signalBox_ = item;
    item->AttachLeverFrame(this);
}

bool cLeverFrame::IsSignalBoxModel(cLibraryEntry* model)
{
    if (!model)
        return false;
    // The model is loaded on demand before the parameter is read. A model without the parameter
    // yields the default 0 and so is no signal box.
    if (!model->IsLoaded())
        model->LoadModelFile(false);
    return model->GetParam(SignalBoxParameter, 0.0f) != 0.0f;
}

cSceneryItem* cLeverFrame::FindSignalBox(cTrackDoc& document, float x, float y)
{
    const cCell* cell = document.GetCell(x, y, false);
    cSceneryItem* item = cell ? cell->FindSceneryNear(x, y, false, SignalBoxDistance) : nullptr;
    if (!item || !IsSignalBoxModel(item->GetModel(document.GetSceneryTypeTable())))
        return nullptr;
    return item;
}

void cLeverFrame::LeaveSignalBox()
{
    if (signalBox_)
        signalBox_->DetachFeature(this, false);
    signalBox_ = nullptr;
}

// Looks only at the first attached feature, so a frame behind some other feature is not found.
cLeverFrame* cLeverFrame::FrameInBox(const cSceneryItem& box)
{
    cFeature* first = box.GetFirstAttachedFeature();
    return first && first->IsType("leverframe") ? dynamic_cast<cLeverFrame*>(first) : nullptr;
}

void cLeverFrame::BuildGeometry(FeatureDrawer& drawer, int, cNode* node)
{
    drawer.Draw(*this, node);
}

cLibraryEntry* cLeverFrame::GetSignalBoxModel() const
{
    if (!signalBox_)
        return nullptr;
    // Asks without a type table first, and turns to the document's table only if that gives no
    // model.
    cLibraryEntry* model = signalBox_->GetModel(nullptr);
    if (!model && document_)
        model = signalBox_->GetModel(document_->GetSceneryTypeTable());
    if (model && !model->IsLoaded())
        model->LoadModelFile(false);
    return model;
}

double cLeverFrame::GetDefaultCameraHeading() const
{
    const cLibraryEntry* model = GetSignalBoxModel();
    return model ? model->GetParam(DefaultCameraHeadParameter, 0.0f) * BoxDegree : 0.0;
}

void cLeverFrame::GetCameraPreset(int mode, float& length, float& width, double& heading) const
{
    const cLibraryEntry* model = GetSignalBoxModel();
    if (!model)
        return;
    // A mode other than 2 or 3 takes view 1. Mode 2 gives first = 147 + 3 = 150, so length, width
    // and heading come from parameters 150, 151 and 152. Without a model the caller's values stay
    // as they were.
    const int view = mode == 2 || mode == 3 ? mode : 1;
    const auto first = static_cast<std::uint8_t>(FirstViewParameter + 3 * (view - 1));
    length = model->GetParam(first, 0.0f);
    width = model->GetParam(static_cast<std::uint8_t>(first + 1), 0.0f);
    heading = model->GetParam(static_cast<std::uint8_t>(first + 2), 0.0f) * BoxDegree;
}

cLeverFrame::~cLeverFrame()
{
    LayoutView* view = View();
    if (view != nullptr && view->GetActiveLeverFrame() == this)
        view->OpenLeverFrame(nullptr, 0);
    // The window and the locking editor were made with a reference to this frame, so they go while
    // its members still exist.
    window_.reset();
    lockingEditor_.reset();
    // The box's chain of frames runs through the frames' own next pointers:
    // this frame leaves it, and frees none of the frames behind it.
    LeaveSignalBox();
    SetNext(nullptr);
    ReleaseTrainBindings();
    // Signals must not be left pointing at a frame that is gone.
    for (cLever& lever : levers_)
    {
        // A signal that now belongs to another frame keeps that frame.
        if (lever.signal != nullptr && lever.signal->GetLeverFrame() == this)
            lever.signal->SetLeverFrame(nullptr);
    }
}

std::vector<cLeverFrame*> cLeverFrame::FramesOf(cTrackDoc& document)
{
    std::vector<cLeverFrame*> frames;
    for (cFeature* feature : document.GetActiveFeatureList())
    {
        if (auto* frame = dynamic_cast<cLeverFrame*>(feature))
            frames.push_back(frame);
    }
    return frames;
}

// Returns the node's first controlled signal or barrier, passing over uncontrolled ones, or null
// when there is none.
cSignal* cLeverFrame::WorkableSignalAt(const cNode* node)
{
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature != nullptr;
         feature = feature->GetNext())
    {
        if (!feature->IsType("signal") && !feature->IsType("barrier"))
            continue;
        auto* signal = dynamic_cast<cSignal*>(feature);
        if (signal != nullptr && signal->IsControlled())
            return signal;
    }
    return nullptr;
}

// A resolved panel's own name wins over the stored one, so a renamed panel is followed.
std::string cLeverFrame::GetPanelName() const
{
    return panel_ != nullptr ? panel_->GetName() : panelName_;
}

void cLeverFrame::SetPanelName(const std::string& name)
{
    // The name is kept even when no panel bears it yet; FindPanel looks it up again later.
    panelName_ = name;
    panel_ = nullptr;
    if (document_ == nullptr || name.empty())
        return;
    for (cPanel* panel = document_->GetFirstPanel(); panel != nullptr; panel = panel->GetNext())
    {
        if (panel->GetName() == name)
        {
            panel_ = panel;
            return;
        }
    }
}

std::string cLeverFrame::GetPanelOverlayBitmap() const
{
    const cPanel* panel = FindPanel();
    return panel != nullptr ? panel->GetOverlayBitmap() : std::string();
}

// A frame read before its layout's panels holds only the panel's name.
const cPanel* cLeverFrame::FindPanel() const
{
    // Being const, this does not keep what it finds: while panel_ is null, the list is searched at
    // each call.
    if (panel_ != nullptr || document_ == nullptr)
        return panel_;
    for (const cPanel* panel = document_->GetFirstPanel(); panel != nullptr; panel = panel->GetNext())
    {
        if (panel->GetName() == panelName_)
            return panel;
    }
    return nullptr;
}

// Returns the previous count; a negative count is taken as 0. Shrinking drops levers from the end,
// so fetch pointers from GetLever again after this call.
int cLeverFrame::SetLeverCount(int count)
{
    const int old = GetLeverCount();
    levers_.resize(static_cast<std::size_t>(std::max(count, 0)));
    return old;
}

cLever* cLeverFrame::GetLever(int index)
{
    return index >= 0 && index < GetLeverCount() ? &levers_[index] : nullptr;
}

int cLeverFrame::SetBlockCount(int count)
{
    const int old = GetBlockCount();
    blocks_.resize(static_cast<std::size_t>(std::max(count, 0)));
    return old;
}

cBlockInstrument* cLeverFrame::GetBlock(int index)
{
    return index >= 0 && index < GetBlockCount() ? &blocks_[index] : nullptr;
}

// Must run before a signal is deleted, since the destructor calls through lever.signal. The lever
// keeps its name and locking.
void cLeverFrame::ForgetFeature(cFeature* feature)
{
    for (cLever& lever : levers_)
    {
        if (lever.signal == feature)
            lever.signal = nullptr;
    }
}

LayoutView* cLeverFrame::View() const
{
    return document_ != nullptr ? document_->GetTrackView() : nullptr;
}

void cLeverFrame::RefreshWindow()
{
    if (window_)
        window_->Refresh();
}

void cLeverFrame::OpenOperating(LayoutView* view)
{
    // An existing register is kept, so opening again loses no rows. It has to be there before
    // trains are recorded, because AddRegisterEntry does nothing without one.
    if (!register_)
        register_ = std::make_unique<cTrainRegister>();
    if (!window_ && WindowMaker())
        window_ = WindowMaker()(*this, view);
    placeWindow_ = window_ != nullptr;
    SetWorking(IsWorking(), true);
    RecordStandingTrains();
    RefreshWindow();
}

// The register goes with its rows, and the next OpenOperating starts a new one.
void cLeverFrame::CloseOperating()
{
    window_.reset();
    register_.reset();
    SetWorking(false, false);
}

void cLeverFrame::SignOnOrOff()
{
    SetWorking(!IsWorking(), true);
    if (register_)
    {
        const int row = register_->AppendRow(1, "");
        // IsWorking is asked again after the switch, so the row names the new state. The time of
        // signing goes into the column otherwise used for asking line clear.
        register_->SetCell(1, row, cTrainRegister::Line, IsWorking() ? "Sign on" : "Sign off");
        register_->SetCell(1, row, cTrainRegister::AskedLineClearTime, ClockText());
    }
    RefreshWindow();
}

void cLeverFrame::AddRegisterEntry(bool up, const std::string& description)
{
    if (!register_)
        return;
    register_->AppendRow(up ? 0 : 1, description);
    RefreshWindow();
}

// An offer is accepted once: a filled time cell makes a second call return false and keep the
// first time. With 3 rows, rows 0 to 2 can be accepted and row 3 is refused.
bool cLeverFrame::AcceptOffer(int grid, int row)
{
    if (!register_ || row < 0 || static_cast<std::size_t>(row) >= register_->Rows(grid).size() ||
        !register_->Cell(grid, row, cTrainRegister::AcceptedTime).empty())
        return false;
    register_->SetCell(grid, row, cTrainRegister::AcceptedTime, ClockText());
    RefreshWindow();
    return true;
}

CTrain* cLeverFrame::TrainToInstruct(const std::string& route) const
{
    // Every vehicle without a route of its own would answer to an empty one.
    return document_ != nullptr && !route.empty() ? document_->FindTrainByRoute(route) : nullptr;
}

void cLeverFrame::InstructPassAtDanger(const std::string& route)
{
    CTrain* train = TrainToInstruct(route);
    if (train == nullptr)
        return;
    float x = 0.0f;
    float y = 0.0f;
    train->GetTargetPoint(x, y);
    // document_ needs no check here, as TrainToInstruct gives no train without a document. The
    // first signal on the node found near the train's target point is the one passed; with no node
    // or signal the instruction has no effect.
    cNode* node = document_->FindNearestNode(x, y, 2.0f);
    for (cFeature* feature = node != nullptr ? node->GetFirstFeature() : nullptr; feature != nullptr;
         feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
        {
            train->PassSignalAtDanger(feature);
            return;
        }
    }
}

void cLeverFrame::InstructReverse(const std::string& route)
{
    CTrain* train = TrainToInstruct(route);
    if (train == nullptr)
        return;
    if (train->IsStopped())
        train->RequestReverse();
    else
        platform::ShowMessage("Train is not stationary");
}

void cLeverFrame::AutoShrinkWindow()
{
    if (window_)
        window_->AutoShrink(true);
}

bool cLeverFrame::ShowsLabelTips() const
{
    return register_ != nullptr && register_->ShowsLabelTips();
}

std::string cLeverFrame::ClockText() const
{
    // Without a document the zeros stand and the text is 00:00; hour 7 and minute 5 give 07:05.
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    if (document_ != nullptr)
        document_->GetClock(hour, minute);
    return platform::Format("%02d:%02d", hour, minute);
}

void cLeverFrame::EditLocking(LayoutView* view)
{
    // The editor is made once and kept, so later calls reopen the same one.
    if (!lockingEditor_ && EditorMaker())
        lockingEditor_ = EditorMaker()(*this, view);
    if (lockingEditor_)
        lockingEditor_->Open();
}

void cLeverFrame::EditScript()
{
    OpenScriptEditor(scriptEditor_, {.leverFrame = this}, scriptFile_);
}

bool cLeverFrame::LoadScript(const std::string& file)
{
    // Binary mode hands the line ends to the script as the file has them. If the file does not
    // open, the present script and scriptFile_ stay in place.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    // From here the old script is gone. The new one is given its document before its text is
    // loaded.
    script_ = std::make_unique<cScript>(name_);
    script_->SetDocument(document_);
    scriptFile_ = file;
    script_->Load(text.str());
    return true;
}
