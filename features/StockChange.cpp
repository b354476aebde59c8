/*
 * Swaps the stock of an arriving vehicle by looking its type up in a text of changes. OnTrain
 * finds the old type followed by ">", NewTypeAt cuts out the new one, and the vehicle then gets
 * the new type and stock before its totals are brought up to date.
 */
#include "features/StockChange.h"

#include "app/TrackDoc.h"
#include "trains/Train.h"
#include "trains/TrainConditions.h"

const platform::RuntimeClass cStockChange::Class("cStockChange", 1,
                                                 []() -> platform::Serializable*
                                                 { return new cStockChange(nullptr); });

namespace
{

// The cast matters where char is signed: bytes above 127 would otherwise be negative and end the
// name. Tabs and line breaks do end it, while spaces inside a name are kept.
bool EndsNewType(char c)
{
    return c == ',' || c == '.' || static_cast<unsigned char>(c) < ' ';
}

// The new type written after the ">" that ends at `from`.
std::string NewTypeAt(const std::string& changes, std::size_t from)
{
    while (from < changes.size() && (changes[from] == ' ' || changes[from] == '\t'))
        ++from;
    std::size_t end = from;
    while (end < changes.size() && !EndsNewType(changes[end]))
        ++end;
    return changes.substr(from, end - from);
}

} // namespace

cStockChange::cStockChange(cTrackDoc* document) : cFeature(document)
{
    typeName_ = "StockChange";
}

std::unique_ptr<cFeature> cStockChange::Create(cTrackDoc* document)
{
    return std::make_unique<cStockChange>(document);
}

int cStockChange::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    if (!arriving || !MatchRoute(train->GetRoute(), upDown, train))
        return 0;
    int start = 0;
    int end = 0;
    if (!FindWholeWord(changes_, train->GetType() + ">", start, end, true))
        return 0;

    // With the type "A" and the text "A> !B, C>D", the search ends after the first ">", the blank
    // is skipped and "!B" is cut out at the comma; the mark is then removed, leaving "B" reversed.
    std::string type = NewTypeAt(changes_, static_cast<std::size_t>(end));
    if (type.starts_with('!'))
    {
        type.erase(0, 1);
        train->SetReversedFlag(1);
    }
    // Tested after "!", so in "!^B" both marks are removed and forwards wins. With neither mark
    // the reversed flag stays as it was.
    if (type.starts_with('^'))
    {
        type.erase(0, 1);
        train->SetReversedFlag(0);
    }
    train->SetType(type);
    train->SetStock(type);
    train->UpdateConsistTotals();
    train->RefreshStock();
    return 0;
}

// Both directions must list the fields in the same order, spareText_ included, or the later fields
// would be read from the wrong place.
void cStockChange::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    if (archive.IsStoring())
        archive << only_ << except_ << routeList_ << spareText_ << changes_ << updn_;
    else
        archive >> only_ >> except_ >> routeList_ >> spareText_ >> changes_ >> updn_;
}

StockChangePage cStockChange::OpenPage() const
{
    return {GetRouteFilterFields(*this), changes_, updn_, false};
}

bool cStockChange::ClosePage(const StockChangePage& page, bool ok)
{
    if (ok)
    {
        SetRouteFilterFields(*this, page.filter);
        changes_ = page.changes;
        updn_ = page.updn;
        // Without this an edited change would be lost unasked when the
        // layout is closed.
        if (document_)
            document_->SetModifiedFlag();
    }
    return page.remove;
}
