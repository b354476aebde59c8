/*
 * Runs the block working of a signal box: it tests whether a section is free, writes the movements
 * of trains into the train register and rings the block bells. Sections are found by position,
 * because each stores its two ends as text that is matched to nodes, signals or trains nearby.
 * Offers, line clear and entering and leaving times go into rows found by the train's route, in
 * the grid of its direction. The register exists only while the box is being operated, and without
 * it the recording methods write nothing. Recording an entry also binds the train to this frame,
 * and that binding has to be released before the frame goes.
 */
#include "signalling/LeverFrame.h"

#include "app/LayoutView.h"
#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "app/TrackPathSearch.h"
#include "common/ProgramFolder.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "platform/sound/SoundSlots.h"
#include "signalling/LeverFrameWindow.h"
#include "signalling/Signal.h"
#include "signalling/TrainRegister.h"
#include "trains/Train.h"

#include <algorithm>
#include <cmath>

namespace
{

struct PlanPosition
{
    float x = 0.0f;
    float y = 0.0f;
};

// "x,y" of a section end: the whole numbers before and after the comma.
PlanPosition ParseEnd(const std::string& text)
{
    // "120,45" gives x 120 and y 45; a text without a comma gives y 0.
    const std::size_t comma = text.find(',');
    PlanPosition end;
    end.x = static_cast<float>(platform::ParseInt(text));
    end.y = comma == std::string::npos ? 0.0f : static_cast<float>(platform::ParseInt(text.substr(comma + 1)));
    return end;
}

// The distance is the sum of both offsets, not the straight line: offsets of 0.5 and 0.4 match,
// while 0.6 and 0.6 add up to 1.2 and do not. Ends hold whole numbers, so the tolerance also
// absorbs the fraction of a real position.
bool IsWithinOne(const PlanPosition& end, float x, float y)
{
    return std::fabs(end.x - x) + std::fabs(end.y - y) < 1.0f;
}

// The two end nodes of a section; false when either is not within 2.0 of a
// node.
bool FindSectionEnds(cTrackDoc& document, const cBlockInstrument& block, cNode*& from, cNode*& to)
{
    const PlanPosition fromEnd = ParseEnd(block.from);
    const PlanPosition toEnd = ParseEnd(block.to);
    from = document.FindNearestNode(fromEnd.x, fromEnd.y, 2.0f);
    to = document.FindNearestNode(toEnd.x, toEnd.y, 2.0f);
    return from != nullptr && to != nullptr;
}

// Follows the previous-vehicle links to the front of the consist. The vehicle must not be null;
// one with nothing before it is its own head.
CTrain* HeadOf(CTrain* vehicle)
{
    CTrain* head = vehicle;
    // A consist cannot be longer than every train of the layout together;
    // the bound keeps a damaged chain from running round for ever.
    for (int steps = 0; head->GetPrevVehicle() != nullptr && steps < 100000; ++steps)
        head = head->GetPrevVehicle();
    return head;
}

// A sound of the program folder; empty when it is not there, so that a
// missing sound stays silent rather than reporting each click.
std::string ShippedSound(const std::string& stored)
{
    const auto found = platform::ResolveUnder(GetProgramFolder(), stored);
    return found ? found->string() : std::string();
}

} // namespace

