/*
 * Asks whether a feature should act on a train and edits the feature's route list to match the
 * answer. Yes and No work in opposite directions: Yes adds the route to an only-list or takes it
 * out of an except-list, and No does the reverse. The helpers compare whole trimmed items, and the
 * positions found by the search drive the removal.
 */
#include "features/Feature.h"

#include "app/LayoutView.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "trains/Train.h"

#include <string_view>

namespace
{

constexpr std::string_view Blanks = " \t";

// The items of a route list are the texts between commas, blanks around
// them not counting. Answers where the first item equal to `route` (case
// counts) begins and ends, or npos.
std::size_t FindItem(const std::string& list, const std::string& route, std::size_t& end)
{
    std::size_t begin = 0;
    while (begin <= list.size())
    {
        std::size_t comma = list.find(',', begin);
        if (comma == std::string::npos)
            comma = list.size();
        // Looking for "A" in "AB, A", the first item spans 0 to 1 and differs; the second scan
        // begins at 3, skips the blank and finds the item at 4, with end 5.
        const std::size_t first = list.find_first_not_of(Blanks, begin);
        // With the comma at 0, comma - 1 would wrap and search the whole list.
        const std::size_t last = list.find_last_not_of(Blanks, comma == 0 ? 0 : comma - 1);
        const bool blank =
            first == std::string::npos || first >= comma || last == std::string::npos || last < first;
        if (!blank && std::string_view(list).substr(first, last + 1 - first) == route)
        {
            end = last + 1;
            return first;
        }
        begin = comma + 1;
    }
    return std::string::npos;
}

bool HoldsItem(const std::string& list, const std::string& route)
{
    std::size_t end = 0;
    return FindItem(list, route, end) != std::string::npos;
}

// Takes the first item equal to `route` out of the list together with one
// separator, so that "A" leaves "AB" alone and no empty item is left behind.
void RemoveItem(std::string& list, const std::string& route)
{
    std::size_t end = 0;
    const std::size_t begin = FindItem(list, route, end);
    if (begin == std::string::npos)
        return;
    // For an item at 0, begin - 1 would wrap. Otherwise the comma before the item goes with it:
    // taking "B" from "A, B, C" erases positions 1 to 3 and leaves "A, C".
    const std::size_t comma = begin == 0 ? std::string::npos : list.rfind(',', begin - 1);
    if (comma != std::string::npos)
    {
        list.erase(comma, end - comma);
        return;
    }
    // With no comma before it, the item goes with the comma and blanks after it: taking "A" from
    // "A, B" erases three characters and leaves "B".
    const std::size_t next = list.find(',', end);
    const std::size_t rest =
        next == std::string::npos ? std::string::npos : list.find_first_not_of(Blanks, next + 1);
    list.erase(0, rest == std::string::npos ? list.size() : rest);
}

void AppendItem(std::string& list, const std::string& route)
{
    list += ", ";
    list += route;
}

} // namespace

void cFeature::ContextAction(CTrain* train, LayoutView* view, int, int)
{
    if (!(IsType("Reverse") || IsType("Uncouple") || IsType("Stop")))
        return;
    if (view)
        view->PauseSimulation();

    const std::string route = train->GetRoute();
    const platform::MessageAnswer answer = platform::CurrentHost().ShowMessage(
        platform::ToLower(typeName_) + " here?", route, platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question);
    if (answer == platform::MessageAnswer::Cancel)
    {
        train->SetQueryFlag(false);
    }
    else if (answer == platform::MessageAnswer::Yes)
    {
        if (only_ && !HoldsItem(routeList_, route))
            AppendItem(routeList_, route);
        if (except_ && HoldsItem(routeList_, route))
            RemoveItem(routeList_, route);
    }
    else if (answer == platform::MessageAnswer::No)
    {
        // With no filter set, the except flag must be turned on first, or neither branch below
        // would record the route.
        if (!only_ && !except_)
            except_ = 1;
        if (except_ && !HoldsItem(routeList_, route))
            AppendItem(routeList_, route);
        if (only_ && HoldsItem(routeList_, route))
            RemoveItem(routeList_, route);
    }

    if (view)
        view->RunSimulation();
}
