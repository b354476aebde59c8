/*
 * Hands a lever frame's locking and block instruments to an editor as plain rows and writes the
 * edited rows back. A row belongs to the lever or instrument with the same index, so rows must
 * keep their order between a Get and its Apply. Both Apply methods mark the document modified and
 * refresh the operating window.
 */
#include "signalling/LeverFrame.h"

#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "signalling/Panel.h"

#include <algorithm>

namespace
{

// Text of nothing but blanks leaves first at the end and last at the beginning, so the comparison
// fails and an empty string comes back.
std::string Trimmed(const std::string& text)
{
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

} // namespace

std::vector<cLeverFrame::LeverTexts> cLeverFrame::GetLockingTable() const
{
    std::vector<LeverTexts> table(levers_.size());
    for (std::size_t index = 0; index < levers_.size(); ++index)
    {
        // A lever not in use keeps its blank row, so that later rows still line up with their
        // levers.
        const cLever& lever = levers_[index];
        if (lever.IsInUse())
            table[index] = {lever.name, lever.flags, lever.lockingNormalToReverse, lever.lockingReverseToNormal};
    }
    return table;
}

void cLeverFrame::ApplyLockingEdits(const std::string& panelName, bool notBlockPost,
                                    const std::vector<LeverTexts>& rows)
{
    // A name that no panel bears leaves the frame with the panel it had.
    if (document_ != nullptr)
    {
        for (cPanel* panel = document_->GetFirstPanel(); panel != nullptr; panel = panel->GetNext())
        {
            if (panel->GetName() == panelName)
            {
                panel_ = panel;
                panelName_ = panelName;
                break;
            }
        }
    }
    SetNotBlockPost(notBlockPost);
    // Surplus rows are ignored, and levers beyond the last row keep their texts: three rows for
    // five levers change the first three.
    for (std::size_t index = 0; index < levers_.size() && index < rows.size(); ++index)
    {
        cLever& lever = levers_[index];
        lever.name = rows[index].name;
        lever.flags = rows[index].flags;
        lever.lockingNormalToReverse = rows[index].normalToReverse;
        lever.lockingReverseToNormal = rows[index].reverseToNormal;
    }
    if (document_ != nullptr)
        document_->SetModifiedFlag();
    RefreshWindow();
    // A spare lever named as a facing point lock is drawn in its own colour.
    if (LayoutView* view = View())
        view->Repaint();
}

std::vector<cLeverFrame::BlockRow> cLeverFrame::GetBlockTable() const
{
    std::vector<BlockRow> table;
    for (const cBlockInstrument& block : blocks_)
        table.push_back({block.instrument != 0, platform::Format("%.2f", block.position), block.up != 0 ? "1" : "0",
                         block.name, block.from, block.to});
    return table;
}

void cLeverFrame::ApplyBlockTable(const std::vector<BlockRow>& rows)
{
    // Sized first, because the loop indexes blocks_ by row number.
    SetBlockCount(static_cast<int>(rows.size()));
    for (std::size_t index = 0; index < rows.size(); ++index)
    {
        cBlockInstrument& block = blocks_[index];
        const BlockRow& row = rows[index];
        block.name = row.name;
        // The two ends of the section lose their outer blanks; the instrument's own name is kept
        // as typed.
        block.from = Trimmed(row.from);
        block.to = Trimmed(row.to);
        block.position = static_cast<float>(platform::ParseDouble(row.position));
        block.up = platform::ParseInt(row.up);
        block.instrument = row.instrument ? 1 : 0;
    }
    if (document_ != nullptr)
        document_->SetModifiedFlag();
    RefreshWindow();
}
