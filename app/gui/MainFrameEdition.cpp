#include "app/gui/MainFrame.h"

#include "app/LayoutGlobals.h"
#include "ui/gui/ReducedEdition.h"

#include <wx/filehistory.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/toolbar.h>

void CMainFrame::ApplyEdition()
{
    if (fullToolsBar_ == nullptr)
        fullToolsBar_ = toolsBar_;
    if (CadetMode)
    {
        if (reducedToolsBar_ == nullptr)
        {
            reducedToolsBar_ = new wxToolBar(barArea_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                             fullToolsBar_->GetWindowStyle());
            reducedToolsBar_->SetName("Tools");
            reducedToolsBar_->SetToolBitmapSize(fullToolsBar_->GetToolBitmapSize());
            FillReducedToolsBar(*reducedToolsBar_);
        }
        toolsBar_ = reducedToolsBar_;
        if (!fullMenus_)
        {
            fullMenus_.reset(GetMenuBar());
            wxMenuBar* reduced = MakeReducedMenus(*fullMenus_);
            if (wxMenu* recent = FindRecentFilesMenu(*reduced))
            {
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
            if (wxMenu* recent = FindRecentFilesMenu(*reduced))
                recentFiles_->RemoveMenu(recent);
            SetMenuBar(fullMenus_.release());
            delete reduced;
        }
    }
    holdArrangement_ = true;
    fullToolsBar_->Show(toolsBar_ == fullToolsBar_);
    if (reducedToolsBar_ != nullptr)
        reducedToolsBar_->Show(toolsBar_ == reducedToolsBar_);
    for (wxToolBar* bar : extraBars_)
        bar->Show(!CadetMode);
    holdArrangement_ = false;
    ArrangeToolBars();
    Layout();
}
