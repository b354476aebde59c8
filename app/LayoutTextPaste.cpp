#include "app/LayoutTextPaste.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Strings.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace
{

constexpr float NodeReach = 2.0f;

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Characters that end a token without being white space.
bool IsTokenBreak(char c)
{
    return c != '\0' && std::strchr(",[]:/>#", c) != nullptr;
}

// The cursor over the text and the way fields are found after a keyword.
// Nothing moves the cursor past the end of the line it stands on, except
// stepping on one character when nothing is recognised, so a line whose
// fields run short reads the missing ones as 0 and never takes them from the
// next line.
class LayoutTextCursor
{
public:
    explicit LayoutTextCursor(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    void StepOn() { ++pos_; }
    bool At(std::string_view keyword) const
    {
        return text_.size() - pos_ >= keyword.size() &&
               platform::EqualsNoCase(text_.substr(pos_, keyword.size()), keyword);
    }

    // Past the rest of the token under the cursor, one separator and the
    // white space after it.
    void NextField()
    {
        while (pos_ < text_.size() && Above(text_[pos_]) && !IsTokenBreak(text_[pos_]))
            ++pos_;
        if (pos_ < text_.size() && !IsLineEnd(text_[pos_]))
            ++pos_;
        while (pos_ < text_.size() && !Above(text_[pos_]) && !IsLineEnd(text_[pos_]))
            ++pos_;
    }

    // The number of the next field.
    double Number()
    {
        NextField();
        return NumberHere();
    }

    // The number at the cursor, as atof reads it: 0 where there is none.
    double NumberHere() const
    {
        if (AtEnd() || IsLineEnd(text_[pos_]))
            return 0.0;
        return platform::ParseDouble(text_.substr(pos_));
    }

    // A node line's fourth number is there when its field begins like one.
    bool AtSignedDigit() const
    {
        return !AtEnd() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0 || text_[pos_] == '-');
    }

    // The next field to the end of its line, white space trimmed; the cursor
    // moves to the line end, so that the words of the text are not read as
    // keywords.
    std::string RestOfLine()
    {
        NextField();
        const std::size_t begin = pos_;
        while (pos_ < text_.size() && !IsLineEnd(text_[pos_]))
            ++pos_;
        std::size_t end = pos_;
        while (end > begin && !Above(text_[end - 1]))
            --end;
        return std::string(text_.substr(begin, end - begin));
    }

private:
    static bool Above(char c) { return static_cast<unsigned char>(c) > ' '; }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A field too large for a float stands for no place on the layout.
template <std::size_t N> bool AllFinite(const std::array<double, N>& values)
{
    for (double value : values)
    {
        if (!std::isfinite(static_cast<float>(value)))
            return false;
    }
    return true;
}

template <std::size_t N> std::array<double, N> ReadNumbers(LayoutTextCursor& cursor)
{
    std::array<double, N> values{};
    for (double& value : values)
        value = cursor.Number();
    return values;
}

// The drawing of the node's links is out of date once it moved or turned.
void QueueLinksOf(cTrackDoc& document, cNode& node)
{
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
            document.QueueLinkRebuild(node.GetLink(end, slot));
    }
}

class LayoutTextPaste
{
public:
    LayoutTextPaste(cTrackDoc& document, const TrackLayingSettings& settings)
        : document_(document), settings_(settings)
    {
    }

    void Run(LayoutTextCursor& cursor)
    {
        while (!cursor.AtEnd())
        {
            if (cursor.At("node"))
            {
                if (!PasteNode(cursor))
                    return;
            }
            else if (cursor.At("link"))
                PasteLink(cursor);
            else if (cursor.At("text"))
                PasteLabel(cursor);
            else if (cursor.At("terrain"))
                PasteTerrainPoint(cursor);
            else if (cursor.At("scenery"))
                PasteScenery(cursor);
            else
                cursor.StepOn();
        }
    }

private:
    // False when the node lies outside the map, which ends the paste.
    bool PasteNode(LayoutTextCursor& cursor)
    {
        std::array<double, 4> fields{};
        for (int i = 0; i < 3; ++i)
            fields[i] = cursor.Number();
        // Three numbers: the position and the heading, on the ground.
        cursor.NextField();
        if (cursor.AtSignedDigit())
            fields[3] = cursor.NumberHere();
        else
            fields = {fields[0], fields[1], 0.0, fields[2]};
        if (!AllFinite(fields))
            return true;
        const auto x = static_cast<float>(fields[0]);
        const auto y = static_cast<float>(fields[1]);
        const auto z = static_cast<float>(fields[2]);
        const double heading = fields[3];
        point_ = {x, y, z};
        heading_ = heading;

        cNode* node = document_.FindNearestNode(x, y, NodeReach);
        if (node == nullptr)
        {
            cCell* cell = document_.GetCell(x, y, true);
            if (cell == nullptr)
                return false;
            node = new cNode(&document_, x, y);
            node->SetWireHeight(settings_.ohleHeight);
            cell->AddNode(node);
            made_.insert(node);
        }
        else if (node->GetHeight() == z && node->GetHeading() == heading)
        {
            return true;
        }
        else if (!made_.contains(node))
        {
            QueueLinksOf(document_, *node);
        }
        node->SetHeading(heading);
        node->SetHeight(z);
        document_.SetModifiedFlag();
        return true;
    }

    void PasteLink(LayoutTextCursor& cursor)
    {
        const std::array<double, 2> fields = ReadNumbers<2>(cursor);
        if (!point_ || !AllFinite(fields))
            return;
        const auto [x, y, z] = *point_;
        const auto endX = static_cast<float>(fields[0]);
        const auto endY = static_cast<float>(fields[1]);
        const bool startIsNew = document_.FindNearestNode(x, y, NodeReach) == nullptr;
        const bool endIsNew = document_.FindNearestNode(endX, endY, NodeReach) == nullptr;
        document_.LayLink(x, y, z, endX, endY, 0.0f, settings_, false);
        cNode* node = document_.FindNearestNode(x, y, NodeReach);
        if (startIsNew && node != nullptr)
            made_.insert(node);
        if (cNode* end = endIsNew ? document_.FindNearestNode(endX, endY, NodeReach) : nullptr)
            made_.insert(end);
        // Laying the link may have turned the node.
        if (heading_ && node != nullptr && node->GetHeading() != *heading_)
        {
            node->SetHeading(*heading_);
            node->Update();
            if (!made_.contains(node))
                QueueLinksOf(document_, *node);
        }
    }

    void PasteLabel(LayoutTextCursor& cursor)
    {
        const std::array<double, 2> fields = ReadNumbers<2>(cursor);
        const std::string label = cursor.RestOfLine();
        if (!AllFinite(fields) || label.empty())
            return;
        if (cCell* cell =
                document_.GetCell(static_cast<float>(fields[0]), static_cast<float>(fields[1]), true))
            cell->SetLabel(label);
    }

    void PasteTerrainPoint(LayoutTextCursor& cursor)
    {
        const std::array<double, 3> fields = ReadNumbers<3>(cursor);
        if (!AllFinite(fields))
            return;
        point_ = {static_cast<float>(fields[0]), static_cast<float>(fields[1]),
                  static_cast<float>(fields[2])};
        const auto [x, y, z] = *point_;
        document_.AddTerrainPoint(x, y, z);
    }

    void PasteScenery(LayoutTextCursor& cursor)
    {
        const std::array<double, 4> fields = ReadNumbers<4>(cursor);
        const std::string name = cursor.RestOfLine();
        cSceneryTypeTable* table = document_.GetSceneryTypeTable();
        if (!AllFinite(fields) || name.empty() || table == nullptr)
            return;
        const auto x = static_cast<float>(fields[0]);
        const auto y = static_cast<float>(fields[1]);
        cCell* cell = document_.GetCell(x, y, true);
        // A full table has no number for a new name.
        const int type = cell != nullptr ? table->FindOrAdd(name) : 0;
        if (type == 0)
            return;
        auto item = std::make_unique<cSceneryItem>(&document_, static_cast<std::uint16_t>(type));
        item->SetPosition(x, y, static_cast<float>(fields[2]));
        item->SetAngle(static_cast<float>(fields[3]));
        const bool tree = item->IsTree();
        cell->AddScenery(std::move(item));
        if (tree)
            document_.InvalidateTreeBlock(x, y);
        document_.SetModifiedFlag();
    }

    cTrackDoc& document_;
    TrackLayingSettings settings_;
    // Nodes this paste made: their links are new, and drawn once the view
    // meets them, so nothing of theirs is queued for drawing again.
    std::unordered_set<const cNode*> made_;
    // Where the last node or terrain line stood, and the last node's heading.
    std::optional<std::array<float, 3>> point_;
    std::optional<double> heading_;
};

} // namespace

void PasteLayoutText(cTrackDoc& document, std::string_view text, const TrackLayingSettings& settings)
{
    LayoutTextCursor cursor(text);
    LayoutTextPaste(document, settings).Run(cursor);
}
