/*
 * Brings the editor up in a fixed order: the model dialect, the frame, the library lists, one
 * document, and last the frame on screen.
 */
#include "editor/gui/EditorStartup.h"

#include "editor/gui/MainFrame.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLists.h"
#include "platform/gui/ScreenFit.h"

#include <filesystem>

CMainFrame* StartEditor(const std::vector<std::string>& arguments)
{
    // The editor reads models as its previews draw them.
    SetLibraryModelDialect(ModelDialect::Modelsmithy);
    auto* frame = new CMainFrame;
    LoadLibraryLists();

    // Later names are ignored: "-x a.stk b.stk" opens a.stk alone.
    std::filesystem::path file;
    for (const std::string& argument : arguments)
    {
        if (!argument.empty() && argument[0] != '-')
        {
            file = argument;
            break;
        }
    }
    if (file.empty())
        frame->NewDocument();
    else if (frame->OpenDocument(std::filesystem::absolute(file)) == nullptr)
    {
        frame->Destroy();
        return nullptr;
    }
    platform::FitToDisplay(*frame);
    // Showing the frame is what makes it build its workspace trees and small preview.
    frame->Show();
    return frame;
}
