/*
 * Runs a tabbed dialog whose pages move their own data between members and controls. Pages are
 * filled as they are added and whenever the sheet is filled; they are saved one by one when left
 * and all together on OK, and a refusal stops the switch or the closing.
 */
#include "platform/gui/PropertySheet.h"

#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"

#include <wx/sizer.h>

namespace platform
{

PropertyPage::PropertyPage(wxWindow* parent, const std::string& title)
    : ExchangeWindow(parent, wxID_ANY), title_(title)
{
}

PropertySheet::PropertySheet(wxWindow* parent, const std::string& caption)
    : wxPropertySheetDialog(parent, wxID_ANY, ToWx(caption))
{
    CreateButtons(wxOK | wxCANCEL);
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &PropertySheet::OnPageChanging, this);
    Bind(wxEVT_SHOW, &PropertySheet::OnShown, this);
    LayoutDialog();
}

wxWindow* PropertySheet::PageParent() const
{
    return GetBookCtrl();
}

void PropertySheet::AddPage(PropertyPage* page)
{
    page->TransferDataToWindow();
    GetBookCtrl()->AddPage(page, ToWx(page->Title()));
    if (IsShown())
    {
        LayoutDialog();
    }
}

void PropertySheet::RemovePage(PropertyPage* page)
{
    const int index = GetBookCtrl()->FindPage(page);
    if (index != wxNOT_FOUND)
    {
        GetBookCtrl()->RemovePage(index);
    }
    // The book's RemovePage just detaches the page, so it is destroyed here; a page the book does
    // not hold is destroyed as well.
    page->Destroy();
}

int PropertySheet::PageCount() const
{
    return static_cast<int>(GetBookCtrl()->GetPageCount());
}

PropertyPage* PropertySheet::Page(int index) const
{
    // The cast is unchecked: the book must hold nothing but PropertyPage objects.
    return static_cast<PropertyPage*>(GetBookCtrl()->GetPage(index));
}

int PropertySheet::ActivePage() const
{
    return GetBookCtrl()->GetSelection();
}

void PropertySheet::SetActivePage(int index)
{
    // SetSelection sends the page-changing event, so the page being left is saved first and may
    // refuse.
    GetBookCtrl()->SetSelection(index);
}

bool PropertySheet::TransferDataToWindow()
{
    for (int i = 0; i < PageCount(); ++i)
    {
        Page(i)->TransferDataToWindow();
    }
    return true;
}

bool PropertySheet::TransferDataFromWindow()
{
    for (int i = 0; i < PageCount(); ++i)
    {
        if (!Page(i)->TransferDataFromWindow())
        {
            // ChangeSelection sends no events, so the refused page is not checked again. The pages
            // before it have already been saved.
            GetBookCtrl()->ChangeSelection(i);
            return false;
        }
    }
    return true;
}

void PropertySheet::OnShown(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        FitPages();
}

void PropertySheet::FitPages()
{
    const wxSize client = GetClientSize();
    wxSize fitted = client;
    fitted.IncTo(GetSizer()->GetMinSize());
    // The limit comes last so that the display wins over the pages: with a 1024 by 768 work area
    // and a frame taking 10 by 40, the client area gets at most 1014 by 728.
    fitted.DecTo(WorkArea(*this).GetSize() - (GetSize() - client));
    if (fitted != client)
    {
        SetClientSize(fitted);
        MoveOntoWorkArea(*this);
    }
    Layout();
}

void PropertySheet::OnPageChanging(wxBookCtrlEvent& event)
{
    // Books inside a page send their own changes up through the sheet's book.
    if (event.GetEventObject() != GetBookCtrl())
    {
        event.Skip();
        return;
    }
    const int leaving = event.GetOldSelection();
    if (leaving != wxNOT_FOUND && !Page(leaving)->TransferDataFromWindow())
    {
        event.Veto();
        // GTK switches pages whatever the veto says; bring the page back.
        CallAfter([this, leaving] { GetBookCtrl()->ChangeSelection(leaving); });
    }
}

} // namespace platform
