#include "trains/gui/StockLibraryDialog.h"

#include "app/LayoutGlobals.h"
#include "common/TextureFile.h"
#include "library/LibraryIndex.h"
#include "library/LibraryNode.h"
#include "library/gui/PickPreview.h"
#include "platform/core/Paths.h"
#include "platform/gui/GlCanvasSurface.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"
#include "render/TrackView.h"
#include "trains/CadetStockList.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/glcanvas.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <filesystem>

namespace
{

constexpr int TimerId = 101;
constexpr int NarrowestFullPane = 450;
constexpr int FullPaneWidth = 300;
constexpr int LowestLayoutHeight = 100;
constexpr int IdCadetList = 1094;
constexpr int CadetPictureSize = 128;
// The description takes up to this many lines above the pane; the pane
// starts below it and the credit.
constexpr int DescriptionLines = 3;
constexpr int TextTop = 10;
// A row of pictures with their names.
constexpr int CadetListHeight = 170;

// The picture as the list shows it: CadetPictureSize square; none when the
// file is not a picture.
std::optional<wxBitmap> CadetPicture(const std::filesystem::path& file)
{
    const std::optional<platform::gfx::Image> picture = ReadTextureFile(file.string());
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return std::nullopt;
    wxImage image(picture->width, picture->height, false);
    unsigned char* rgb = image.GetData();
    for (const std::uint32_t pixel : picture->pixels)
    {
        *rgb++ = static_cast<unsigned char>(pixel >> 16);
        *rgb++ = static_cast<unsigned char>(pixel >> 8);
        *rgb++ = static_cast<unsigned char>(pixel);
    }
    image.Rescale(CadetPictureSize, CadetPictureSize, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

// A folder's text: its path after the last "\" when one stands after the
// first character, else the whole path.
wxString FolderText(const std::string& path)
{
    const std::size_t slash = path.rfind('\\');
    return platform::ToWx(slash != std::string::npos && slash > 0 ? path.substr(slash + 1) : path);
}

// The folder, its sub-folders below it, its further siblings beside it, and
// then the names of its models that are not hidden.
void FillFolder(wxTreeCtrl& tree, const wxTreeItemId& parent, const cLibraryNode* node)
{
    for (; node != nullptr; node = node->GetNextSibling())
    {
        const wxTreeItemId item = tree.AppendItem(parent, FolderText(node->GetPath()));
        FillFolder(tree, item, node->GetFirstChild());
        for (const cLibraryEntry* entry = node->GetFirstEntry(); entry != nullptr; entry = entry->GetNextInFolder())
        {
            if (entry->hidden == 0)
                tree.AppendItem(item, platform::ToWx(entry->GetName()));
        }
        tree.SortChildren(item);
    }
}

// The text broken between words into lines no wider than `width` in the
// window's font, at most `maxLines` of them; a word too long for a line,
// and the last line when the text goes on, end in "...".
std::vector<wxString> FitLines(const wxWindow& window, const wxString& text, int width, int maxLines)
{
    wxMemoryDC dc;
    dc.SetFont(window.GetFont());
    const auto fits = [&dc, width](const wxString& line) { return dc.GetTextExtent(line).x <= width; };
    std::vector<wxString> lines;
    wxString line;
    wxStringTokenizer words(text, " \t\r\n", wxTOKEN_STRTOK);
    while (words.HasMoreTokens())
    {
        const wxString word = words.GetNextToken();
        if (!line.empty() && !fits(line + ' ' + word))
        {
            if (static_cast<int>(lines.size()) + 1 == maxLines)
            {
                line += ' ' + word + ' ' + words.GetString();
                break;
            }
            lines.push_back(line);
            line.clear();
        }
        line += line.empty() ? word : ' ' + word;
    }
    if (!line.empty())
        lines.push_back(line);
    for (wxString& each : lines)
        each = wxControl::Ellipsize(each, dc, wxELLIPSIZE_END, width, wxELLIPSIZE_FLAGS_NONE);
    return lines;
}

} // namespace

dStockBase::dStockBase(wxWindow* parent, LibraryKind kind, CTrackView* parentView, long style)
    : dPickDialog(parent, kind == LibraryKind::Scenery ? "Scenery Library" : "Rolling Stock Library", parentView,
                  style),
      kind_(kind), timer_(this, TimerId)
{
    GetModelState().Reset();
    GetModelState().level2 = 0;
    CreateControls(false);
    wxBitmap picture;
    const std::filesystem::path pictureFile = platform::ProgramFolder() / "Bitmaps" / "Linear Scenery Item.bmp";
    if (std::filesystem::is_regular_file(pictureFile))
        picture.LoadFile(platform::PathToWx(pictureFile.string()), wxBITMAP_TYPE_BMP);
    linearPicture_ = new wxStaticBitmap(this, IdLinearPicture, picture, wxPoint(0, 0), wxSize(131, 19));
    FillTree();
    linearPicture_->Hide();
    CreatePane(wxPoint(180, 50), wxSize(320, 250));

    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { Choose(ItemText(event)); }, IdTree);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             const wxSize client = GetClientSize();
             LayOut(client.x, client.y);
             event.Skip();
         });
    // The pane is drawn on every tick, independently of the view's frames.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RenderPreview(); }, TimerId);
    timer_.Start(TimerPeriod);
    // The stock list is read the first time the window shows in the reduced
    // edition; the edition may change while the window is kept.
    Bind(wxEVT_SHOW,
         [this](wxShowEvent& event)
         {
             if (event.IsShown() && CadetMode && kind_ == LibraryKind::Stock && cadetList_ == nullptr)
                 LoadCadetStockList();
             const wxSize client = GetClientSize();
             LayOut(client.x, client.y);
             if (event.IsShown())
                 MeasureTreeRows();
             event.Skip();
         });
    SetClientSize(520, 320);
    const wxSize client = GetClientSize();
    LayOut(client.x, client.y);
}

