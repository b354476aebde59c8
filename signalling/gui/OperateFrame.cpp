#include "signalling/gui/OperateFrame.h"

#include "app/LayoutView.h"
#include "app/gui/ToolBarImages.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/gui/BalloonTip.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/gui/TrackViewCanvas.h"
#include "signalling/LeverFrame.h"
#include "signalling/TrainRegister.h"
#include "signalling/gui/LeverFrameCommands.h"
#include "signalling/gui/LeverStrip.h"
#include "signalling/gui/NewRegisterEntryDialog.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace
{

constexpr int RegisterWidth = 440;
// How often the folded window looks whether the pointer is over it.
constexpr int PointerWatchMilliseconds = 100;
// A locked lever's balloon shows this long unless a click closes it first.
constexpr int LockedTipMilliseconds = 2500;

// The register's own widths: 35 pixels for a time column, 70 for the train
// and line columns; what is left of the width goes to the scroll bar.
constexpr int TimeColumnWidth = 35;
constexpr int NameColumnWidth = 70;
constexpr int TimeColumns = cTrainRegister::Columns - 2;
constexpr int ScrollBarRoom = RegisterWidth - 2 * NameColumnWidth - TimeColumns * TimeColumnWidth;
// Room either side of a cell's text.
constexpr int CellTextMargin = 4;
// The rows each grid shows as the window opens, and at the least.
constexpr int OpenedRows = 4;
constexpr int LeastRows = 2;
// Round the buttons and the strip of levers.
constexpr int Border = 6;

// A time column shows "00:00" whole in the grid's font, which on most
// desktops is wider than the 35 pixels the register was drawn for.
int TimeColumnWidthFor(const wxGrid& grid)
{
    int width = 0;
    int height = 0;
    const wxFont font = grid.GetDefaultCellFont();
    grid.GetTextExtent("00:00", &width, &height, nullptr, nullptr, &font);
    return std::max(TimeColumnWidth, width + 2 * CellTextMargin);
}

// The height of a grid showing its headings and that many rows.
int RowsHeight(const wxGrid& grid, int rows)
{
    return grid.GetColLabelSize() + rows * grid.GetDefaultRowSize();
}

wxGrid* MakeRegisterGrid(wxWindow* parent)
{
    auto* grid = new wxGrid(parent, wxID_ANY);
    grid->CreateGrid(0, cTrainRegister::Columns, wxGrid::wxGridSelectRows);
    grid->EnableEditing(false);
    grid->HideRowLabels();
    grid->DisableDragRowSize();
    grid->SetColLabelSize(20);
    const int timeWidth = TimeColumnWidthFor(*grid);
    for (int column = 0; column < cTrainRegister::Columns; ++column)
    {
        grid->SetColLabelValue(column, cTrainRegister::Headings[column]);
        grid->SetColSize(column, timeWidth);
    }
    grid->SetColSize(cTrainRegister::Line, NameColumnWidth);
    grid->SetColSize(cTrainRegister::Train, NameColumnWidth);
    // Tall enough for the headings and the first rows, more as the window
    // grows.
    const int width = 2 * NameColumnWidth + TimeColumns * timeWidth + ScrollBarRoom;
    grid->SetInitialSize(wxSize(width, RowsHeight(*grid, OpenedRows)));
    return grid;
}

} // namespace