// Answers 0 and leaves `clear` alone when the section or one of its end nodes is not found.
// Otherwise it answers 1, and `clear` holds the section's line clear, newly worked out or, without
// a route, as it was.
int cLeverFrame::CheckBlockLine(int& clear, int index)
{
    cBlockInstrument* block = GetBlock(index);
    if (block == nullptr || document_ == nullptr)
        return 0;
    LayoutView* view = View();
    // Remembered so that a simulation the user had already paused stays paused afterwards. Every
    // return below this point has to go through `resume`, or the layout would stand still.
    const bool wasRunning = view != nullptr && !view->IsPaused();
    if (view != nullptr)
        view->PauseSimulation();
    const auto resume = [&]
    {
        if (wasRunning)
            view->RunSimulation();
    };

    cNode* from = nullptr;
    cNode* to = nullptr;
    if (!FindSectionEnds(*document_, *block, from, to))
    {
        resume();
        return 0;
    }
    cTrackPathStep* reached = nullptr;
    const std::unique_ptr<cTrackPathStep> path =
        FindTrackPath(*document_, from->GetX(), from->GetY(), to->GetX(), to->GetY(), reached, false, false);
    if (!path || reached == nullptr)
    {
        platform::ShowMessage("No route found");
        // Without a route nothing was tested, so the section keeps its earlier line clear.
        clear = block->lineClear;
        resume();
        return 1;
    }
    bool free = true;
    // The walk goes from the step reached back through the parents toward the From node, and stops
    // at the first obstacle.
    for (const cTrackPathStep* step = reached; step != nullptr && free; step = step->GetParent())
    {
        cNode* node = step->FindNode(*document_);
        if (node == nullptr || node == from)
            continue;
        // A train standing on the links between the From node and the next
        // node of the section has not entered it.
        const cTrackPathStep* nearer = step->GetParent();
        // The parent is one step closer to From, so this holds for the first node after it. Only
        // occupation is excused there; a reserved link at that node still blocks the section.
        const bool nextToFrom = nearer != nullptr && nearer->FindNode(*document_) == from;
        if (node->FirstOccupiedLink() != nullptr && !nextToFrom)
            free = false;
        else if (node->AnyLinkReserved())
            free = false;
    }
    block->lineClear = free ? 1 : 0;
    clear = block->lineClear;
    resume();
    return 1;
}

// Only sections without an instrument count, and either end may lie at the signal. The loop does
// not stop at a match, so the last matching section decides.
std::pair<int, std::string> cLeverFrame::SectionAtSignal(const cSignal& calling) const
{
    float x = 0.0f;
    float y = 0.0f;
    calling.GetPosition(x, y);
    std::pair<int, std::string> found{-1, {}};
    for (const cBlockInstrument& block : blocks_)
    {
        if (block.instrument != 0)
            continue;
        if (IsWithinOne(ParseEnd(block.from), x, y) || IsWithinOne(ParseEnd(block.to), x, y))
            found = {block.up, block.name};
    }
    return found;
}

// Used in two steps: a call with a negative minute writes the offer and answers 0, and later calls
// with the minute of that offer ask for the result. Without an open register both answer 0.
int cLeverFrame::OfferTrain(cSignal* next, CTrain* train, cSignal* calling, int offerMinute)
{
    if (!register_)
        return 0;
    auto [direction, line] = calling != nullptr ? SectionAtSignal(*calling) : std::pair<int, std::string>{-1, {}};
    if (next == nullptr || train == nullptr)
        return 0;
    // No section ends at the calling signal, so the train's own direction picks the grid.
    if (direction < 0)
        direction = train->GetDirection();
    const int grid = cTrainRegister::GridOf(direction);
    const std::string route = train->GetRoute();
    if (offerMinute < 0)
    {
        const int row = register_->AppendRow(grid, route);
        register_->SetCell(grid, row, cTrainRegister::OfferedTime, ClockText());
        register_->SetCell(grid, row, cTrainRegister::Line, line);
        // Nobody is in the box to accept: the offer stands accepted.
        if (!IsWorking())
            register_->SetCell(grid, row, cTrainRegister::AcceptedTime, ClockText());
        RingBlockBell(grid, "1");
        Refresh();
        return 0;
    }
    // Minute 7 becomes ":07" and is compared with the end of the offered time, so "14:07" matches
    // whatever the hour.
    const std::string offered = platform::Format(":%02d", offerMinute);
    const std::vector<cTrainRegister::Row>& rows = register_->Rows(grid);
    // Newest row first. The index is lowered inside the condition, so the unsigned counter stops
    // at 0 without wrapping within the body.
    for (std::size_t row = rows.size(); row-- > 0;)
    {
        const cTrainRegister::Row& cells = rows[row];
        const std::string& offerTime = cells[cTrainRegister::OfferedTime];
        const std::string& acceptTime = cells[cTrainRegister::AcceptedTime];
        // The latest offer of that minute decides: an acceptance of the
        // same train an hour before must not answer for a new offer.
        if (cells[cTrainRegister::Train] == route && offerTime.size() >= offered.size() &&
            offerTime.compare(offerTime.size() - offered.size(), offered.size(), offered) == 0)
            return acceptTime.size() >= 3 && acceptTime[2] == ':' ? 1 : 0;
    }
    return 0;
}

