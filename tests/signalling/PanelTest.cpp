/*
 * Checks how a panel is built from track, scrolled, edited, stored, read back, exported and
 * imported. Most tests lay track, build a panel over it, apply one operation and compare element
 * kinds, rectangles or stored bytes. Records that the current Serialize would not write, such as
 * older formats and elements whose track is gone, are put together by hand with ElementRecord and
 * PanelRecord and then loaded. Two systems of coordinates meet here: layout positions, with north
 * along +y, and panel units, where y grows downward and points snap to a grid.
 */
#include "tests/signalling/PanelFixture.h"
#include "tests/support/TemporaryFolder.h"

#include <fstream>
#include <utility>

namespace
{

using Kind = cPanelElement::Kind;

class PanelTest : public PanelFixture
{
protected:
    // A line of three nodes with a controlled signal at the middle one and
    // a reverser at the last.
    struct Line3
    {
        std::vector<cNode*> nodes;
        cSignal* signal;
    };
    // The middle of three nodes is also the centre of the area PanelOver spans, so the signal
    // lands at (0, 0) on the panel. The name S1 serves the search by id.
    Line3 LayLine()
    {
        Line3 line{Line(Base, Base, 3), nullptr};
        line.signal = SignalAt(line.nodes[1]);
        line.signal->SetName("S1");
        AddFeature(line.nodes[2], "reverse");
        return line;
    }

    // The record of one element, in the current file version.
    static std::string ElementRecord(std::uint8_t kind, const std::vector<float>& positions)
    {
        // A record opens with the kind byte and four 32-bit integers, followed by the floats that
        // tie the element to the layout: two for a node, four for the ends of a link. What a kind
        // or version adds after them, such as the fringe flag, is for the caller to append.
        platform::Archive out = platform::Archive::StoreToMemory();
        out << kind << std::int32_t{0} << std::int32_t{0} << std::int32_t{0} << std::int32_t{0};
        for (float value : positions)
            out << value;
        return out.Bytes();
    }

