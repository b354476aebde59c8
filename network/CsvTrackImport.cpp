/*
 * Turns a text description of a line of track into links on the layout, in two passes. Plan parses
 * the text and chains the segments, each starting at the position and heading where the last one
 * ended, without touching the document. Lay then walks the finished segments, either moving nodes
 * that are already there or laying new links, and keeps the last two nodes to find its way along
 * existing track. Run joins the two with the file dialog and messages, and calls Lay only when
 * Plan gave a result.
 */
#include "network/CsvTrackImport.h"

#include "app/Cell.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace
{

constexpr double DegreesToRadians = std::numbers::pi / 180.0;
// How near a node must stand to a point of the line to be taken as its node.
constexpr float ImportNodeRadius = 2.0f;
constexpr double ImportMapSize = 655360.0;

// Carriage returns count as blanks because the file is read in binary, which leaves them at the
// line ends.
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The text after the `commas`-th comma up to the next one; none when the line
// has fewer commas. With `closed`, a field not followed by a comma is none.
std::optional<std::string_view> Field(std::string_view line, int commas, bool closed = false)
{
    // Counting starts at 0, so in "l,300,,15" field 1 is "300", field 2 is empty and field 3 is
    // "15"; with `closed`, field 3 is none.
    std::size_t start = 0;
    for (int i = 0; i < commas; ++i)
    {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos)
        {
            return std::nullopt;
        }
        start = comma + 1;
    }
    const std::size_t end = line.find(',', start);
    if (end == std::string_view::npos && closed)
    {
        return std::nullopt;
    }
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// A field the line does not reach reads as 0, which Plan takes as a value to be worked out from
// the others.
int Number(std::string_view line, int commas)
{
    const std::optional<std::string_view> field = Field(line, commas);
    return field ? platform::ParseInt(*field) : 0;
}

std::string Text(std::string_view line, int commas, bool closed = false)
{
    const std::optional<std::string_view> field = Field(line, commas, closed);
    return field ? std::string(Trim(*field)) : std::string();
}

// Both borders are excluded, so a start that reads as 0, 0 is refused.
bool OnMap(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y) && x > 0.0 && y > 0.0 && x < ImportMapSize &&
           y < ImportMapSize;
}

// The lines are views into `text`, which must outlive them. A newline at the very end adds no
// empty line.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty())
    {
        const std::size_t newline = text.find('\n');
        lines.push_back(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    }
    return lines;
}

} // namespace

std::optional<CsvTrackImport> CsvTrackImport::Plan(std::string_view text, std::string& error)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    CsvTrackImport plan;
    const std::string_view start = lines.empty() ? std::string_view() : lines[0];
    double x = Number(start, 1);
    double y = Number(start, 2);
    double heading = Number(start, 3) * DegreesToRadians;
    plan.startX_ = static_cast<float>(x);
    plan.startY_ = static_cast<float>(y);
    plan.startZ_ = static_cast<float>(Number(start, 4));
    plan.startHeading_ = heading;
    if (!OnMap(x, y))
    {
        error = platform::Format("Line 1: the start point %.0f, %.0f lies outside the layout.", x, y);
        return std::nullopt;
    }

    // Index 0 is the start line and index 1 the header, so segments begin at index 2.
    for (std::size_t index = 2; index < lines.size(); ++index)
    {
        const std::string_view line = Trim(lines[index]);
        if (line.empty() || line.starts_with("//"))
        {
            continue;
        }
        const int lineNumber = static_cast<int>(index + 1);
        // The cast to unsigned char is needed because tolower is undefined for other negative
        // values than EOF.
        const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
        double radius = Number(line, 1);
        double length = Number(line, 2);
        double angle = Number(line, 3) * DegreesToRadians;
        double endX = x;
        double endY = y;
        if (kind == 'l' || kind == 'r')
        {
            // Two of the values give the third: radius 300 and angle 30 degrees, 0.5236 radians,
            // give the length 157.08. With all three at 0, the division 0 / 0 makes NaN, which the
            // check further down refuses.
            if (radius == 0.0)
            {
                radius = length / angle;
            }
            if (angle == 0.0)
            {
                angle = length / radius;
            }
            if (length == 0.0)
            {
                length = radius * angle;
            }
            // The sign is turned only after the missing value is found, so the formulas above work
            // with the angle as written in the file.
            if (kind == 'l')
            {
                angle = -angle;
            }
            // Headings count from the y axis towards x, hence sine for x and cosine for y. The
            // chord of an arc points midway between the headings at its two ends, hence half the
            // angle.
            endX += length * std::sin(heading + angle / 2.0);
            endY += length * std::cos(heading + angle / 2.0);
            heading += angle;
        }
        else
        {
            endX += length * std::sin(heading);
            endY += length * std::cos(heading);
        }
        if (!std::isfinite(heading) || !OnMap(endX, endY))
        {
            error =
                platform::Format("Line %d: this segment cannot be laid: it needs two of radius, length and "
                                 "angle, and must end inside the layout.",
                                 lineNumber);
            return std::nullopt;
        }
        // Brings the heading back by a single turn: 190 degrees becomes -170.
        if (heading > std::numbers::pi)
        {
            heading -= 2.0 * std::numbers::pi;
        }
        if (heading < -std::numbers::pi)
        {
            heading += 2.0 * std::numbers::pi;
        }
        Segment segment;
        segment.line = lineNumber;
        segment.endX = static_cast<float>(endX);
        segment.endY = static_cast<float>(endY);
        segment.heading = heading;
        segment.trackType = Text(line, 5);
        // The label counts only when a comma follows it; without one it stays empty.
        segment.label = cCell::LabelText(Text(line, 7, true));
        plan.segments_.push_back(std::move(segment));
        // Carried on in double, so the rounding of the stored floats does not add up along the
        // line.
        x = endX;
        y = endY;
    }
    return plan;
}