void cLeverFrame::RecordLineClear(const std::string& trainText, int direction, bool accepted, int row,
                                  std::string lineName, CTrain* train)
{
    if (register_)
    {
        const int grid = cTrainRegister::GridOf(direction);
        // Line clear asked with no train is a row of its own: the rows
        // without a train are the signalman's notes, such as signing on.
        if (row < 0)
            row = trainText.empty() ? register_->AppendRow(grid, trainText)
                                    : register_->FindOrAppendRow(grid, trainText);
        // The caller named no line, so it is taken from an instrument section whose From end lies
        // where the train stands.
        if (lineName.empty() && train != nullptr)
        {
            float x = 0.0f;
            float y = 0.0f;
            train->GetPosition(x, y);
            for (const cBlockInstrument& block : blocks_)
            {
                if (block.instrument != 0 && IsWithinOne(ParseEnd(block.from), x, y))
                    lineName = block.name;
            }
        }
        // Once line clear has been given, its times are final. Until then, each new request
        // overwrites the time it was asked for.
        if (register_->Cell(grid, row, cTrainRegister::LineClearTime).empty())
        {
            register_->SetCell(grid, row, cTrainRegister::AskedLineClearTime, ClockText());
            if (accepted)
                register_->SetCell(grid, row, cTrainRegister::LineClearTime, ClockText());
        }
        // A row that already names another line keeps six characters of it: "Northgate" followed
        // by "South" becomes "Northg/South".
        const std::string& line = register_->Cell(grid, row, cTrainRegister::Line);
        if (line != lineName)
            register_->SetCell(grid, row, cTrainRegister::Line,
                               line.empty() ? lineName : line.substr(0, 6) + "/" + lineName);
        Refresh();
    }
    if (accepted)
        RingBlockBell(direction, "1");
}

// The bell toward the box rings only the first time, so a train that passes a further signal
// updates its time without being announced again.
void cLeverFrame::RecordTrainEntering(CTrain* train, cSignal* calling, bool ahead)
{
    if (!register_ || train == nullptr)
        return;
    // The train now points at this frame and remembers which side it is on; ReleaseTrainBindings
    // undoes this.
    train->SetLeverFrameRecord(this, ahead ? 1 : 0);
    int direction = calling != nullptr ? SectionAtSignal(*calling).first : -1;
    if (direction < 0)
        direction = train->GetDirection();
    const int grid = cTrainRegister::GridOf(direction);
    const int column = ahead ? cTrainRegister::EnteredAheadTime : cTrainRegister::EnteredTime;
    const std::string route = train->GetRoute();
    int row = register_->FindRow(grid, route);
    // Has to be worked out before the row is appended and the time written, since afterwards the
    // cell is never empty.
    const bool first = row < 0 || register_->Cell(grid, row, column).empty();
    if (row < 0)
        row = register_->AppendRow(grid, route);
    register_->SetCell(grid, row, column, ClockText());
    if (first && !ahead)
        RingBlockBell(train->GetDirection(), "2");
    Refresh();
}

// A train without a row gets one here, so its leaving is noted even if its entry was not.
void cLeverFrame::RegisterTrainTime(CTrain* train, bool ahead)
{
    if (!register_ || train == nullptr)
        return;
    const int grid = cTrainRegister::GridOf(train->GetDirection());
    const int row = register_->FindOrAppendRow(grid, train->GetRoute());
    register_->SetCell(grid, row, ahead ? cTrainRegister::OutAheadTime : cTrainRegister::OutTime, ClockText());
    if (ahead)
        RingBlockBell(grid, "21");
    Refresh();
}

void cLeverFrame::ReleaseTrainBindings()
{
    if (document_ == nullptr)
        return;
    for (const std::unique_ptr<CTrain>& train : document_->GetTrainList())
    {
        // Each vehicle is checked, not just the first of the train, because any of them may carry
        // the binding. One left behind would point at a frame that is no longer in the layout.
        for (CTrain* vehicle = train.get(); vehicle != nullptr; vehicle = vehicle->GetNextVehicle())
        {
            if (vehicle->GetLeverFrameRecord() == this)
                vehicle->SetLeverFrameRecord(nullptr, 0);
        }
    }
}

