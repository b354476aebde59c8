#pragma once

#include <cstdint>
#include <string>

class cFeature;

// What the page of every feature with a route filter carries: the filter,
// the direction that the page's "Change" button flips, and the flag of its
// Remove button.
struct FilterPageFields
{
    std::int32_t except = 0;
    std::int32_t only = 0;
    std::string routeList;
    std::int32_t updn = 1;
    int remove = 0;
};

FilterPageFields FilterPageFieldsOf(const cFeature& feature);
// Everything but the remove flag, which only the page's closing reads.
void TakeFilterPageFields(cFeature& feature, const FilterPageFields& fields);
