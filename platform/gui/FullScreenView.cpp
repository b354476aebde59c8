/*
 * Hides what surrounds a view, remembers what it hid, and switches the top-level window to or from
 * full screen. Panes of a docking manager are recorded by name and the view's other siblings by
 * weak reference, so leaving shows again just those. Without a manager, only the siblings are
 * handled.
 */
#include "platform/gui/FullScreenView.h"

#include <wx/aui/framemanager.h>
#include <wx/toplevel.h>

namespace platform
{

void FullScreenView::Show(bool on)
{
    wxWindow* parent = view_.GetParent();
    wxAuiManager* manager = wxAuiManager::GetManager(&view_);
    if (on)
    {
        hiddenPanes_.clear();
        hiddenBesideView_.clear();
        if (manager != nullptr)
        {
            wxAuiPaneInfoArray& panes = manager->GetAllPanes();
            for (size_t i = 0; i < panes.GetCount(); ++i)
            {
                wxAuiPaneInfo& pane = panes[i];
                if (pane.window != &view_ && pane.IsShown())
                {
                    hiddenPanes_.push_back(pane.name);
                    pane.Hide();
                }
            }
            // Hide only marks a pane; Update applies it. Doing this before the sibling loop keeps
            // docked panes hidden here from being recorded twice.
            manager->Update();
        }
        for (wxWindow* sibling : parent->GetChildren())
        {
            if (sibling != &view_ && !sibling->IsTopLevel() && sibling->IsShown())
            {
                hiddenBesideView_.emplace_back(sibling);
                sibling->Hide();
            }
        }
    }
    else
    {
        for (wxWindow* sibling : hiddenBesideView_)
        {
            // The weak reference turns null if the window was destroyed meanwhile.
            if (sibling != nullptr)
                sibling->Show();
        }
        hiddenBesideView_.clear();
        if (manager != nullptr)
        {
            for (const wxString& name : hiddenPanes_)
            {
                wxAuiPaneInfo& pane = manager->GetPane(name);
                // A name the manager no longer knows yields a pane that isn't OK.
                if (pane.IsOk())
                    pane.Show();
            }
            manager->Update();
        }
        hiddenPanes_.clear();
    }
    if (auto* frame = wxDynamicCast(wxGetTopLevelParent(&view_), wxTopLevelWindow))
        frame->ShowFullScreen(on, wxFULLSCREEN_ALL);
    parent->Layout();
    view_.SetFocus();
}

} // namespace platform
