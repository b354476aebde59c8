/*
 * Copies a feature's filter and direction into a page's fields and back, so that the page edits a
 * copy and the feature changes only when the fields are taken.
 */
#include "features/FilterPageFields.h"

#include "features/Feature.h"

FilterPageFields FilterPageFieldsOf(const cFeature& feature)
{
    FilterPageFields fields;
    fields.except = feature.GetExcept();
    fields.only = feature.GetOnly();
    fields.routeList = feature.GetRouteList();
    fields.updn = feature.GetUpDn();
    return fields;
}

void TakeFilterPageFields(cFeature& feature, const FilterPageFields& fields)
{
    feature.SetExcept(fields.except);
    feature.SetOnly(fields.only);
    feature.SetRouteList(fields.routeList);
    feature.SetUpDn(fields.updn);
}