    // A panel record with no script around the element records.
    static std::string PanelRecord(const std::vector<std::string>& elements,
                                   int version = CurrentLayoutFileVersion)
    {
        platform::Archive out = platform::Archive::StoreToMemory();
        out << std::string("P") << std::int32_t{0};
        // The version given here must match LayoutFileVersion when the bytes are loaded. A string
        // written for a version that lacks it would shift every field behind it.
        if (version >= LayoutVersion::PanelOverlayBitmap)
            out << std::string();
        out << 0.0f << 0.0f;
        if (version >= LayoutVersion::PanelScript)
            out << std::string();
        out << static_cast<std::int32_t>(elements.size());
        // The count goes through the archive but the elements follow as raw bytes, so each record
        // may have its own shape.
        std::string bytes = out.Bytes();
        for (const std::string& element : elements)
            bytes += element;
        return bytes;
    }
};

TEST_F(PanelTest, LayoutPositionsMapByOrientationAndSnapToTheGrid)
{
    struct Case
    {
        int orientation;
        float east;
        float north;
        int x;
        int y;
    };
    // 10 m east and 4 m north of the origin: (10, -12) north up, snapped to
    // (8, -12); east up (-12, -10), snapped to (-16, -12).
    const Case cases[] = {
        {0, 10.0f, 4.0f, 8, -12},
        {1, 10.0f, 4.0f, -16, -12},
        {2, 10.0f, 4.0f, -8, 12},
        {3, 10.0f, 4.0f, 16, 12},
        {7, 10.0f, 4.0f, 8, -12},
        // Halves round away from zero.
        {0, 4.0f, 0.0f, 8, 0},
        {0, -4.0f, 0.0f, -8, 0},
        {0, 3.0f, -1.0f, 0, 0},
    };
    // Orientation 7 lies outside 0 to 3 and must read as north up. Keeping just its two low bits
    // would make it 3 and give (16, 12) instead.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.east << "," << c.north);
        cPanel panel(&Document(), "P", c.orientation);
        // An origin away from zero shows that the mapping works on the offset from it, not on the
        // position itself.
        panel.SetOrigin(100.0f, 100.0f);
        int x = 0;
        int y = 0;
        // The scale belongs to the compass direction, however the panel is turned: 1 unit per
        // metre east, 3 per metre north. The grid is 8 across and 12 down. For orientation 2 the
        // point is (-10, 12), and -10 / 8 = -1.25 rounds to -1, which gives x = -8.
        panel.LayoutToPanel(100.0f + c.east, 100.0f + c.north, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(PanelTest, BuildingFromAnAreaMakesSectionsSignalsAndMarkers)
{
    Line3 line = LayLine();
    AddFeature(line.nodes[2], "uncouple");
    cSignal* repeater = SignalAt(line.nodes[0]);
    repeater->SetRepeater(true);

    // Sections come first, then signals, then markers. Other tests count on this when they take
    // elements 0 and 1 as sections, 2 as the signal and 3 as the marker.
    std::unique_ptr<cPanel> panel = PanelOver(line.nodes);

    // One marker for reverser and uncoupler together, none for the repeater.
    EXPECT_EQ(Kinds(*panel), (std::vector<Kind>{cPanelElement::TrackSection, cPanelElement::TrackSection,
                                                cPanelElement::SignalElement, cPanelElement::ReverseMarker}));
    const cPanelElement& section = *panel->Elements()[0];
    // The first link starts 50 m south of the origin. That is 150 units, or 12.5 grid rows, which
    // rounds away from zero to 13 rows and so to 156.
    EXPECT_EQ(section.Rect(), (PanelRect{0, 156, 0, 0}));
    const cPanelElement& signal = *panel->Elements()[2];
    EXPECT_EQ(signal.GetSignal(), line.signal);
    // At the middle node, pointing up the panel toward the next node.
    EXPECT_EQ(signal.Rect(), (PanelRect{0, 0, 0, -10}));
    EXPECT_EQ(panel->GetMinY(), -156 - cPanel::ExtentMargin);
    EXPECT_EQ(panel->GetMaxY(), 156 + cPanel::ExtentMargin);
    // The whole line stands at x = 0, so the width is nothing but the two margins.
    EXPECT_EQ(panel->GetWidth(), 2 * cPanel::ExtentMargin);
}

TEST_F(PanelTest, EmptyAreaLeavesAnEmptyPanelCentredWithoutScrollBars)
{
    cPanel panel(&Document(), "Empty");
    auto window = std::make_unique<RecordingPanelWindow>(300, 200);
    // The panel takes the window over in the move below. The object itself stays where it is, so
    // this reference remains good for as long as the panel keeps it.
    RecordingPanelWindow& shown = *window;
    panel.AttachWindow(std::move(window));
    panel.BuildFromArea(10.0f, 10.0f, 20.0f, 20.0f);

    EXPECT_TRUE(panel.Elements().empty());
    // With no elements the lower bounds stay above the upper ones, so the width is negative, not
    // zero. Code that uses it has to allow for that.
    EXPECT_LT(panel.GetWidth(), 0);
    EXPECT_FALSE(shown.horizontal_.enabled);
    EXPECT_FALSE(shown.vertical_.enabled);
    // When the diagram is narrower than the window the bracket is negative, so the view starts
    // left of the diagram and the spare room is shared between both sides.
    EXPECT_EQ(panel.GetScrollX(), panel.GetMinX() + (panel.GetWidth() - 300) / 2);
}

TEST_F(PanelTest, ScrollBarsSpanWhatTheWindowCannotShowAndScrollingStaysInside)
{
    std::vector<cNode*> nodes = Line(Base, Base, 5);
    std::unique_ptr<cPanel> panel = PanelOver(nodes);
    auto window = std::make_unique<RecordingPanelWindow>(300, 200);
    RecordingPanelWindow& shown = *window;
    panel->AttachWindow(std::move(window));
    panel->ComputeExtent();

    // 600 units high in a window 200 high; 100 wide fits in 300.
    ASSERT_TRUE(shown.vertical_.enabled);
    EXPECT_EQ(shown.vertical_.minimum, panel->GetMinY());
    // The last position is the one where the window's lower edge meets the end of the diagram,
    // hence the height less the 200 the window shows.
    EXPECT_EQ(shown.vertical_.maximum, panel->GetMinY() + panel->GetHeight() - 200);
    EXPECT_FALSE(shown.horizontal_.enabled);

    // Thumb takes its number as the position to go to, and the panel holds it within the bar's
    // range: far below ends at the minimum, far above at the maximum.
    panel->ScrollVertically(PanelScroll::Thumb, -99999);
    EXPECT_EQ(panel->GetScrollY(), panel->GetMinY());
    panel->ScrollVertically(PanelScroll::LineBack, 0);
    EXPECT_EQ(panel->GetScrollY(), panel->GetMinY());
    // Line and page steps move from where the view stands and do not take the 0 as a target. A
    // page on is 10 units.
    panel->ScrollVertically(PanelScroll::PageOn, 0);
    EXPECT_EQ(panel->GetScrollY(), panel->GetMinY() + 10);
    panel->ScrollVertically(PanelScroll::Thumb, 99999);
    EXPECT_EQ(panel->GetScrollY(), shown.vertical_.maximum);
    EXPECT_GT(shown.repaints_, 0);

    // Edit mode doubles the scale, so less fits.
    panel->UpdateScrollBars(true);
    EXPECT_EQ(panel->GetScale(), 2);
    // At scale 2 the window's 200 pixels show 100 units, so the range grows by 100.
    EXPECT_EQ(shown.vertical_.maximum, panel->GetMinY() + panel->GetHeight() - 100);
}

TEST_F(PanelTest, StoredPanelReadsBackWithEveryKindAndMergedCircuits)
{
    Line3 line = LayLine();
    std::unique_ptr<cPanel> panel = PanelOver(line.nodes);
    panel->SetOverlayBitmap("diagram.bmp");
    cPanelElement& first = *panel->Elements()[0];
    cPanelElement& second = *panel->Elements()[1];
    cPanelElement::Merge(first, second);
    first.SetDescriber(4, 72);
    panel->Elements()[2]->SetFringe(true);
    panel->InsertTextLabel(20, 30, "Up Main", true, false);
    panel->InsertPlatform(40, 50);
    // The run gets its links before it joins the panel. It becomes element 6, after the label at 4
    // and the platform at 5.
    auto run = std::make_unique<cPanelElement>(panel.get(), cPanelElement::TrackRun, PanelRect{1, 2, 3, 4});
    run->RunLinks() = {first.GetLink(), second.GetLink()};
    panel->AddElement(std::move(run));

    const std::string bytes = Store(*panel);
    std::unique_ptr<cPanel> loaded = Load(bytes);

    // Storing the loaded panel again compares each stored field at once. A field that is neither
    // written nor read would slip through, so the checks below also look at the elements
    // themselves.
    EXPECT_EQ(Store(*loaded), bytes);
    EXPECT_TRUE(host_.Messages().empty());
    ASSERT_EQ(Kinds(*loaded), Kinds(*panel));
    const cPanelElement& loadedFirst = *loaded->Elements()[0];
    const cPanelElement& loadedSecond = *loaded->Elements()[1];
    EXPECT_EQ(loadedFirst.GetLink(), first.GetLink());
    // Merged circuits must point to the loaded panel's own elements. Pointers to those of the
    // stored panel would tie the two panels together.
    EXPECT_EQ(loadedFirst.GetMerged(), std::vector<cPanelElement*>{loaded->Elements()[1].get()});
    EXPECT_EQ(loadedSecond.GetMerged(), std::vector<cPanelElement*>{loaded->Elements()[0].get()});
    EXPECT_EQ(loadedFirst.GetDescriberY(), 72);
    EXPECT_EQ(loaded->Elements()[2]->GetSignal(), line.signal);
    EXPECT_TRUE(loaded->Elements()[2]->IsFringe());
    EXPECT_EQ(loaded->Elements()[3]->GetNode(), line.nodes[2]);
    EXPECT_EQ(loaded->Elements()[4]->GetText(), "Up Main");
    EXPECT_EQ(loaded->Elements()[6]->RunLinks().size(), 2u);
    EXPECT_EQ(loaded->GetOverlayBitmap(), "diagram.bmp");
}

TEST_F(PanelTest, OlderFilesReadThroughTheirVersionGates)
{
    std::vector<cNode*> nodes = Line(Base, Base, 2);
    cSignal* signal = SignalAt(nodes[0]);
    platform::Archive section = platform::Archive::StoreToMemory();
    // After the two ends of the link comes one zero byte: no merged sections. The describer words
    // are left out here and joined on for the versions that have them.
    section << std::uint8_t{1} << std::int32_t{0} << std::int32_t{0} << std::int32_t{0} << std::int32_t{0}
            << Base << Base << Base << Base + 50.0f << std::uint8_t{0};
    const std::string sectionBody = section.Bytes();
    // The explicit length keeps the zero bytes, at which a plain C string would end. The two words
    // are 8 and 12, low byte first, and the cases expect the 8 as describerX.
    const std::string describer("\x08\x00\x0C\x00", 4);
    const std::string marker = ElementRecord(3, {Base, Base + 50.0f});
    const std::string signalBody = ElementRecord(2, {Base, Base});
    const std::string fringe("\x01\x00\x00\x00", 4);
    struct Case
    {
        int version;
        std::vector<std::string> elements;
        std::vector<Kind> kinds;
        std::int16_t describerX;
        bool fringe;
    };
    const Case cases[] = {
        // No describer words before 73; the marker of 82 and older holds
        // nothing to bind and is dropped, the next record still reads.
        {72,
         {sectionBody, ElementRecord(3, {}), signalBody},
         {cPanelElement::TrackSection, cPanelElement::SignalElement},
         cPanelElement::NoDescriber,
         false},
        {82,
         {sectionBody + describer, ElementRecord(3, {}), signalBody},
         {cPanelElement::TrackSection, cPanelElement::SignalElement},
         8,
         false},
        {87,
         {sectionBody + describer, marker, signalBody + fringe},
         {cPanelElement::TrackSection, cPanelElement::ReverseMarker, cPanelElement::SignalElement},
         8,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Load goes by the global, so it has to change before the call and agree with the version
        // given to PanelRecord. The fixture puts it back afterwards.
        LayoutFileVersion = static_cast<std::int16_t>(c.version);
        std::unique_ptr<cPanel> panel = Load(PanelRecord(c.elements, c.version));
        EXPECT_EQ(Kinds(*panel), c.kinds);
        EXPECT_EQ(panel->Elements().front()->GetDescriberX(), c.describerX);
        // The signal is last in each case. Finding it bound to the right signal shows that the
        // reader kept its place through the records before it, the dropped marker included.
        EXPECT_EQ(panel->Elements().back()->GetSignal(), signal);
        EXPECT_EQ(panel->Elements().back()->IsFringe(), c.fringe);
    }
}

TEST_F(PanelTest, ElementsThatNoLongerResolveAreReportedAndLeftOut)
{
    std::vector<cNode*> nodes = Line(Base, Base, 2);
    const std::string node = "Panel loading error: can't resolve node";
    // No merged sections, no describer box.
    const std::string NoDescriber("\0\xF1\xD8\xF1\xD8", 5);
    const std::string NoFringe(4, '\0');
    struct Case
    {
        const char* name;
        std::string record;
        std::string message;
    };
    // Binding takes two steps, each with its own message: first the node at the position, then the
    // signal or link there. No node lies 300 to the side, and no signal is laid in this test. Each
    // record is complete up to its last field, because the reader must get past a failed element
    // to reach the next.
    const Case cases[] = {
        {"signal without a node", ElementRecord(2, {Base + 300.0f, Base}) + NoFringe, node},
        {"node without a signal", ElementRecord(2, {Base, Base}) + NoFringe,
         "Panel loading error: can't resolve signal"},
        {"section without a node", ElementRecord(1, {Base + 300.0f, Base, Base, Base}) + NoDescriber, node},
        {"section without its link", ElementRecord(1, {Base, Base, Base + 300.0f, Base}) + NoDescriber,
         "Panel loading error: can't find link"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Messages add up in the host, so each case starts from none.
        host_.Clear();
        // The platform after the failed element still reads.
        std::unique_ptr<cPanel> panel = Load(PanelRecord({c.record, ElementRecord(5, {})}));
        EXPECT_EQ(Kinds(*panel), std::vector<Kind>{cPanelElement::Platform});
        EXPECT_EQ(host_.Messages(), std::vector<std::string>{c.message});
    }
}

TEST_F(PanelTest, TrackRunEndsAtTheFirstNegativeX)
{
    // A link end at x = 0 is no terminator; no node is found there, so that
    // link is skipped and the next one read.
    std::vector<cNode*> nodes = Line(Base, Base, 2);
    // Two links of four floats each, then the terminator. Stopping at x = 0 would end the run
    // before its first link and read the remaining floats as the next element.
    const std::string run =
        ElementRecord(6, {0.0f, Base, 0.0f, Base + 50.0f, Base, Base, Base, Base + 50.0f, -1.0f});
    std::unique_ptr<cPanel> panel = Load(PanelRecord({run, ElementRecord(5, {})}));

    // The platform behind the run shows that the terminator was consumed and nothing after it.
    ASSERT_EQ(Kinds(*panel), (std::vector<Kind>{cPanelElement::TrackRun, cPanelElement::Platform}));
    EXPECT_EQ(panel->Elements()[0]->RunLinks(), std::vector<cLink*>{nodes[0]->GetLink(0, 0)});
}

TEST_F(PanelTest, AppendedPanelTakesASuffixForEveryNamesakeItPasses)
{
    cPanel chain(&Document(), "A");
    chain.Append(new cPanel(&Document(), "A (2)"));
    // The new A passes the first panel and becomes "A (2)". That is the name of the second panel,
    // so passing it adds another suffix.
    chain.Append(new cPanel(&Document(), "A"));
    EXPECT_EQ(chain.GetNext()->GetNext()->GetName(), "A (2) (2)");
}

TEST_F(PanelTest, PanelWithoutScriptStoresNoVariableBlock)
{
    cPanel panel(&Document(), "P");
    const std::string bytes = Store(panel);
    // The expected bytes are built by hand, which also holds PanelRecord to the layout that
    // Serialize writes for a panel named P. With no script, the empty script text is followed
    // directly by the element count.
    EXPECT_EQ(bytes, PanelRecord({}));
    std::unique_ptr<cPanel> loaded = Load(bytes);
    EXPECT_EQ(loaded->GetScript(), nullptr);
}

TEST_F(PanelTest, ImportAddsTheFileElementsAndAFailedImportChangesNothing)
{
    Line3 line = LayLine();
    std::unique_ptr<cPanel> exported = PanelOver(line.nodes, 2);
    exported->SetName("Exported");
    TemporaryFolder folder;
    const std::filesystem::path file = folder.Path() / "box.sigpan";
    std::string error;
    ASSERT_TRUE(exported->Export(file, error)) << error;

    cPanel panel(&Document(), "Mine");
    panel.InsertPlatform(0, 0);
    // A version other than the current one, in which the file was written, shows that Import reads
    // by the file's own version and then puts the global back.
    LayoutFileVersion = 100;
    ASSERT_TRUE(panel.Import(file, error)) << error;
    EXPECT_EQ(panel.GetName(), "Exported");
    EXPECT_EQ(panel.GetOrientation(), 2);
    // Name and orientation are replaced by those of the file, but elements are added behind the
    // ones already there: the platform plus all that were exported.
    EXPECT_EQ(panel.Elements().size(), 1 + exported->Elements().size());
    EXPECT_EQ(panel.Elements().front()->GetKind(), cPanelElement::Platform);
    EXPECT_EQ(LayoutFileVersion, 100);

    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The stored bytes cover name, orientation and elements together, so one comparison after each
    // failed import shows whether anything was changed.
    const std::string before = Store(panel);
    // The cuts end the file after its first byte, in the middle and just before its last byte. The
    // last one fails only after nearly everything has been read, when a careless import would
    // already have changed the panel.
    for (const std::size_t cut : {std::size_t{1}, bytes.size() / 2, bytes.size() - 1})
    {
        SCOPED_TRACE(cut);
        const std::filesystem::path truncated = folder.Path() / "short.sigpan";
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before Import opens the file.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, cut);
        EXPECT_FALSE(panel.Import(truncated, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Store(panel), before);
    }
    EXPECT_FALSE(panel.Import(folder.Path() / "missing.sigpan", error));

    // A version no program wrote would misread every field after it.
    const std::filesystem::path reproducers = std::filesystem::path(VIREON_TEST_DATA) / "reproducers";
    for (const char* name : {"panel_import-version-0-accepted-and-misread.sigpan",
                             "panel_import-version-42662-accepted-and-misread.sigpan"})
    {
        SCOPED_TRACE(name);
        error.clear();
        EXPECT_FALSE(panel.Import(reproducers / name, error));
        // A result of 0 means the message begins with these words. The error was cleared first, so
        // it cannot be left over from the previous file.
        EXPECT_EQ(error.find("Panel loading error"), 0u) << error;
        EXPECT_EQ(Store(panel), before);
    }
}

// The imported panel's script has its say over the signals it shows at
// once, not only once the layout is read again.
TEST_F(PanelTest, AnImportedPanelsScriptDecidesForItsSignalsAtOnce)
{
    Line3 line = LayLine();
    std::unique_ptr<cPanel> exported = PanelOver(line.nodes, 0);
    // The script answers 0 to any route, which refuses it.
    exported->LoadScript("OnSignalCanRouteTo()\n{\nreturn 0;\n}\n");
    TemporaryFolder folder;
    const std::filesystem::path file = folder.Path() / "refusing.sigpan";
    std::string error;
    ASSERT_TRUE(exported->Export(file, error)) << error;
    // The panel it came from no longer refuses anything.
    exported->LoadScript("");
    // The signal must be free again here, or the refusal below could come from the exporting panel
    // instead of the imported script.
    ASSERT_TRUE(line.signal->CanRouteTo(nullptr));

    cPanel panel(&Document(), "Mine");
    ASSERT_TRUE(panel.Import(file, error)) << error;

    EXPECT_FALSE(line.signal->CanRouteTo(nullptr));
}

TEST_F(PanelTest, ExportedPanelComesBackAsItWasAndAnOlderOneWithoutScript)
{
    Line3 line = LayLine();
    std::unique_ptr<cPanel> exported = PanelOver(line.nodes, 2);
    // The script has a variable, so the comparison covers a panel with more than plain script text
    // to carry over.
    exported->LoadScript("Init()\n{\nint n;\n}\nOnTimer()\n{\nn++;\n}\n");
    TemporaryFolder folder;
    const std::filesystem::path first = folder.Path() / "first.sigpan";
    const std::filesystem::path second = folder.Path() / "second.sigpan";
    std::string error;
    ASSERT_TRUE(exported->Export(first, error)) << error;
    cPanel panel(&Document(), "Mine");
    ASSERT_TRUE(panel.Import(first, error)) << error;
    ASSERT_TRUE(panel.Export(second, error)) << error;
    // Both files are compared byte for byte: import followed by export must lose nothing and add
    // nothing.
    EXPECT_EQ(ReadWholeFile(second), ReadWholeFile(first));

    // Panels had no script before: the one the panel held goes, text and all.
    ASSERT_TRUE(panel.Import(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                                 "panel_import-old-version-keeps-script-text-but-drops-script.sigpan",
                             error))
        << error;
    // Text and script are asked for separately, since one could be cleared while the other stays
    // behind.
    EXPECT_EQ(panel.GetScriptText(), "");
    EXPECT_EQ(panel.GetScript(), nullptr);
}

TEST_F(PanelTest, SecondExtendAddsNothingAndRenewsTheSignalDirection)
{
    Line3 line = LayLine();
    std::unique_ptr<cPanel> panel = PanelOver(line.nodes);
    cPanelElement* signal = panel->FindSignalElement(line.signal);
    // A false place and direction are written straight into the element, so the last check can
    // only pass if extending works them out anew.
    signal->Rect() = {7, 7, 10, 0};
    const std::size_t count = panel->Elements().size();

    // The first end of this section is the middle node, where the signal stands. Extending there
    // finds its links already shown and adds no second section.
    cPanelElement* section = panel->FindSection(line.nodes[1]->GetLink(0, 0));
    const PanelRect end = section->Rect();
    panel->ExtendNode(section, end.x1, end.y1);

    EXPECT_EQ(panel->Elements().size(), count);
    EXPECT_EQ(signal->Rect(), (PanelRect{0, 0, 0, -10}));
}

TEST_F(PanelTest, ExtendFromAnEndContinuesTheDiagramAlongTheTrack)
{
    std::vector<cNode*> nodes = Line(Base, Base, 3);
    // The area holds just the first node, yet its link gets a section: one end inside is enough.
    std::unique_ptr<cPanel> panel = PanelOver({nodes[0]});
    ASSERT_EQ(panel->Elements().size(), 1u);
    cPanelElement* section = panel->Elements()[0].get();
    // The section is laid flat by hand, so its second end no longer lies where the layout would
    // put it. The extension has to start from the drawn end.
    section->Rect() = {0, 0, 40, 0};

    panel->ExtendNode(section, 40, 0);

    // From the clicked end the way the track goes, no more than 50 units.
    cPanelElement* added = panel->FindSection(nodes[1]->GetLink(0, 0));
    ASSERT_NE(added, nullptr);
    // The track goes 50 m north, which at 3 units a metre would be 150 units. The limit cuts that
    // to 50, counted upward from y = 0.
    EXPECT_EQ(added->Rect(), (PanelRect{40, 0, 40, -50}));
    panel->ExtendNode(section, 40, 0);
    EXPECT_EQ(panel->Elements().size(), 2u);
}

TEST_F(PanelTest, MergingJoinsWholeCircuitsAndRefusesJunctionsAndEnds)
{
    std::vector<cNode*> nodes = Line(Base, Base, 5);
    std::unique_ptr<cPanel> panel = PanelOver(nodes);
    std::vector<cPanelElement*> sections;
    for (int i = 0; i < 4; ++i)
        sections.push_back(panel->FindSection(nodes[i]->GetLink(0, 0)));
    ASSERT_EQ(panel->Elements().size(), 4u);
    // This makes two circuits of two sections each, 0 with 1 and 2 with 3, for the call below to
    // join.
    cPanelElement::Merge(*sections[0], *sections[1]);
    cPanelElement::Merge(*sections[2], *sections[3]);

    // The node between the two circuits.
    panel->MergeTrackCircuits(sections[1], sections[1]->Rect().x2, sections[1]->Rect().y2);
    for (cPanelElement* section : sections)
        EXPECT_EQ(section->GetMerged().size(), 3u);
    EXPECT_TRUE(host_.Messages().empty());

    // The first end of the first section is the start of the line, where no second section exists
    // to merge with.
    panel->MergeTrackCircuits(sections[0], sections[0]->Rect().x1, sections[0]->Rect().y1);
    EXPECT_EQ(host_.Messages(), std::vector<std::string>{"Can't blend an end node"});

    Junction junction = LayJunction();
    std::unique_ptr<cPanel> points = PanelOver({junction.toe, junction.points, junction.straight});
    cPanelElement* toe = points->FindSection(junction.toeLink);
    host_.Clear();
    // The toe section's second end is the points, where three links meet, so it is not clear which
    // two should be joined.
    points->MergeTrackCircuits(toe, toe->Rect().x2, toe->Rect().y2);
    EXPECT_EQ(host_.Messages(), std::vector<std::string>{"Can't blend a junction node"});
}

TEST_F(PanelTest, DeletingAtANodeRemovesEverySectionOfItsLinksAndItsSignal)
{
    Junction junction = LayJunction();
    SignalAt(junction.points);
    std::unique_ptr<cPanel> panel =
        PanelOver({junction.toe, junction.points, junction.straight, junction.diverging});
    cPanelElement* straight = panel->FindSection(junction.straightLink);
    cPanelElement* toe = panel->FindSection(junction.toeLink);
    // Merged sections refer to each other, so the deletion also has to deal with those references.
    cPanelElement::Merge(*toe, *panel->FindSection(junction.straightLink));
    // Three sections and the signal at the points.
    ASSERT_EQ(Kinds(*panel).size(), 4u);

    // The straight road's first end is the points.
    panel->DeleteAtNode(straight, straight->Rect().x1, straight->Rect().y1);
    // The section passed in only serves to name the node; all three sections that meet there go
    // with it. The element pointers taken above must not be used any more.
    EXPECT_TRUE(panel->Elements().empty());
}

TEST_F(PanelTest, PickingFindsTheFirstElementHitByEndOrDescriberBox)
{
    cPanel panel(&Document(), "P");
    auto section =
        std::make_unique<cPanelElement>(&panel, cPanelElement::TrackSection, PanelRect{0, 0, 96, 0});
    // The describer box and the label are placed almost on top of each other, so that their order
    // in the chain decides some of the cases.
    section->SetDescriber(48, 24);
    cPanelElement* first = &panel.AddElement(std::move(section));
    cPanelElement* label = &panel.AddElement(
        std::make_unique<cPanelElement>(&panel, cPanelElement::TextLabel, PanelRect{50, 26, 0, 0}));

    struct Case
    {
        int x;
        int y;
        cPanelElement* element;
        bool describer;
    };
    // The first two points lie near the section's ends. The point (62, 29) is still in the
    // describer box but (52, 30) is below it, and so reaches the label.
    const Case cases[] = {
        {3, -4, first, false},
        {93, 4, first, false},
        {62, 29, first, true},
        // Both hit: the first in the chain wins.
        {48, 28, first, true},
        {52, 30, label, false},
        {48, 60, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const PanelHit hit = panel.HitTest(c.x, c.y);
        EXPECT_EQ(hit.element, c.element);
        EXPECT_EQ(hit.describer, c.describer);
    }
    // Along a diagonal section, not beside it.
    panel.AddElement(
        std::make_unique<cPanelElement>(&panel, cPanelElement::TrackSection, PanelRect{0, 100, 40, 140}));
    // The section follows y = x + 100, so (20, 120) is on it. At x = 30 it passes through y = 130,
    // so (30, 110) is inside its rectangle but about 14 units from the line.
    EXPECT_EQ(panel.FindSectionAt(20, 120), panel.Elements()[2].get());
    EXPECT_EQ(panel.FindSectionAt(30, 110), nullptr);
}

TEST_F(PanelTest, DraggingASectionEndTakesTheConnectedEndsAlong)
{
    std::vector<cNode*> nodes = Line(Base, Base, 3);
    cSignal* signal = SignalAt(nodes[1]);
    std::unique_ptr<cPanel> panel = PanelOver(nodes);
    cPanelElement* first = panel->FindSection(nodes[0]->GetLink(0, 0));
    cPanelElement* second = panel->FindSection(nodes[1]->GetLink(0, 0));
    cPanelElement* signalElement = panel->FindSignalElement(signal);
    // The middle node stands at the panel's origin.
    ASSERT_EQ(first->Rect(), (PanelRect{0, 156, 0, 0}));

    int previousX = 0;
    int previousY = 0;
    // The two references bring in the point the end is dragged from and take back where it landed.
    // The target snaps to the grid: 19 / 8 rounds to 2 columns, x = 16, and 5 / 12 rounds to row
    // 0.
    panel->DragElementEnd(first, previousX, previousY, 19, 5, false);

    EXPECT_EQ(first->Rect(), (PanelRect{0, 156, 16, 0}));
    // The second section's first end and the signal stood at the same point as the dragged end, so
    // they move with it and the diagram stays joined.
    EXPECT_EQ(second->Rect().x1, 16);
    EXPECT_EQ(signalElement->Rect().x1, 16);
    EXPECT_EQ(previousX, 16);
    EXPECT_EQ(previousY, 0);
}

TEST_F(PanelTest, RemovedLinkOrSignalLeavesNoElementPointingAtIt)
{
    Line3 line = LayLine();
    std::unique_ptr<cPanel> panel = PanelOver(line.nodes);
    cLink* link = line.nodes[0]->GetLink(0, 0);
    cPanelElement* removed = panel->FindSection(link);
    // The link is now held in three places: its own section, the neighbour's list of merged
    // sections and the run added next. Removing it has to clear all of them.
    cPanelElement::Merge(*removed, *panel->FindSection(line.nodes[1]->GetLink(0, 0)));
    auto run = std::make_unique<cPanelElement>(panel.get(), cPanelElement::TrackRun);
    run->RunLinks() = {link};
    cPanelElement& runElement = panel->AddElement(std::move(run));
    const PanelRect signalAt = panel->FindSignalElement(line.signal)->Rect();
    panel->OnClick(signalAt.x1, signalAt.y1);
    // Without a pending entry here, the null expected after the removal would prove nothing.
    ASSERT_NE(panel->GetPendingEntry(), nullptr);

    panel->RemoveLinkElement(link);
    panel->RemoveSignalElement(line.signal);

    EXPECT_EQ(panel->FindSection(link), nullptr);
    EXPECT_TRUE(panel->FindSection(line.nodes[1]->GetLink(0, 0))->GetMerged().empty());
    // The run itself stays on the panel and loses only the link, unlike the section, which goes as
    // a whole.
    EXPECT_TRUE(runElement.RunLinks().empty());
    EXPECT_EQ(panel->GetPendingEntry(), nullptr);
    EXPECT_EQ(panel->FindSignalElement(line.signal), nullptr);
}

// The panel's own export imported into it binds a second element to each
// link and signal it shows; deleting the signal and the link from the layout
// leaves no element of either.
TEST_F(PanelTest, DeletingWhatAnImportShowsTwiceLeavesNoElementOfIt)
{
    Line3 line = LayLine();
    std::unique_ptr<cPanel> owned = PanelOver(line.nodes);
    TemporaryFolder folder;
    const std::filesystem::path file = folder.Path() / "box.sigpan";
    std::string error;
    ASSERT_TRUE(owned->Export(file, error)) << error;
    ASSERT_TRUE(owned->Import(file, error)) << error;
    // The reference is taken before the panel is handed to the document, which leaves owned empty.
    cPanel& panel = *owned;
    Document().AddPanel(std::move(owned));
    cLink* link = line.nodes[0]->GetLink(0, 0);
    // The elements bound to the signal, and to the link.
    const auto bound = [&panel, &line, link]
    {
        // The lambda compares addresses and does not reach through line.signal or link, since it
        // also runs after the deletions have taken them out of the layout.
        std::pair<int, int> count;
        for (const auto& element : panel.Elements())
        {
            count.first += element->GetKind() == Kind::SignalElement && element->GetSignal() == line.signal;
            count.second += element->GetKind() == Kind::TrackSection && element->GetLink() == link;
        }
        return count;
    };
    // Two of each must be there first; with one, the test could not tell whether a deletion stops
    // at the first match.
    ASSERT_EQ(bound(), std::make_pair(2, 2));

    line.nodes[1]->RemoveFeature(line.signal, true);
    EXPECT_EQ(bound().first, 0);
    // Deleting the first node takes its link with it, so both sections bound to that link must go.
    Document().GetCell(Base, Base, false)->DeleteNode(Document(), line.nodes[0]);
    EXPECT_EQ(bound().second, 0);
}

TEST_F(PanelTest, SignalsAreFoundByIdOrPattern)
{
    Line3 line = LayLine();
    cSignal* other = SignalAt(line.nodes[0]);
    other->SetName("S22");
    std::unique_ptr<cPanel> panel = PanelOver(line.nodes);
    EXPECT_EQ(panel->FindSignalById("S1"), line.signal);
    // A question mark stands for one character and a star for any run of them, so both patterns
    // match S22 but not S1. Case counts: s1 finds nothing.
    EXPECT_EQ(panel->FindSignalById("S2?"), other);
    EXPECT_EQ(panel->FindSignalById("*2"), other);
    EXPECT_EQ(panel->FindSignalById("s1"), nullptr);
}

} // namespace
