/*
 * Builds the window the pickers share and ties the life of the 3D preview to its being shown and
 * closed. A picker's constructor calls CreateControls before it fills the tree or sets texts, then
 * CreatePane. Showing the dialog makes the preview record, and each paint of the pane goes through
 * RenderPreview to cPickPreview::Render, which calls back the picker's DrawPreview. That in turn
 * can draw through the view's device with the two helpers here.
 */
#include "library/gui/PickDialog.h"

#include "library/gui/PickPreview.h"
#include "platform/gui/GlCanvasSurface.h"
#include "platform/gui/WxText.h"
#include "render/ModelPreview.h"
#include "render/TrackView.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/glcanvas.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

namespace
{

// The longest item text a picker takes.
constexpr std::size_t ItemTextLimit = 100;

} // namespace

dPickDialog::dPickDialog(wxWindow* parent, const wxString& title, CTrackView* parentView, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style), parentView_(parentView)
{
    // A moved pane gets its swap chain anew a few renders later.
    Bind(wxEVT_MOVE,
         [this](wxMoveEvent& event)
         {
             // Every move sets the countdown back to its start, so a long drag keeps putting the
             // reset off.
             if (preview_)
                 preview_->ScheduleReset();
             event.Skip();
         });
    Bind(wxEVT_SHOW,
         [this](wxShowEvent& event)
         {
             if (event.IsShown())
                 CreatePreview();
             event.Skip();
         });
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent& event)
         {
             // From here on paints find no preview and leave the pane empty; showing the dialog
             // again makes a new one.
             DeletePreview();
             event.Skip();
         });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& event)
        {
            DeletePreview();
            // Without Skip the button would stop here and wxDialog would not end the dialog.
            event.Skip();
        },
        wxID_CANCEL);
}

dPickDialog::~dPickDialog()
{
    // The swap chain goes before the pane it draws into.
    preview_.reset();
}

void dPickDialog::CreateControls(bool typeButtons)
{
    tree_ = new wxTreeCtrl(this, IdTree, wxPoint(10, 10), wxSize(180, 190),
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    // The root is hidden but must exist: the pickers append their top level items to it.
    tree_->AddRoot(wxEmptyString);
    upperText_ = new wxStaticText(this, IdDescription, wxEmptyString, wxPoint(200, 10), wxSize(200, 18),
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    lowerText_ = new wxStaticText(this, IdCredit, wxEmptyString, wxPoint(200, 30), wxSize(200, 18),
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    if (typeButtons)
    {
        new wxButton(this, wxID_OK, "Ok", wxPoint(230, 210), wxSize(80, -1));
        new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(320, 210), wxSize(80, -1));
        // The right button ends at 320 + 80 = 400, which leaves a margin of 10 like the tree's on
        // the left.
        SetClientSize(410, 250);
    }
}

void dPickDialog::CreatePane(const wxPoint& topLeft, const wxSize& size)
{
    pane_ = std::make_unique<platform::GlCanvasSurface>(this, IdPane, topLeft, size, wxBORDER_SIMPLE);
    pane_->Canvas()->Bind(wxEVT_PAINT,
                          [this](wxPaintEvent&)
                          {
                              // A paint handler must make this even when GL does the drawing; on
                              // Windows the area otherwise stays invalid and paint events keep
                              // coming.
                              wxPaintDC paint(pane_->Canvas());
                              // Opened without a view the pane stays empty.
                              if (!RenderPreview())
                                  pane_->PaintEmpty(paint);
                          });
    pane_->Canvas()->Show();
}

void dPickDialog::CreatePreview()
{
    // A repeated show event keeps the preview, and so its swap chain.
    if (!preview_)
        preview_ = std::make_unique<cPickPreview>();
}

void dPickDialog::DeletePreview()
{
    preview_.reset();
}

bool dPickDialog::RenderPreview()
{
    return preview_ && pane_ && preview_->Render(*this);
}

void dPickDialog::DrawStockPreview(cLibraryEntry& entry, float angle, cModelState& state)
{
    // The leading :: picks the free function; without it the name would find this method.
    if (parentView_ != nullptr && parentView_->GetDevice() != nullptr)
        ::DrawStockPreview(*parentView_->GetDevice(), entry, angle, state);
}

void dPickDialog::DrawSignalPreview(const cSignalType& type)
{
    if (parentView_ != nullptr && parentView_->GetDevice() != nullptr)
        ::DrawSignalPreview(*parentView_->GetDevice(), type);
}

void dPickDialog::SetTexts(const std::string& upper, const std::string& lower)
{
    // A text longer than its line ends in "..."; its tip holds it whole.
    upperText_->SetLabel(platform::ToWx(upper));
    upperText_->SetToolTip(platform::ToWx(upper));
    lowerText_->SetLabel(platform::ToWx(lower));
    lowerText_->SetToolTip(platform::ToWx(lower));
}

std::string dPickDialog::ItemText(const wxTreeEvent& event) const
{
    // The event carries no valid item when the selection is cleared.
    if (!event.GetItem().IsOk())
        return {};
    std::string text = platform::FromWx(tree_->GetItemText(event.GetItem()));
    // The limit counts bytes, one per character in the 8-bit form: a text of 120 comes back as its
    // first 100.
    if (text.size() > ItemTextLimit)
        text.resize(ItemTextLimit);
    return text;
}
