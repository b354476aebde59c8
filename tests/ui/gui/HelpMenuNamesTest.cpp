/*
 * Checks the guide's pages against the menus the program really builds. The menu bar and the
 * view's context menu are gathered into one set of names, then the marked menu paths of the pages
 * are looked up in it. The paths met on the way are kept, so that a list of required commands can
 * be checked in the other direction.
 */
#include "tests/support/gui/HelpMenuNames.h"
#include "app/TrackDoc.h"
#include "app/gui/MainFrame.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "render/gui/ViewContextMenu.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"
#include "ui/gui/ReadMe.h"
#include "ui/gui/ReducedEdition.h"
#include "ui/gui/TrackToolMenu.h"
#include "ui/gui/ViewCommandMenus.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>
#include <set>
#include <string>

// Every menu path and command a page of the guide names is in Vireon's
// menus as the program builds them, or in the view's right-click menu; the
// page of the model editor is checked against the editor's menus.
TEST(HelpMenuNames, EveryMenuAndCommandAPageNamesIsInTheProgramsMenus)
{
    platform::ScriptedHost host;
    const std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory;
    CTrackView view{document.get(), &factory};
    auto* frame = new CMainFrame(*document);
    // The install calls come before the menu bar is read, so that the names gathered include their
    // changes.
    InstallTrackToolMenu(*frame, view);
    InstallViewCommandMenus(*frame, view);
    InstallLayoutNotesCommand(*frame, view);
    InstallReducedEdition(*frame, view);
    MenuNames menus;
    menus.AddMenuBar(*frame->GetMenuBar());
    menus.AddMenu(*MakeViewContextMenu());

    const std::filesystem::path data = std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data";
    int named = 0;
    std::set<std::string> mentioned;
    for (const std::filesystem::path& page : HelpPageFiles(data))
    {
        if (page.filename() == "modelsmithy.html")
            continue;
        const std::string html = ReadHelpPage(page);
        // Marked paths are what the loop below looks up; an unmarked one would otherwise go
        // unchecked.
        EXPECT_FALSE(HasUnmarkedMenuPath(html))
            << page.filename() << " names a menu path without its mark-up";
        for (const MenuMention& mention : MenuMentions(html))
        {
            ++named;
            // Joins the names into one key: "Tools" and "Run Script" become "Tools > Run Script",
            // the form used in the list of required commands.
            std::string path;
            for (const std::string& name : mention.path)
                path += (path.empty() ? "" : " > ") + name;
            mentioned.insert(path);
            EXPECT_TRUE(menus.Has(mention.path))
                << page.filename() << " names \"" << mention.text << "\", which no menu holds";
        }
    }
    // Guards against passing emptily, for instance when no page is found. Repeated mentions count
    // here, whereas the set holds a path once.
    EXPECT_GT(named, 20) << menus.Listing();
    // The deeper features are each reached from the guide by their command.
    for (const char* command :
         {"Tools > Run Script", "Tools > Document Script", "Train > Edit Script", "Train > Fast Forward",
          "File > Save Differential File", "File > Merge Differential File", "Track > Select Area",
          "File > Save Area", "File > Merge File", "Track > Shift Layout", "Track > Rotate Layout",
          "Train > Uncouple (in front)", "Train > Edit Timetable", "Simulation > Work Lever Frame"})
        EXPECT_TRUE(mentioned.count(command) != 0) << "the guide does not say how to reach " << command;
    // A wxWidgets frame is destroyed through Destroy(), which may put the deletion off; pumping
    // events lets it happen while the document and view still exist.
    frame->Destroy();
    platform::PumpEvents();
}
