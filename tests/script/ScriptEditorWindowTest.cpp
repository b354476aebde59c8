/*
 * Checks when the editors of a train, a lever frame and a document are made, opened and closed,
 * and what an editor's text does once it is applied to its owner. The fixture installs a maker
 * that notes the owner it is given and returns an editor that only writes to a log. The tests call
 * EditScript() and its like on the owners and compare the log with the expected lines.
 */
#include "script/ScriptEditorWindow.h"

#include "signalling/LeverFrame.h"
#include "tests/script/ScriptLayoutFixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The editors the owners open, as a log of "made", "open <text>" and
// "closed" lines.
class ScriptEditorWindowTest : public ScriptLayoutFixture
{
protected:
    class RecordingEditor final : public ScriptEditorWindow
    {
    public:
        // The log is shared: editors the layout owns close after the
        // test's own members are gone.
        explicit RecordingEditor(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log))
        {
            log_->push_back("made");
        }
        ~RecordingEditor() override { log_->push_back("closed"); }
        void Open(const std::string& text) override { log_->push_back("open " + text); }
        void Minimise() override { log_->push_back("minimised"); }

    private:
        std::shared_ptr<std::vector<std::string>> log_;
    };

    ScriptEditorWindowTest()
    {
        SetScriptEditorMaker(
            [this](const ScriptEditorOwner& owner)
            {
                // A copy, so that a test can still read who asked for an editor, and in which
                // mode, after the maker has returned.
                owners_.push_back(owner);
                return std::make_unique<RecordingEditor>(sharedLog_);
            });
    }
    // The installed maker holds this fixture's address, so an empty one takes its place before the
    // members it writes to are gone.
    ~ScriptEditorWindowTest() override { SetScriptEditorMaker({}); }

    std::shared_ptr<std::vector<std::string>> sharedLog_ = std::make_shared<std::vector<std::string>>();
    // Bound to what sharedLog_ points at, so it has to stay declared after it: members are
    // initialised in order of declaration.
    std::vector<std::string>& log_ = *sharedLog_;
    std::vector<ScriptEditorOwner> owners_;
};

TEST_F(ScriptEditorWindowTest, EachOwnerMakesItsEditorOnceAndOpensItOnItsText)
{
    CTrain* train = AddTrain({"Loco"});
    train->ReplaceScript("Init()\r\n{\r\n}\r\n");
    train->EditScript();
    train->ReplaceScript("OnTimer()\r\n{\r\n}\r\n");
    train->EditScript();
    EXPECT_EQ(log_, (std::vector<std::string>{"made", "open Init()\r\n{\r\n}\r\n",
                                              "open OnTimer()\r\n{\r\n}\r\n"}));
    // Two EditScript() calls, one owner: the second call reuses the editor and opens it on the new
    // text.
    ASSERT_EQ(owners_.size(), 1u);
    EXPECT_EQ(owners_[0].vehicle, train);

    log_.clear();
    Document().SetDocumentScript("Init()\n{\n}\n");
    Document().SetDutyDiagrams("[Duty 1]");
    Document().EditDocumentScript();
    Document().EditDutyDiagrams();
    Document().EditDutyDiagrams();
    EXPECT_EQ(log_, (std::vector<std::string>{"made", "open Init()\n{\n}\n", "made", "open [Duty 1]",
                                              "open [Duty 1]"}));
    // Only the log was cleared, so the train's owner is still at 0. The document adds one for its
    // script and one for its diagrams, and the repeated EditDutyDiagrams() adds none.
    ASSERT_EQ(owners_.size(), 3u);
    EXPECT_EQ(owners_[1].document, &Document());
    EXPECT_FALSE(owners_[1].diagramMode);
    EXPECT_EQ(owners_[2].document, &Document());
    EXPECT_TRUE(owners_[2].diagramMode);
}

TEST_F(ScriptEditorWindowTest, ApplyingTheText)
{
    // The diagrams change and nothing compiles.
    ApplyScriptEditorText({.document = &Document(), .diagramMode = true}, "[Duty 2]");
    EXPECT_EQ(Document().GetDutyDiagrams(), "[Duty 2]");
    EXPECT_EQ(Document().GetDocumentScript(), nullptr);

    ApplyScriptEditorText({.document = &Document()}, "Init()\n{\n}\n");
    EXPECT_NE(Document().GetDocumentScript(), nullptr);
    // The empty text leaves the document with no script at all, not with an empty one.
    ApplyScriptEditorText({.document = &Document()}, "");
    EXPECT_EQ(Document().GetDocumentScript(), nullptr);
    EXPECT_EQ(Document().GetDocumentScriptText(), "");

    CTrain* train = AddTrain({"Loco"});
    ApplyScriptEditorText({.vehicle = train}, "OnTimer()\n{\n}\n");
    EXPECT_EQ(train->GetScriptText(), "OnTimer()\n{\n}\n");
    EXPECT_NE(train->GetScript(), nullptr);
    ApplyScriptEditorText({.vehicle = train}, "");
    EXPECT_EQ(train->GetScriptText(), "");
}

TEST_F(ScriptEditorWindowTest, EditorsCloseWhenTheirOwnersGo)
{
    CTrain* train = AddTrain({"Loco"});
    train->EditScript();
    Document().RemoveTrain(train);
    EXPECT_EQ(log_.back(), "closed");

    auto* frame = new cLeverFrame(&Document(), Base, Base);
    frame->EditScript();
    Document().RemoveActiveFeature(frame);
    Document().KeepRemovedFeature(frame);
    EXPECT_EQ(log_.back(), "closed");

    // ClearLayout() closes both editors while the document itself lives on; the log starts empty
    // here so that the two closing lines can be counted.
    log_.clear();
    Document().EditDocumentScript();
    Document().EditDutyDiagrams();
    Document().ClearLayout();
    EXPECT_EQ(log_, (std::vector<std::string>{"made", "open ", "made", "open ", "closed", "closed"}));
}

} // namespace