dOperateFrame::dOperateFrame(wxWindow* parent, cLeverFrame& frame, LayoutView* view)
    : wxFrame(parent, wxID_ANY, platform::ToWx(frame.GetName() + " - Register"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT),
      frame_(frame), view_(view)
{
    auto* panel = new wxPanel(this);
    tools_ = new wxToolBar(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_VERTICAL | wxTB_FLAT);
    tools_->SetToolBitmapSize(wxSize(ToolImageSize, ToolImageSize));
    const auto add = [this](int id, ToolGlyph glyph, const char* tip, wxItemKind kind = wxITEM_NORMAL)
    { tools_->AddTool(id, tip, DrawToolImage(glyph), DrawDisabledToolImage(glyph), kind, tip); };
    add(IdSignOn, ToolGlyph::Signal, "Sign on", wxITEM_CHECK);
    add(IdViewMode1, ToolGlyph::Eye, "View 1");
    add(IdViewMode2, ToolGlyph::Camera, "View 2");
    add(IdViewMode3, ToolGlyph::House, "View 3");
    add(IdNewEntry, ToolGlyph::Label, "New register entry");
    add(IdLabelTips, ToolGlyph::Marker, "Label tips", wxITEM_CHECK);
    tools_->Realize();
    tools_->Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { OnTool(event.GetId()); });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* properties = new wxButton(panel, wxID_ANY, "Frame...");
    auto* locking = new wxButton(panel, wxID_ANY, "Locking...");
    auto* script = new wxButton(panel, wxID_ANY, "Script...");
    buttons->Add(properties, 0, wxRIGHT, 4);
    buttons->Add(locking, 0, wxRIGHT, 4);
    buttons->Add(script);
    script->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadScript(); });
    properties->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditLeverFrameProperties(this, frame_, view_); });
    locking->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditLeverFrameLocking(this, frame_, view_); });

    strip_ = new cLeverStrip(panel, frame, CanvasOf(view));

    // The register is narrow enough to stand beside the levers the view
    // shows: the down line over the up line, the tool bar beside them.
    auto* registers = new wxBoxSizer(wxHORIZONTAL);
    registers->Add(tools_, 0, wxLEFT | wxRIGHT, 4);
    auto* lines = new wxBoxSizer(wxVERTICAL);
    const std::array<const char*, 2> titles{"Up", "Down"};
    for (int grid : {1, 0})
    {
        grids_[grid] = MakeRegisterGrid(panel);
        lines->Add(new wxStaticText(panel, wxID_ANY, titles[grid]), 0, wxBOTTOM, 2);
        lines->Add(grids_[grid], 1, wxEXPAND | wxBOTTOM, 4);
        grids_[grid]->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this, grid](wxGridEvent& event) { OnCellClick(event, grid); });
        grids_[grid]->Bind(wxEVT_GRID_CELL_LEFT_DCLICK,
                           [this, grid](wxGridEvent& event) { OnCellDoubleClick(event, grid); });
        grids_[grid]->Bind(wxEVT_GRID_CELL_RIGHT_CLICK,
                           [this, grid](wxGridEvent& event) { OnCellRightClick(event, grid); });
    }
    registers->Add(lines, 1, wxEXPAND | wxRIGHT, 4);

    layout_ = new wxBoxSizer(wxVERTICAL);
    layout_->Add(buttons, 0, wxALL, Border);
    layout_->Add(registers, 1, wxEXPAND);
    // The levers and instruments come last: a window too low for them
    // keeps its tool bar and register whole, and the levers are worked in
    // the view.
    layout_->Add(strip_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, Border);
    panel->SetSizer(layout_);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);
    // Opened with room for a few rows, the grids may be made lower later.
    for (wxGrid* grid : grids_)
        grid->SetMinSize(wxSize(grid->GetMinSize().x, RowsHeight(*grid, LeastRows)));
    // It folds down to its caption.
    SetMinSize(wxSize(GetSize().x, WindowShrink::FoldedHeight));
    panel->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        ShowStripWhereItFits();
        event.Skip();
    });

    Bind(wxEVT_CLOSE_WINDOW, &dOperateFrame::OnClose, this);
    Bind(wxEVT_ACTIVATE, &dOperateFrame::OnActivate, this);
    for (int id : {IdPassAtDanger, IdReverse})
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnInstruction(event.GetId()); }, id);
    panel->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        AutoShrink(false);
        event.Skip();
    });
    pointerWatch_.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (IsUnderPointer())
            AutoShrink(false);
    });
}

void dOperateFrame::OnTool(int id)
{
    switch (id)
    {
    case IdSignOn:
        frame_.SignOnOrOff();
        break;
    case IdViewMode1:
    case IdViewMode2:
    case IdViewMode3:
        if (view_ != nullptr)
            view_->OpenLeverFrame(&frame_, id == IdViewMode1 ? 1 : id == IdViewMode2 ? 2 : 3);
        break;
    case IdNewEntry:
        OnNewEntry();
        break;
    case IdLabelTips:
        if (cTrainRegister* book = frame_.GetRegister())
            book->SetLabelTips(!book->ShowsLabelTips());
        break;
    default:
        return;
    }
    ShowFrame();
    // The signalman goes on working in the view.
    if (id != IdLabelTips)
        GiveKeysToView();
}

void dOperateFrame::GiveKeysToView()
{
    wxWindow* view = CanvasOf(view_) != nullptr ? CanvasOf(view_) : GetParent();
    if (detached_ || view == nullptr)
        return;
    // Keys go to the active window: the view's own window must become it.
    if (auto* main = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(view)); main != nullptr && !main->IsActive())
        main->Raise();
    view->SetFocus();
}

