/*
 * Steps a train through its working diagram, a text with one command a line, as clock times are
 * reached or route events arrive. RunTrainDiagram finds the vehicle holding the diagram, and
 * ApplyDiagramLine turns a line that is due into the head's route, destination, note and start
 * time. The text is either diagramText_ itself or, when that starts with DocumentDiagramPrefix, a
 * section of the document's duty diagrams that DiagramText looks up at each use. diagramLine_ is
 * the position shared by these steps, negative for no diagram. An open editor is kept in step
 * through UpdateDiagramEditor.
 */
#include "trains/WorkingDiagram.h"

#include "app/TrackDoc.h"
#include "library/ModelText.h"
#include "platform/core/Strings.h"
#include "trains/DiagramEditor.h"
#include "trains/Train.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace
{

constexpr int MinutesPerHour = 60;
constexpr int LastHour = 23;
constexpr int LastMinute = 59;
// A diagram's start time lets a waiting train start up to this many minutes
// late.
constexpr int DiagramStartWindow = 60;
// Stored lines of this value and more are character offsets into the text.
constexpr int DiagramOffsetBase = 1000;

// Being local to the function, the maker is constructed on first use, so it can be installed even
// during static initialisation. Until then it is empty and EditDiagram opens nothing.
DiagramEditorMaker& InstalledMaker()
{
    static DiagramEditorMaker maker;
    return maker;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// A whole number at `pos` after optional blanks and a sign; false when no
// digit follows.
bool ReadClockNumber(std::string_view text, std::size_t& pos, int& value)
{
    const std::size_t start = pos;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    const std::size_t digits = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos == digits)
        return false;
    value = platform::ParseInt(text.substr(start, pos - start));
    return true;
}

// Cuts the first "<X...>" tag that does not open the command out of it;
// false, and the command unchanged, when there is none.
bool CutTag(std::string& command, std::string_view tag, std::string& value)
{
    // With "<D", the command "R5 <D York>" becomes "R5" and value "York". Only the first
    // occurrence is looked at: if it opens the command, or has no closing bracket, nothing is cut.
    const std::size_t open = command.find(tag);
    if (open == std::string::npos || open == 0)
        return false;
    const std::size_t close = command.find('>', open + tag.size());
    if (close == std::string::npos)
        return false;
    value = TrimmedText(std::string_view(command).substr(open + tag.size(), close - open - tag.size()));
    command = TrimmedText(command.substr(0, open) + command.substr(close + 1));
    return true;
}

int Now(const cTrackDoc* document)
{
    if (!document)
        return 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    document->GetClock(hour, minute);
    return hour * MinutesPerHour + minute;
}

std::string SectionName(const std::string& diagram)
{
    // Callers must have checked the prefix first, as substr throws on a text shorter than it.
    // sizeof counts the closing null, hence the - 1, and works only while the prefix is an array
    // and not a pointer.
    return TrimmedText(std::string_view(diagram).substr(sizeof(DocumentDiagramPrefix) - 1));
}

} // namespace

void SetDiagramEditorMaker(DiagramEditorMaker maker)
{
    InstalledMaker() = std::move(maker);
}

std::string DiagramText(const cTrackDoc* document, const std::string& diagram)
{
    const std::string trimmed = TrimmedText(diagram);
    if (!StartsWith(trimmed, DocumentDiagramPrefix))
        return trimmed;
    // The name may already carry its own brackets; the replacements below turn "[[A1]]" back into
    // "[A1]".
    std::string key = "[" + SectionName(trimmed) + "]";
    platform::ReplaceAll(key, "[[", "[");
    platform::ReplaceAll(key, "]]", "]");
    const std::string notes = document ? document->GetDutyDiagrams() : std::string();
    const std::size_t found = notes.find(key);
    // A section that is not found yields its own bracketed name as the text, not an empty string.
    if (found == std::string::npos)
        return TrimmedText(key);
    const std::string_view section = std::string_view(notes).substr(found + key.size());
    return TrimmedText(section.substr(0, section.find('[', 1)));
}

// Minutes since midnight of a time at the start of the line, or -1 if there is none or it is out
// of range: "07:30 R5" gives 450, "24:00 R5" gives -1. What follows the minutes is ignored.
int DiagramLineTime(const std::string& line)
{
    std::size_t pos = 0;
    int hour = 0;
    int minute = 0;
    if (!ReadClockNumber(line, pos, hour) || pos >= line.size() || line[pos] != ':')
        return -1;
    ++pos;
    if (!ReadClockNumber(line, pos, minute))
        return -1;
    if (hour < 0 || hour > LastHour || minute < 0 || minute > LastMinute)
        return -1;
    return hour * MinutesPerHour + minute;
}

