/*
 * Switches the frame between two sets of menus and "Tools" bars according to CadetMode. The
 * reduced bar is built the first time it is needed and afterwards shown or hidden, while the
 * reduced menus are built at each change to that edition and deleted on the way back. A second
 * call in the same edition leaves the menus as they are.
 */
#include "app/gui/MainFrame.h"

#include "app/LayoutGlobals.h"
#include "ui/gui/ReducedEdition.h"

#include "platform/gui/DockedToolBar.h"

#include <wx/aui/aui.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

void CMainFrame::ApplyEdition()
{
    // toolsBar_ is reassigned below, so the full edition's bar is noted on the first call, before
    // that can happen.
    if (fullToolsBar_ == nullptr)
        fullToolsBar_ = toolsBar_;
    if (CadetMode)
    {
        if (reducedToolsBar_ == nullptr)
        {
            reducedToolsBar_ = new platform::DockedToolBar(this);
            reducedToolsBar_->SetName("Tools");
            reducedToolsBar_->SetToolBitmapSize(fullToolsBar_->GetToolBitmapSize());
            FillReducedToolsBar(*reducedToolsBar_);
            // It stands where the full edition's bar stands, or where the
            // person left it.
            const wxAuiPaneInfo& full = aui_->GetPane(fullToolsBar_);
            wxAuiPaneInfo pane = reducedToolsBar_->Pane("Reduced Tools", BarCaption);
            pane.Direction(full.dock_direction)
                .Layer(full.dock_layer)
                .Row(full.dock_row)
                .Position(full.dock_pos);
            if (full.IsFloating())
                pane.Float().FloatingPosition(full.floating_pos);
            aui_->AddPane(reducedToolsBar_, pane);
            platform::RestoreToolBarPlace(*aui_, aui_->GetPane(reducedToolsBar_));
        }
        toolsBar_ = reducedToolsBar_;
        if (!fullMenus_)
        {
            // SetMenuBar does not delete the bar it replaces, so the full menus need an owner
            // until release() hands them back to the frame.
            fullMenus_.reset(GetMenuBar());
            wxMenuBar* reduced = MakeReducedMenus(*fullMenus_);
            if (wxMenu* recent = FindRecentFilesMenu(*reduced))
            {
                // UseMenu alone lists nothing in the menu; the files already known are added by
                // the next call.
                recentFiles_->UseMenu(recent);
                recentFiles_->AddFilesToMenu(recent);
            }
            SetMenuBar(reduced);
        }
    }
    else
    {
        toolsBar_ = fullToolsBar_;
        if (fullMenus_)
        {
            wxMenuBar* reduced = GetMenuBar();
            // The history must let go of this menu before the bar that holds it is deleted, or it
            // would keep a dangling pointer and write to it at the next change.
            if (wxMenu* recent = FindRecentFilesMenu(*reduced))
                recentFiles_->RemoveMenu(recent);
            SetMenuBar(fullMenus_.release());
            delete reduced;
        }
    }
    aui_->GetPane(fullToolsBar_).Show(toolsBar_ == fullToolsBar_);
    if (reducedToolsBar_ != nullptr)
        aui_->GetPane(reducedToolsBar_).Show(toolsBar_ == reducedToolsBar_);
    for (platform::DockedToolBar* bar : extraBars_)
        aui_->GetPane(bar).Show(!CadetMode);
    ArrangeToolBars();
}
