/*
 * Checks the layout notes window: what it shows, how its commands trade text with the clipboard,
 * when the notes reach the document and which files its pages may load. RunNotes opens the window
 * through RunLayoutNotes and lets a callback act in it, sending menu commands with Choose and
 * returning the closing button. The document is then read to see whether the notes were kept. The
 * last test builds the window directly, without showing it, and questions its HTML control.
 */
#include "ui/gui/ReadMe.h"

#include "app/TrackDoc.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gui/HtmlCtrl.h"
#include "platform/gui/WxHost.h"
#include "render/TrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/filesys.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

// The notes window over a layout, with the desktop's clipboard behind its
// Copy and Paste.
class ReadMeTest : public ::testing::Test
{
protected:
    ReadMeTest() { previousHost_ = platform::SetCurrentHost(&host_); }
    // The destructor body runs before the members go, so the current host is switched back while
    // host_ still exists.
    ~ReadMeTest() override { platform::SetCurrentHost(previousHost_); }

    // Runs "Layout Notes"; `person` acts in the window and answers with the
    // button pressed.
    void RunNotes(const std::function<int(dReadMe&)>& person)
    {
        // The cast to a reference throws if some other dialog comes up, so a wrong window cannot
        // pass unnoticed.
        const platform::ScopedModalDriver driver([&person](wxDialog& dialog)
                                                 { return person(dynamic_cast<dReadMe&>(dialog)); });
        RunLayoutNotes(view_, nullptr);
    }
    static void Choose(dReadMe& notes, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        notes.ProcessWindowEvent(event);
    }
    static void PutOnClipboard(const wxString& text)
    {
        wxClipboardLocker lock;
        // The clipboard takes ownership of the data object, hence the bare new. The locker keeps
        // the clipboard open for the length of this function.
        wxTheClipboard->SetData(new wxTextDataObject(text));
    }
    static wxString ClipboardText()
    {
        wxClipboardLocker lock;
        wxTextDataObject data;
        return wxTheClipboard->GetData(data) ? data.GetText() : wxString();
    }

    platform::WxHost host_;
    platform::Host* previousHost_ = nullptr;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
    platform::gfx::RecordingDeviceFactory factory_;
    CTrackView view_{document_.get(), &factory_};
};

TEST_F(ReadMeTest, ALayoutWithoutNotesShowsTheDefaultPageAndOnlyOkKeepsTheNotes)
{
    PutOnClipboard(wxString::FromUTF8("<p>Caf\xC3\xA9 stop</p>"));
    RunNotes(
        [](dReadMe& notes)
        {
            EXPECT_EQ(notes.GetText(), DefaultLayoutNotesPage());
            EXPECT_NE(notes.GetText().find("Layout Readme"), std::string::npos);
            Choose(notes, wxID_PASTE);
            // The clipboard holds Unicode while the notes are single-byte text, so the two UTF-8
            // bytes C3 A9 come back as the one byte E9.
            EXPECT_EQ(notes.GetText(), "<p>Caf\xE9 stop</p>");
            return wxID_CANCEL;
        });
    EXPECT_EQ(document_->GetReadme(), "");
    EXPECT_FALSE(document_->IsModified());

    RunNotes(
        [](dReadMe& notes)
        {
            Choose(notes, wxID_PASTE);
            return wxID_OK;
        });
    EXPECT_EQ(document_->GetReadme(), "<p>Caf\xE9 stop</p>");
    EXPECT_TRUE(document_->IsModified());
}

TEST_F(ReadMeTest, CopyPutsTheHtmlSourceOnTheClipboardAndPasteReplacesAll)
{
    document_->SetReadme("<p><b>Caf\xE9</b> notes</p>");
    RunNotes(
        [](dReadMe& notes)
        {
            Choose(notes, wxID_COPY);
            EXPECT_EQ(ClipboardText(), wxString::FromUTF8("<p><b>Caf\xC3\xA9</b> notes</p>"));

            // Nothing but text on the clipboard changes nothing.
            {
                // The inner block closes the clipboard again before Paste needs to open it.
                wxClipboardLocker lock;
                wxTheClipboard->Clear();
            }
            Choose(notes, wxID_PASTE);
            EXPECT_EQ(notes.GetText(), "<p><b>Caf\xE9</b> notes</p>");

            PutOnClipboard("<h1>New</h1>");
            Choose(notes, wxID_PASTE);
            EXPECT_EQ(notes.GetText(), "<h1>New</h1>");

            Choose(notes, dReadMe::ClearId);
            EXPECT_EQ(notes.GetText(), "");
            return wxID_OK;
        });
    // Cleared notes are stored as an empty text on OK; the old notes do not come back.
    EXPECT_EQ(document_->GetReadme(), "");
}

TEST_F(ReadMeTest, NotesShowFilesOfTheLayoutsAndProgramFoldersOnly)
{
    TemporaryFolder folder;
    const auto layout = folder.Write("Layouts/Line.trk3", "");
    const auto picture = folder.Write("Layouts/Station.png", "");
    const auto program = folder.Write("program/images/Logo.png", "");
    // This file does exist, so its refusals below come from the folder it lies in and not from a
    // failed lookup.
    folder.Write("private/Secret.png", "");
    const std::filesystem::path layouts = layout.parent_path();
    // Two folders are allowed: the layout's own and the program folder, which is two levels up
    // from Logo.png.
    dReadMe notes(nullptr, {layouts, program.parent_path().parent_path()});
    const CHTMLCtrl& html = notes.GetHtmlCtrl();

    const auto opens = [&html](const wxString& url)
    {
        wxString redirect;
        const wxHtmlOpeningStatus status = html.OnOpeningURL(wxHTML_URL_IMAGE, url, &redirect);
        // A redirect counts as opened too, since the control may answer a relative name with the
        // full address to load.
        return status == wxHTML_OPEN || status == wxHTML_REDIRECT;
    };
    // A bare name is looked up in the layout's folder. Missing.png, at the end, is refused there
    // because no such file exists.
    EXPECT_TRUE(opens("Station.png"));
    EXPECT_TRUE(opens(wxFileSystem::FileNameToURL(wxFileName(picture.string()))));
    EXPECT_TRUE(opens(wxFileSystem::FileNameToURL(wxFileName(program.string()))));
    EXPECT_FALSE(opens("../private/Secret.png"));
    EXPECT_FALSE(opens(wxFileSystem::FileNameToURL(wxFileName((folder.Path() / "private/Secret.png").string()))));
    EXPECT_FALSE(opens("http://example.invalid/track.png"));
    EXPECT_FALSE(opens("Missing.png"));
}

} // namespace