void dStockBase::LoadCadetStockList()
{
    cadetModels_.clear();
    if (cadetList_ == nullptr)
    {
        cadetList_ = new wxListCtrl(this, IdCadetList, wxDefaultPosition, wxDefaultSize,
                                    wxLC_ICON | wxLC_SINGLE_SEL);
        cadetList_->Bind(wxEVT_LIST_ITEM_SELECTED,
                         [this](wxListEvent& event)
                         {
                             const auto index = static_cast<std::size_t>(event.GetIndex());
                             if (index < cadetModels_.size())
                                 OnCadetItemChosen(cadetModels_[index]);
                         });
    }
    cadetList_->DeleteAllItems();
    auto* pictures = new wxImageList(CadetPictureSize, CadetPictureSize, true, 8);
    cadetList_->AssignImageList(pictures, wxIMAGE_LIST_NORMAL);
    const std::optional<std::filesystem::path> list = CadetStockListPath();
    const std::vector<CadetStockItem> items = list ? ReadCadetStockList(*list) : std::vector<CadetStockItem>{};
    for (const CadetStockItem& item : items)
    {
        int image = -1;
        if (item.picture)
        {
            if (const std::optional<wxBitmap> picture = CadetPicture(*item.picture))
                image = pictures->Add(*picture);
        }
        cadetList_->InsertItem(static_cast<long>(cadetModels_.size()), platform::ToWx(item.name), image);
        cadetModels_.push_back(item.model);
    }
    const wxSize client = GetClientSize();
    LayOut(client.x, client.y);
}

void dStockBase::FillTree()
{
    wxTreeCtrl& tree = *GetTree();
    const cLibraryNode* root = LibraryIndexOf(kind_).GetRoot();
    // The models lying in the root folders themselves are not shown.
    if (root != nullptr)
        FillFolder(tree, tree.GetRootItem(), root->GetFirstChild());
    tree.SortChildren(tree.GetRootItem());
}

void dStockBase::MeasureTreeRows()
{
    // The tree steps down by the height of the rows it has measured so far,
    // and measures a row only as it draws it: drawn unmeasured, its first
    // rows overlap. Working out its best size measures them all.
    wxTreeCtrl& tree = *GetTree();
    tree.InvalidateBestSize();
    tree.GetBestSize();
    tree.Refresh();
}

