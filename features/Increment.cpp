#include "features/Increment.h"

#include "app/TrackDoc.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"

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
    const std::string route = train->GetRoute();
    if (!arriving || !MatchRoute(route, upDown, train))
    {
        if (!label_.empty())
            train->SetLocation(label_);
        return 0;
    }
    train->SetRoute(RenumberedRoute(route, train));
    train->ResetRouteAtSignal();
    return 1;
}

std::string cIncrement::RenumberedRoute(const std::string& route, CTrain* train)
{
    const std::size_t lastLetter = route.find_last_not_of("0123456789");
    const std::size_t digitsStart = lastLetter == std::string::npos ? 0 : lastLetter + 1;
    const std::string prefix = route.substr(0, digitsStart);
    if (!MatchRoute(prefix, train->GetUpDown(), train))
        return route;
    if (reset_)
        return prefix;

    // Held inside the int range, and 64 bits for the step, so that a long
    // run of digits cannot overflow.
    std::int64_t number = platform::ParseInt(std::string_view(route).substr(digitsStart));
    if (increment_)
        ++number;
    if (decrement_)
        --number;
    if (number < 0)
        number = 0;
    return prefix + std::to_string(number);
}

// The label travels in the record's text that was once left spare.
void cIncrement::SerializeBody(platform::Archive& archive, cTrackDoc*)
{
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
