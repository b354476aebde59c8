#include "app/gui/MainFrame.h"

#include "app/LayoutGlobals.h"
#include "ui/gui/ReducedEdition.h"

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
            SetMenuBar(MakeReducedMenus(*fullMenus_));
        }
    }
    else
    {
        toolsBar_ = fullToolsBar_;
        if (fullMenus_)
        {
            wxMenuBar* reduced = GetMenuBar();
            SetMenuBar(fullMenus_.release());
            delete reduced;
        }
    }
    fullToolsBar_->Show(toolsBar_ == fullToolsBar_);
    if (reducedToolsBar_ != nullptr)
        reducedToolsBar_->Show(toolsBar_ == reducedToolsBar_);
    for (wxToolBar* bar : extraBars_)
        bar->Show(!CadetMode);
    ArrangeToolBars();
    Layout();
}
