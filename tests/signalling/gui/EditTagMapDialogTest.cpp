/*
 * Runs the tag mapping dialog of a signal with a scripted driver and checks both the stored
 * mapping and the document's modified flag.
 */
#include "signalling/gui/EditTagMapDialog.h"

#include "app/TrackDoc.h"
#include "platform/gui/ModalRunner.h"
#include "signalling/Signal.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <memory>

namespace
{

// A changed mapping is the layout's to save: closing asks about it. Leaving
// the mapping as it was, or cancelling, changes nothing.
TEST(EditTagMapDialogTest, AChangedMappingMarksTheLayoutModified)
{
    struct Case
    {
        const char* typed;
        int button;
        bool modified;
    };
    const Case cases[] = {
        {"A>B", wxID_OK, true},
        {"Old", wxID_OK, false},
        {"A>B", wxID_CANCEL, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.typed << " " << c.button);
        // A fresh document per case keeps an earlier mapping or modified flag from affecting the
        // result.
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        auto* signal = new cSignal(document.get(), 100.0f, 100.0f);
        document->KeepRemovedFeature(signal);
        signal->SetTagMapping("Old");
        // Cleared after the setup, so that a set flag at the end can only come from the dialog.
        document->SetModifiedFlag(false);
        // The driver has to exist before EditTagMapping opens its dialog. It types the text even
        // when Cancel follows, so that case proves the typed text is dropped.
        platform::ScopedModalDriver driver(
            [&c](wxDialog& dialog)
            {
                static_cast<wxTextCtrl*>(dialog.FindWindow(dEditTagMap::IdMapping))->SetValue(c.typed);
                return platform::PressButton(dialog, c.button);
            });

        signal->EditTagMapping(nullptr);

        EXPECT_EQ(signal->GetTagMapping(), c.modified ? c.typed : "Old");
        EXPECT_EQ(document->IsModified(), c.modified);
    }
}

} // namespace
