#pragma once

#include "features/gui/FeaturePageBase.h"

#include <string>

class cFeature;

// "Feature": the page of a kind that has no options of its own (an alert,
// a traffic flow, an incline, a lever frame): its type name and Remove.
class dFeaturePage final : public dFeaturePageBase
{
public:
    enum
    {
        IdRemoveFeature = 1023,
        IdTypeName = 1040,
    };

    dFeaturePage(wxWindow* parent, const FeaturePagePlace& place, const std::string& typeName);

    std::string typeName;
};

// Puts the page of `feature` into the sheet: its kind's own page, or the
// generic one for a kind without.
FeaturePageCloser AddFeaturePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