int CsvTrackImport::Lay(cTrackDoc& document, const TrackLayingSettings& settings) const
{
    // A node already standing at the start takes the heading and height of the file before the
    // first segment is laid.
    if (cNode* node = document.FindNearestNode(startX_, startY_, ImportNodeRadius))
    {
        node->SetHeading(startHeading_);
        node->SetHeight(startZ_);
    }
    float x = startX_;
    float y = startY_;
    // The whole line is laid level at the start height.
    const float z = startZ_;
    cNode* current = nullptr;
    cNode* previous = nullptr;
    std::int32_t trackTypeId = -1;
    int links = 0;
    for (const Segment& segment : segments_)
    {
        // A type once named stays in force for later segments that name none.
        if (!segment.trackType.empty())
        {
            trackTypeId = TrackTypeList.GetIdByName(segment.trackType);
        }
        if (!segment.label.empty())
        {
            if (cCell* cell = document.GetCell(x, y, true))
            {
                cell->SetLabel(segment.label);
            }
        }
        cNode* end = nullptr;
        // This needs two known nodes behind the segment, so the first two segments go through
        // LayLink. If an end node is not found, the same holds for the next two.
        if (current != nullptr && previous != nullptr)
        {
            end = current->OppositeNeighbour(previous);
        }
        if (end != nullptr)
        {
            end->MoveTo(segment.endX, segment.endY, z, segment.heading, end->GetGradientAngle(), false);
            int nodeEnd = 0;
            int slot = 0;
            const bool found = end->FindConnectionTo(current->GetX(), current->GetY(), nodeEnd, slot);
            // The heading is taken as it is when the connection back to `current` is at end 1 of
            // the node; otherwise it is turned half round, so 90 degrees becomes 270.
            end->SetHeading(found && nodeEnd == 1 ? segment.heading : segment.heading + std::numbers::pi);
        }
        else
        {
            // Only links laid here are counted; moved nodes add nothing to the total.
            if (document.LayLink(x, y, z, segment.endX, segment.endY, z, settings, true) > 0.0f)
            {
                ++links;
            }
            end = document.FindNearestNode(segment.endX, segment.endY, ImportNodeRadius);
            if (end != nullptr)
            {
                end->SetHeading(segment.heading);
            }
        }
        // `current` is still null on the first segment, so a type named there takes effect from
        // the second one.
        if (current != nullptr && trackTypeId >= 1)
        {
            if (cLink* link = current->LinkToward(segment.endX, segment.endY))
            {
                link->SetType(trackTypeId);
            }
        }
        // Runs after headings and type are set, so the nodes update from the final state of this
        // segment.
        for (cNode* node : {end, current, previous})
        {
            if (node != nullptr)
            {
                node->Update();
            }
        }
        previous = current;
        current = end;
        x = segment.endX;
        y = segment.endY;
    }
    return links;
}

void CsvTrackImport::Run(cTrackDoc& document, const TrackLayingSettings& settings)
{
    platform::FileDialogRequest request;
    request.title = "Import Track Data";
    request.filter = "ASCII CSV|*.csv";
    request.defaultExtension = "csv";
    const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request);
    // Cancelling the dialog ends the import without a message.
    if (!path)
    {
        return;
    }
    std::ifstream file(*path, std::ios::binary);
    if (!file)
    {
        platform::ShowMessage(platform::FileNameInText(*path) + " could not be opened.",
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    // The plan holds its own copies of the names and labels and does not depend on `text`
    // afterwards.
    const std::optional<CsvTrackImport> plan = Plan(text, error);
    if (!plan)
    {
        platform::ShowMessage(error + "\nNo track was laid.", platform::MessageButtons::Ok,
                              platform::MessageIcon::Error);
        return;
    }
    const int links = plan->Lay(document, settings);
    platform::ShowMessage(platform::Format("%d links created", links));
    if (LayoutView* view = document.GetTrackView())
    {
        view->Repaint();
    }
}
