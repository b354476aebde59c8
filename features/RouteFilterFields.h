#pragma once

#include "features/Feature.h"

#include <cstdint>
#include <string>

// The route filter as the pages of the kinds that have one show it: the
// "All Trains", "Only routes listed" and "Except routes listed" choice and
// the routes box.
struct RouteFilterFields
{
    std::int32_t except = 0;
    std::int32_t only = 0;
    std::string routes;
};

inline RouteFilterFields GetRouteFilterFields(const cFeature& feature)
{
    return {feature.GetExcept(), feature.GetOnly(), feature.GetRouteList()};
}

inline void SetRouteFilterFields(cFeature& feature, const RouteFilterFields& fields)
{
    feature.SetExcept(fields.except);
    feature.SetOnly(fields.only);
    feature.SetRouteList(fields.routes);
}