void dStockBase::LayOut(int width, int height)
{
    // The modal window's "OK" takes a row of its own below.
    wxWindow* ok = FindWindow(wxID_OK);
    if (ok != nullptr)
        ok->Move(width - 90, height - 30);
    height = std::max(height - (ok != nullptr ? 30 : 0), LowestLayoutHeight);
    const int paneWidth = width >= NarrowestFullPane ? FullPaneWidth : width * 2 / 3;
    const int paneLeft = width - paneWidth - 10;
    const bool cadet = CadetMode && cadetList_ != nullptr;
    // The description in full over the pane's width where it fits in a few
    // lines; the credit on the line below it; both 20 pixels a line, or the
    // font's height where that is more.
    const std::vector<wxString> lines =
        FitLines(*upperText_, platform::ToWx(description), paneWidth, DescriptionLines);
    const int rows = std::max(static_cast<int>(lines.size()), 1);
    const int pitch = std::max(20, upperText_->GetCharHeight() + 2);
    const int creditTop = TextTop + rows * pitch;
    const int paneTop = creditTop + pitch;
    // The reduced edition's pictures take a row the window's width below
    // the pane; the tree stands beside it.
    if (platform::GlCanvasSurface* pane = GetPane())
    {
        if (cadet)
            pane->Canvas()->SetSize(5, 5, width - 10, std::max(height - 190, 1));
        else
            pane->Canvas()->SetSize(paneLeft, paneTop, paneWidth, std::max(height - paneTop - 20, 1));
    }
    GetTree()->SetSize(10, 10, width - paneWidth - 30, height - 30);
    GetTree()->Show(!cadet);
    if (cadetList_ != nullptr)
    {
        cadetList_->SetSize(5, height - 180, width - 10, CadetListHeight);
        cadetList_->Show(cadet);
    }
    if (cPickPreview* preview = GetPreview())
        preview->ScheduleReset();
    // The texts stand above the pane, the picture beside the credit.
    wxString shown;
    for (const wxString& line : lines)
        shown += (shown.empty() ? "" : "\n") + line;
    upperText_->SetLabelText(shown);
    upperText_->SetSize(paneLeft, TextTop, paneWidth, rows * pitch - 2);
    lowerText_->SetSize(paneLeft, creditTop, std::max(0, paneWidth - 135), pitch - 2);
    linearPicture_->Move(paneLeft + paneWidth - 131, creditTop - 1);
}

void dStockBase::Choose(const std::string& name)
{
    currentName = name;
    ShowSelection();
    Refresh();
}

void dStockBase::ShowSelection()
{
    cLibraryEntry* entry = LibraryIndexOf(kind_).FindModel(currentName);
    linearPicture_->Hide();
    description.clear();
    credit.clear();
    SetTexts(description, credit);
    if (entry != nullptr)
    {
        if (!entry->IsLoaded())
            entry->LoadModelFile(false);
        description = entry->GetDescription();
        credit = entry->GetCredit();
        SetTexts(description, credit);
        if (entry->isLinear != 0)
            linearPicture_->Show();
    }
    // The description's lines decide where the credit and the pane stand.
    const wxSize client = GetClientSize();
    LayOut(client.x, client.y);
}

void dStockBase::DrawPreview(cPickPreview&)
{
    angle += TurnPerRender;
    if (cLibraryEntry* entry = LibraryIndexOf(kind_).FindModel(currentName))
        DrawStockPreview(*entry, angle, GetModelState());
}

dStock::dStock(wxWindow* parent, LibraryKind kind, CTrackView* parentView)
    : dStockBase(parent, kind, parentView, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& event) { OnBeginDrag(ItemText(event)); }, IdTree);
    // Closing only hides the window; the view keeps it for the next time.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent& event)
         {
             if (!event.CanVeto())
             {
                 event.Skip();
                 return;
             }
             DeletePreview();
             Hide();
         });
}

dStock::~dStock()
{
    if (CTrackView* view = GetParentView(); view != nullptr && view->GetLibraryWindow(GetKind()) == this)
        view->SetLibraryWindow(GetKind(), nullptr);
}

void dStock::Dismiss()
{
    DeletePreview();
    Destroy();
}

void dStock::OnCadetItemChosen(const std::string& model)
{
    Choose(model);
    StartWaitingForPlacement();
}

void dStock::OnBeginDrag(const std::string& name)
{
    Choose(name);
    // The view's release ends the drag and places the model; a drop
    // anywhere else leaves nothing pending.
    StartWaitingForPlacement();
    wxTextDataObject data(platform::ToWx(name));
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_CopyOnly);
    StopWaitingForPlacement();
}

dStockModal::dStockModal(wxWindow* parent, LibraryKind kind, CTrackView* parentView)
    : dStockBase(parent, kind, parentView, wxDEFAULT_DIALOG_STYLE)
{
    new wxButton(this, wxID_OK, "OK", wxDefaultPosition, wxSize(80, -1));
    SetClientSize(520, 350);
    const wxSize client = GetClientSize();
    LayOut(client.x, client.y);
}

dStock& ShowLibraryWindow(wxWindow* parent, CTrackView& view, LibraryKind kind)
{
    auto* window = dynamic_cast<dStock*>(view.GetLibraryWindow(kind));
    if (window == nullptr)
    {
        window = new dStock(parent, kind, &view);
        view.SetLibraryWindow(kind, window);
    }
    platform::FitToDisplay(*window);
    window->Show();
    window->Raise();
    return *window;
}