// Enters trains already standing inside a section into the register, as if they had been signalled
// there, and binds them to the frame.
void cLeverFrame::RecordStandingTrains()
{
    if (!register_ || document_ == nullptr)
        return;
    for (const cBlockInstrument& block : blocks_)
    {
        cNode* from = nullptr;
        cNode* to = nullptr;
        if (!FindSectionEnds(*document_, block, from, to))
            continue;
        cTrackPathStep* reached = nullptr;
        const std::unique_ptr<cTrackPathStep> path =
            FindTrackPath(*document_, from->GetX(), from->GetY(), to->GetX(), to->GetY(), reached, false, false);
        CTrain* standing = nullptr;
        for (const cTrackPathStep* step = reached; step != nullptr && standing == nullptr; step = step->GetParent())
        {
            cNode* node = step->FindNode(*document_);
            // The end nodes are left out, so a train found only at the edge of the section does
            // not count as standing in it.
            if (node != nullptr && node != from && node != to)
                standing = node->FirstOccupiedLink();
        }
        if (standing == nullptr)
            continue;
        CTrain* head = HeadOf(standing);
        // True stands for the section ahead. An instrument section counts as ahead for a train
        // running in its direction, and the answer turns round for a train running the other way.
        bool side = block.instrument != 0;
        if (head->GetDirection() != block.up)
            side = !side;
        const int grid = cTrainRegister::GridOf(head->GetDirection());
        const std::string route = head->GetRoute();
        // A train that already has a row keeps its times, but is still bound below.
        if (register_->FindRow(grid, route) < 0)
        {
            const int row = register_->AppendRow(grid, route);
            const int first = side ? cTrainRegister::AskedLineClearTime : cTrainRegister::OfferedTime;
            // Fills three neighbouring columns with the present time, so it depends on the order
            // of the register's columns.
            for (int column = first; column < first + 3; ++column)
                register_->SetCell(grid, row, column, ClockText());
            register_->SetCell(grid, row, cTrainRegister::Line, block.name);
        }
        head->SetLeverFrameRecord(this, side ? 1 : 0);
    }
}

void cLeverFrame::RingBlockBell(int direction, const std::string& code)
{
    if (blocks_.empty())
        return;
    if (window_)
        window_->CallAttention();
    // Noted before the sound is looked for, so the last bell is known even when nothing can be
    // heard.
    lastBell_ = std::to_string(direction) + ":" + code;
    LayoutView* view = View();
    platform::sound::SoundSlots* sounds = view != nullptr ? view->GetFrameSounds() : nullptr;
    if (sounds == nullptr || ProgramSettings.TrainSoundOn == 0)
        return;
    const auto section = std::find_if(blocks_.begin(), blocks_.end(),
                                      [direction](const cBlockInstrument& block) { return block.up == direction; });
    // When no section has this direction, the first one lends its sound slot; the list is known
    // not to be empty here.
    cBlockInstrument& bell = section != blocks_.end() ? *section : blocks_.front();
    // Direction 1 with code "21" plays Bell_B21.wav, and direction 0 with code "1" plays
    // Bell_A1.wav.
    const std::string file = ShippedSound(std::string("sound\\") + (direction != 0 ? "Bell_B" : "Bell_A") + code + ".wav");
    if (file.empty())
        return;
    // A negative slot means this bell has not sounded yet. Later rings reuse its slot, so repeated
    // rings do not take up more of them.
    bell.bellSoundSlot = bell.bellSoundSlot < 0 ? sounds->PlaySound(file, false, -1)
                                                : sounds->ReplaceSound(file, false, bell.bellSoundSlot);
}

// All levers of the frame share one slot, so a second lever moved quickly replaces the sound of
// the first.
void cLeverFrame::PlayLeverSound(bool pulled)
{
    LayoutView* view = View();
    platform::sound::SoundSlots* sounds = view != nullptr ? view->GetFrameSounds() : nullptr;
    if (sounds == nullptr)
        return;
    const std::string file = ShippedSound(pulled ? "sound\\LeverNR.wav" : "sound\\LeverRN.wav");
    if (file.empty())
        return;
    leverSoundSlot_ = leverSoundSlot_ < 0 ? sounds->PlaySound(file, false, -1)
                                          : sounds->ReplaceSound(file, false, leverSoundSlot_);
}
