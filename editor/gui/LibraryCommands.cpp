// The main frame's library commands and the tree popup's New and Delete.
#include "editor/LibraryCheck.h"
#include "editor/LibraryDeduplication.h"
#include "editor/gui/MainFrame.h"
#include "editor/gui/ModelsmithyView.h"
#include "editor/gui/NewModelDialog.h"
#include "editor/gui/ReportView.h"
#include "editor/gui/TreeWnd.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"

#include <wx/utils.h>

// Runs the check under a busy cursor and shows its report in a tab. The callback paints what is
// pending in the frame at once, without waiting for the event loop.
void CMainFrame::CheckLibrary()
{
    wxBusyCursor wait;
    cLibraryCheck check(platform::ProgramFolder(), [this] { Update(); });
    const std::filesystem::path report = LibraryCheckReportPath();
    std::string error;
    if (!check.Run(report, error))
    {
        platform::ShowMessage(error);
        return;
    }
    OpenReport(report);
}

void CMainFrame::DeduplicateLibrary()
{
    wxBusyCursor wait;
    // The duplicates as the library holds them now, from a check of this
    // command's own.
    cLibraryCheck check(platform::ProgramFolder(), [this] { Update(); });
    std::string error;
    // The second step runs only after a check that succeeded, so it never works from the report of
    // a failed one. The leading :: picks the free function over this method of the same name.
    if (!check.Run(LibraryCheckReportPath(), error) ||
        !::DeduplicateLibrary(platform::ProgramFolder(), check.GetReport(), error))
        platform::ShowMessage(error);
}

// A report already open is read again and brought to the front, since its file may just have been
// rewritten. Paths are compared as written, without resolving them.
CMDIHTML* CMainFrame::OpenReport(const std::filesystem::path& file)
{
    for (std::size_t n = 0; n < documents_->GetPageCount(); ++n)
    {
        auto* report = dynamic_cast<CMDIHTML*>(documents_->GetPage(n));
        if (report != nullptr && report->GetFilePath() == file)
        {
            report->Reload();
            documents_->SetSelection(n);
            return report;
        }
    }
    auto* report = new CMDIHTML(documents_, file);
    documents_->AddPage(report, platform::PathToWx(file.string()), true);
    UpdateTitle();
    return report;
}

void CMainFrame::RebuildIndexes()
{
    if (rebuild_.IsBusy() || (category_ != StockCategory && category_ != SceneryCategory))
        return;
    // A preview would go on drawing models of the index being replaced.
    for (std::size_t n = 0; n < documents_->GetPageCount(); ++n)
    {
        if (auto* view = dynamic_cast<CModelsmithyView*>(documents_->GetPage(n)))
            view->ClosePreview();
    }
    const int category = category_;
    // CallAfter queues FinishRebuild for the frame's event loop instead of running it inside the
    // callback. The category is captured because another tab may be chosen before the rebuild
    // ends.
    rebuild_.Start(category == StockCategory ? LibraryKind::Stock : LibraryKind::Scenery,
                   [this, category] { CallAfter([this, category] { FinishRebuild(category); }); });
}

void CMainFrame::FinishRebuild(int category)
{
    std::unique_ptr<TreeItem> fresh = rebuild_.Finish();
    if (!fresh)
        return;
    popupTarget_ = nullptr;
    // The old items stay alive in this local until the method returns, so the tree window can let
    // go of them first.
    std::unique_ptr<TreeItem> old =
        std::exchange(trees_[static_cast<std::size_t>(category)], std::move(fresh));
    // The window is given a new root only if it shows the replaced tree; another category on
    // display keeps its selection.
    if (tree_->GetRoot() == old.get())
    {
        tree_->ClearSelection();
        tree_->SetRoot(GetTree(category));
    }
    platform::CurrentHost().Beep();
}

void CMainFrame::NewModelAt(TreeItem& target)
{
    // The rebuild rewrites the index file from the folders: an entry added
    // meanwhile could be lost.
    if (rebuild_.IsBusy())
    {
        platform::CurrentHost().Beep();
        return;
    }
    // A new model goes into a folder: a click on a model stands for its parent, a click on a
    // folder for itself.
    TreeItem& folder = target.HasRecord() && target.Parent() != nullptr ? *target.Parent() : target;
    dNewModel dialog(this);
    dialog.folder = ItemFolder(folder, category_);
    dialog.componentsAllowed = category_ == StockCategory || category_ == SceneryCategory;
    if (platform::RunModal(dialog) != wxID_OK)
        return;
    const std::filesystem::path file =
        workspaceCommands_.NewModel(*GetTree(category_), category_, folder, dialog.name, dialog.components);
    if (!file.empty())
    {
        // The items of a file written anew are gone, the selected one and
        // the target among them.
        popupTarget_ = nullptr;
        tree_->ClearSelection();
    }
    tree_->UpdateVirtualSize();
    tree_->Refresh();
    if (!file.empty())
        OpenDocument(file);
}

void CMainFrame::DeleteModelAt(TreeItem& target)
{
    if (rebuild_.IsBusy())
    {
        platform::CurrentHost().Beep();
        return;
    }
    if (workspaceCommands_.DeleteModel(*GetTree(category_), category_, target))
    {
        // The removed item may be the target or the selected one, so both pointers are dropped
        // before the tree is drawn again.
        popupTarget_ = nullptr;
        tree_->ClearSelection();
    }
    tree_->UpdateVirtualSize();
    tree_->Refresh();
}