// Cuts the tags out one after another, so that what is left is the route; SetRoute is called even
// if that is empty. The settings go to the head, though the diagram may belong to a vehicle behind
// it. "<T 7:15>" sets 7:15 and "<T 7>" sets 7:00.
void ApplyDiagramLine(CTrain& vehicle, std::string command)
{
    command = TrimmedText(command);
    CTrain* head = vehicle.GetHead();
    std::string value;
    if (CutTag(command, "<D", value))
        head->SetDestination(value);
    if (CutTag(command, "<N", value))
        head->SetNote(value);
    if (CutTag(command, "<T", value))
    {
        const std::size_t colon = value.find(':');
        const int hour = platform::ParseInt(value.substr(0, colon));
        const int minute = colon == std::string::npos ? 0 : platform::ParseInt(value.substr(colon + 1));
        head->SetStartTime(hour, minute, DiagramStartWindow);
    }
    head->SetRoute(TrimmedText(command));
}

void CTrain::SetDiagram(const std::string& text, int line)
{
    diagramText_ = text;
    diagramLine_ = line;
    diagramValueA_ = 0;
    diagramValueB_ = 0;
    diagramWait_ = 0;
}

int CTrain::DiagramLineIndex(const std::string& text)
{
    if (diagramLine_ >= DiagramOffsetBase)
    {
        const std::size_t offset = static_cast<std::size_t>(diagramLine_ - DiagramOffsetBase);
        const std::size_t end = std::min(text.size(), offset + 1);
        diagramLine_ = static_cast<std::int32_t>(
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    }
    return diagramLine_;
}

std::string CTrain::GetDiagramLine()
{
    const std::string text = DiagramText(document_, diagramText_);
    const int line = DiagramLineIndex(text);
    if (line < 0)
        return {};
    std::size_t start = 0;
    for (int n = 0; n < line; ++n)
    {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    return TrimmedText(std::string_view(text).substr(start, text.find('\n', start) - start));
}

void CTrain::AdvanceDiagramLine()
{
    const std::string text = DiagramText(document_, diagramText_);
    const int line = DiagramLineIndex(text);
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    diagramLine_ = line + 1 >= lines ? 0 : line + 1;
}

// Holds back a line whose time has already passed today. After a 23:50 line runs, a 00:10 line (10
// against 1430 minutes) gets 1; past midnight RunTrainDiagram sees the clock below 10 and clears
// it, and the line runs at 00:10.
void CTrain::SyncDiagramWait()
{
    const int time = DiagramLineTime(GetDiagramLine());
    diagramWait_ = time >= 0 && time <= Now(document_) ? 1 : 0;
}

CTrain* CTrain::FindDiagramHolder()
{
    const auto hasDiagram = [](const CTrain* vehicle) { return vehicle->diagramLine_ >= 0; };
    CTrain* holder = this;
    if (unitId_ != 0 && !hasDiagram(this))
    {
        const auto ends = [this, &hasDiagram](const CTrain* vehicle)
        { return hasDiagram(vehicle) || vehicle->unitId_ != unitId_; };
        CTrain* found = nullptr;
        for (CTrain* vehicle = next_; vehicle && !found; vehicle = vehicle->next_)
            found = ends(vehicle) ? vehicle : nullptr;
        for (CTrain* vehicle = prev_; vehicle && !found; vehicle = vehicle->prev_)
            found = ends(vehicle) ? vehicle : nullptr;
        // The search also stops at a vehicle of another unit, so this one may have no diagram; the
        // steps below test again.
        if (found)
            holder = found;
    }
    if (!hasDiagram(holder) && attachedToPrevious_)
        holder = prev_ ? prev_ : this;
    if (!hasDiagram(holder) && attachedToNext_)
        holder = next_ ? next_ : this;
    while (!hasDiagram(holder) && holder->next_)
        holder = holder->next_;
    return hasDiagram(holder) ? holder : nullptr;
}

void CTrain::RunTrainDiagram(const std::string& routeEvent)
{
    CTrain* holder = FindDiagramHolder();
    if (!holder)
        return;
    const int now = Now(document_);
    // Takes over what was typed into an open editor before the line is read from it.
    if (holder->diagramEditor_)
        holder->UpdateDiagramEditor(0);
    std::string line = holder->GetDiagramLine();
    const std::string event = platform::ToLower(routeEvent);
    if (holder->diagramWait_ != 1)
        holder->diagramWait_ = 0;

    const int time = DiagramLineTime(line);
    if (time >= 0)
    {
        if (holder->diagramWait_ && now < time)
            holder->diagramWait_ = 0;
        if (now >= time && !holder->diagramWait_)
        {
            holder->AdvanceDiagramLine();
            // Drops the time up to the first blank: "07:30 R5 <D York>" leaves "R5 <D York>". The
            // cast keeps bytes above 127 from comparing as negative and passing for blanks.
            const std::size_t command =
                std::find_if(line.begin(), line.end(),
                             [](char c) { return static_cast<unsigned char>(c) <= ' '; }) -
                line.begin();
            line = TrimmedText(std::string_view(line).substr(command));
            ApplyDiagramLine(*holder, line);
            holder->SyncDiagramWait();
            holder->UpdateDiagramEditor(1);
        }
    }

    if (!event.empty())
    {
        const std::string lowered = platform::ToLower(line);
        std::string key;
        std::size_t commandStart = std::string::npos;
        // Quotes allow an event name with blanks in it. Without a closing quote the whole rest is
        // the name and the command is empty.
        if (StartsWith(lowered, "\""))
        {
            const std::size_t close = lowered.find('"', 2);
            key = lowered.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            commandStart = close == std::string::npos ? std::string::npos : close + 1;
        }
        else
        {
            commandStart = lowered.find_first_of(" \t");
            key = lowered.substr(0, commandStart);
        }
        if (key == event)
        {
            holder->AdvanceDiagramLine();
            ApplyDiagramLine(*holder,
                             commandStart == std::string::npos ? std::string() : line.substr(commandStart));
            // Cleared, not set by SyncDiagramWait, so a next line whose time has already passed
            // can run on the following call.
            holder->diagramWait_ = 0;
            holder->UpdateDiagramEditor(1);
        }
    }

    const std::string current = holder->GetDiagramLine();
    // A line such as ">A1" switches to section A1 of the document's diagrams at its first line,
    // whether or not a time or event fired in this call.
    if (StartsWith(current, ">"))
    {
        std::string name = current.substr(1);
        if (!name.empty() && name.back() == ']')
            name.pop_back();
        holder->diagramText_ = DocumentDiagramPrefix + name;
        holder->diagramLine_ = 0;
    }
    holder->UpdateDiagramEditor(1);
}

// Opens the editor, or closes it if it is open. A vehicle without a diagram passes the call to one
// of its own unit that has one, looking behind it first and then ahead.
void CTrain::EditDiagram()
{
    if (diagramText_.empty())
        diagramLine_ = -1;
    CTrain* vehicle = this;
    if (unitId_ != 0 && diagramLine_ < 0)
    {
        CTrain* found = nullptr;
        for (CTrain* other = next_; other && other->unitId_ == unitId_ && !found; other = other->next_)
            found = other->diagramLine_ >= 0 ? other : nullptr;
        for (CTrain* other = prev_; other && other->unitId_ == unitId_ && !found; other = other->prev_)
            found = other->diagramLine_ >= 0 ? other : nullptr;
        if (found)
            vehicle = found;
    }
    if (vehicle->diagramEditor_)
    {
        vehicle->CloseDiagramEditor();
        return;
    }
    if (!InstalledMaker())
        return;
    vehicle->diagramEditor_ = InstalledMaker()(*vehicle);
    DiagramEditor* editor = vehicle->diagramEditor_.get();
    if (!editor)
        return;
    const bool document = StartsWith(vehicle->diagramText_, DocumentDiagramPrefix);
    editor->SetDocumentDiagram(document);
    if (document)
    {
        editor->SetSection(SectionName(vehicle->diagramText_));
        editor->SetText(DiagramText(vehicle->document_, vehicle->diagramText_));
    }
    else
    {
        editor->SetText(vehicle->diagramText_);
    }
    vehicle->UpdateDiagramEditor(1);
}

void CTrain::CloseDiagramEditor()
{
    diagramEditor_.reset();
}

// With 0 the vehicle takes its diagram from the editor, with any other value the editor shows the
// vehicle's state. For a document diagram only the section name is taken, and the text is looked
// up again.
void CTrain::UpdateDiagramEditor(int direction)
{
    DiagramEditor* editor = diagramEditor_.get();
    if (!editor)
        return;
    if (direction == 0)
    {
        if (editor->IsDocumentDiagram())
        {
            diagramText_ = DocumentDiagramPrefix + editor->GetSection();
            editor->SetText(DiagramText(document_, diagramText_));
        }
        else
        {
            diagramText_ = editor->GetText();
        }
        // A diagram typed into a vehicle that had none starts at its first
        // line, so that it runs and is stored.
        if (!diagramText_.empty() && diagramLine_ < 0)
            diagramLine_ = 0;
        return;
    }
    editor->SetText(DiagramText(document_, diagramText_));
    editor->SetCurrentLine(GetDiagramLine());
    editor->SetRoute(GetRoute());
    if (StartsWith(diagramText_, DocumentDiagramPrefix))
        editor->SetSection(SectionName(diagramText_));
}

void CTrain::StepDiagram()
{
    // The edits are taken over first so that the step counts the lines of the edited text.
    UpdateDiagramEditor(0);
    AdvanceDiagramLine();
    UpdateDiagramEditor(1);
}