bool dOperateFrame::IsUnderPointer() const
{
    return GetScreenRect().Contains(wxGetMousePosition());
}

void dOperateFrame::SetHeight(int height)
{
    if (height != GetSize().y)
    {
        const bool growing = height > GetSize().y;
        SetSize(GetSize().x, height);
        // Opened where it lay folded, low on the display, its foot would
        // go past the display's: it rises as far as it must.
        if (growing)
            platform::MoveOntoWorkArea(*this);
        Refresh();
    }
    FollowPointerWhileFolded(height);
}

void dOperateFrame::FollowPointerWhileFolded(int height)
{
    const bool folded = !detached_ && height <= WindowShrink::FoldedHeight;
    if (folded && !pointerWatch_.IsRunning())
        pointerWatch_.Start(PointerWatchMilliseconds);
    else if (!folded && pointerWatch_.IsRunning())
        pointerWatch_.Stop();
}

int dOperateFrame::StripHeight() const
{
    return strip_->GetMinSize().y + Border;
}

int dOperateFrame::LeastHeight() const
{
    const int decoration = GetSize().y - GetClientSize().y;
    const int shown = layout_->CalcMin().y;
    return decoration + shown - (strip_->IsShown() ? StripHeight() : 0);
}

int dOperateFrame::OpenedHeight() const
{
    return std::max(FocusedHeight, LeastHeight());
}

void dOperateFrame::ShowStripWhereItFits()
{
    const int room = GetClientSize().y;
    const int needed = layout_->CalcMin().y + (strip_->IsShown() ? 0 : StripHeight());
    const bool fits = room >= needed;
    if (strip_->IsShown() != fits)
        strip_->Show(fits);
}

void dOperateFrame::AutoShrink(bool leaving)
{
    if (!detached_)
        SetHeight(shrink_.NewHeight(leaving, GetSize().y));
}

// The window opens as it takes the keys and folds as it loses them. A click
// on the caption of the folded window makes it the active one; the caption
// is the window manager's, so the pointer never enters the window on the
// way: the pointer counts as at it. The window's own boxes take the keys for
// a while and give them back. Handing the keys back to the view after a
// click would fold the window under the pointer that clicked it: it stays
// open then, as while the pointer is at it, and folds once the pointer has
// been away from it long enough.
void dOperateFrame::OnActivate(wxActivateEvent& event)
{
    if (!detached_)
    {
        if (event.GetActive())
        {
            AutoShrink(false);
            SetHeight(shrink_.Open(GetSize().y, OpenedHeight()));
        }
        else if (!platform::ModalDialogOpen())
        {
            if (IsUnderPointer())
                AutoShrink(false);
            else
                SetHeight(shrink_.Fold(GetSize().y));
        }
    }
    event.Skip();
}

void dOperateFrame::Detach()
{
    detached_ = true;
    pointerWatch_.Stop();
    strip_->Detach();
    Hide();
}

void dOperateFrame::ShowFrame()
{
    if (detached_)
        return;
    SetTitle(platform::ToWx(frame_.GetName() + " - Register"));
    tools_->ToggleTool(IdSignOn, frame_.IsWorking());
    tools_->SetToolShortHelp(IdSignOn, frame_.IsWorking() ? "Sign off" : "Sign on");
    tools_->ToggleTool(IdLabelTips, frame_.ShowsLabelTips());
    FillGrid(0);
    FillGrid(1);
    strip_->Rearrange();
}

void dOperateFrame::FillGrid(int index)
{
    wxGrid& grid = *grids_[index];
    const cTrainRegister* book = frame_.GetRegister();
    const int rows = book != nullptr ? static_cast<int>(book->Rows(index).size()) : 0;
    grid.BeginBatch();
    if (grid.GetNumberRows() > rows)
        grid.DeleteRows(rows, grid.GetNumberRows() - rows);
    else if (grid.GetNumberRows() < rows)
        grid.AppendRows(rows - grid.GetNumberRows());
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < cTrainRegister::Columns; ++column)
            grid.SetCellValue(row, column, platform::ToWx(book->Rows(index)[row][column]));
    }
    grid.EndBatch();
    if (const int selected = book != nullptr ? book->SelectedRowIn(index) : -1; selected >= 0)
        grid.SelectRow(selected);
}

