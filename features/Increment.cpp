/*
 * Changes the number at the end of an arriving train's route and has the train ask for its route
 * again. RewriteRoute does the work on a string it is given and leaves the train's own route
 * alone, so it can also be asked ahead of the train; OnTrain then applies the result.
 */
#include "features/Increment.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"

#include <string>
#include <utility>

const platform::RuntimeClass
    cIncrement::Class("cIncrement", 1, []() -> platform::Serializable* { return new cIncrement(nullptr); });

cIncrement::cIncrement(cTrackDoc* document) : cFeature(document)
{
    typeName_ = "Increment";
}

std::unique_ptr<cFeature> cIncrement::Create(cTrackDoc* document)
{
    return std::make_unique<cIncrement>(document);
}

void cIncrement::SetCounter(bool increment, bool decrement, bool reset)
{
    increment_ = increment ? 1 : 0;
    decrement_ = decrement ? 1 : 0;
    reset_ = reset ? 1 : 0;
}

int cIncrement::OnTrain(CTrain* train, int arriving, int upDown, LayoutView*)
{
    std::string route = train->GetRoute();
    // A departing train never reaches the rewrite. It is treated like one the filter turns away:
    // it takes the label, if there is one, and keeps its route.
    if (!arriving || !RewriteRoute(route, upDown, train))
    {
        if (!label_.empty())
            train->SetLocation(label_);
        return 0;
    }
    train->SetRoute(route);
    train->ResetRouteAtSignal();
    return 1;
}

bool cIncrement::RewriteRoute(std::string& route, int upDown, CTrain* train)
{
    if (!MatchRoute(route, upDown, train))
        return false;
    const std::size_t lastLetter = route.find_last_not_of("0123456789");
    // Splits "AB12" into "AB" and "12". A route made of digits alone has an empty prefix.
    const std::size_t digitsStart = lastLetter == std::string::npos ? 0 : lastLetter + 1;
    std::string prefix = route.substr(0, digitsStart);
    // The filter took the whole route but not its prefix: the route stays as it is, yet the answer
    // is true, so an arriving train still asks again.
    if (!MatchRoute(prefix, upDown, train))
        return true;
    // Reset wins over the other two choices: "AB12" becomes "AB".
    if (reset_)
    {
        route = std::move(prefix);
        return true;
    }

    // Held inside the int range, and 64 bits for the step, so that a long
    // run of digits cannot overflow.
    std::int64_t number = platform::ParseInt(std::string_view(route).substr(digitsStart));
    if (increment_)
        ++number;
    if (decrement_)
        --number;
    if (number < 0)
        number = 0;
    // Leading zeros are not kept: "A007" counted up becomes "A8". Counting down from "A0" gives
    // "A0" again.
    route = prefix + std::to_string(number);
    return true;
}

// The label travels in the record's text that was once left spare.
void cIncrement::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
    // Both branches must list the fields in the same order, as the record holds no names.
    if (archive.IsStoring())
        archive << only_ << except_ << routeList_ << label_ << increment_ << decrement_ << reset_;
    else
        archive >> only_ >> except_ >> routeList_ >> label_ >> increment_ >> decrement_ >> reset_;
}

IncrementPage cIncrement::OpenPage() const
{
    return {GetRouteFilterFields(*this), label_, increment_ != 0, decrement_ != 0, reset_ != 0, false};
}

bool cIncrement::ClosePage(const IncrementPage& page, bool ok)
{
    if (ok)
    {
        SetRouteFilterFields(*this, page.filter);
        label_ = page.label;
        SetCounter(page.increment, page.decrement, page.reset);
        if (document_)
            document_->SetModifiedFlag();
    }
    return page.remove;
}