void dOperateFrame::ShowLocked(int x, int y, const std::string& title, const std::string& expression)
{
    // The point is the view's, where the lever was clicked; without a view
    // window the strip's own.
    wxWindow* over = CanvasOf(view_) != nullptr ? CanvasOf(view_) : strip_;
    const wxPoint at =
        x >= 0 && y >= 0 ? wxPoint(x, y) : wxPoint(over->GetSize().x / 2, over->GetSize().y / 2);
    platform::ShowBalloonTip(*over, at.x, at.y, title, expression, LockedTipMilliseconds);
}

// Bells ring while the signalman works in the view: the window, which floats
// over the view, opens without taking the keys from it.
void dOperateFrame::CallAttention()
{
    AutoShrink(false);
    if (IsIconized())
        Iconize(false);
}

void dOperateFrame::OnClose(wxCloseEvent&)
{
    if (detached_)
    {
        Destroy();
        return;
    }
    // Closing the window leaves the frame; the frame's window then goes.
    if (view_ != nullptr && view_->GetActiveLeverFrame() == &frame_)
        view_->OpenLeverFrame(nullptr, 0);
    else
        frame_.CloseOperating();
}

void dOperateFrame::OnCellClick(wxGridEvent& event, int grid)
{
    if (cTrainRegister* book = frame_.GetRegister())
        book->SelectRow(grid, event.GetRow());
    grids_[grid]->SelectRow(event.GetRow());
    grids_[1 - grid]->ClearSelection();
    GiveKeysToView();
}

void dOperateFrame::OnCellDoubleClick(wxGridEvent& event, int grid)
{
    const cTrainRegister* book = frame_.GetRegister();
    if (book != nullptr && event.GetCol() == cTrainRegister::AcceptedTime &&
        book->Cell(grid, event.GetRow(), cTrainRegister::AcceptedTime).empty())
    {
        const std::string train = book->Cell(grid, event.GetRow(), cTrainRegister::Train);
        if (platform::ShowMessage("Accept: " + train, platform::MessageButtons::YesNoCancel,
                                  platform::MessageIcon::Question) == platform::MessageAnswer::Yes)
            frame_.AcceptOffer(grid, event.GetRow());
    }
    GiveKeysToView();
}

std::unique_ptr<wxMenu> dOperateFrame::RowMenu(int grid, int row)
{
    const cTrainRegister* book = frame_.GetRegister();
    selectedTrain_ = book != nullptr ? book->Cell(grid, row, cTrainRegister::Train) : std::string();
    auto menu = std::make_unique<wxMenu>();
    menu->Append(IdPassAtDanger, "Instruct train to pass signal at danger");
    menu->Append(IdReverse, "Instruct train to reverse");
    return menu;
}

void dOperateFrame::OnCellRightClick(wxGridEvent& event, int grid)
{
    if (frame_.GetRegister() == nullptr)
        return;
    const std::unique_ptr<wxMenu> menu = RowMenu(grid, event.GetRow());
    // At the grid's left edge, level with the pointer. The menu hands its
    // command on before it returns; chosen or not, the signalman goes on
    // working in the view.
    wxGrid& clicked = *grids_[grid];
    clicked.PopupMenu(menu.get(), wxPoint(0, clicked.ScreenToClient(wxGetMousePosition()).y));
    GiveKeysToView();
}

void dOperateFrame::OnInstruction(int id)
{
    if (id == IdPassAtDanger)
        frame_.InstructPassAtDanger(selectedTrain_);
    else
        frame_.InstructReverse(selectedTrain_);
}

void dOperateFrame::OnLoadScript()
{
    platform::FileDialogRequest request;
    request.title = "Lever Frame Script";
    request.filter = "Scripts (*.txt)|*.txt|All files (*.*)|*.*";
    request.fileName = frame_.GetScriptFile();
    const std::optional<std::string> file = platform::CurrentHost().ChooseOpenFile(request);
    if (file && !frame_.LoadScript(*file))
        platform::ShowMessage("Can't read the script file " + platform::FileNameInText(*file) + ".",
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
}

void dOperateFrame::OnNewEntry()
{
    const bool wasRunning = view_ != nullptr && !view_->IsPaused();
    if (view_ != nullptr)
        view_->PauseSimulation();
    dNewRegisterEntry dialog(this);
    if (platform::RunModal(dialog) == wxID_OK)
        frame_.AddRegisterEntry(dialog.IsUp(), dialog.GetDescription());
    if (wasRunning)
        view_->RunSimulation();
}
