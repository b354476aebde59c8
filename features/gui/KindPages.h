#pragma once

#include "features/gui/FeaturePageBase.h"

#include <span>

class cFeature;

namespace platform
{
struct RuntimeClass;
}

// Makes a kind's page for `feature` (of that kind), adds it to the sheet
// and answers how the sheet closes it.
using KindPageMaker = FeaturePageCloser (*)(cFeature& feature, platform::PropertySheet& sheet,
                                            const FeaturePagePlace& place);

struct KindPageEntry
{
    const platform::RuntimeClass* kind;
    KindPageMaker add;
};

// The kinds that have a page of their own.
std::span<const KindPageEntry> KindPages();

// The remove flag into the kind's own record of its page's values, where
// the record has one.
template <class Values> void CarryRemoveFlag(Values& values, int remove)
{
    if constexpr (requires { values.filter.remove; })
        values.filter.remove = remove;
    else if constexpr (requires { values.remove; })
        values.remove = remove;
}

// The maker of a page whose values travel in a record of the kind's own:
// the page is made from the kind's OpenPage and gives its `values` back
// through ClosePage.
template <class Page, class Kind>
FeaturePageCloser AddRecordPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    auto& kind = static_cast<Kind&>(feature);
    auto* page = new Page(sheet.PageParent(), place, kind.OpenPage());
    sheet.AddPage(page);
    return [&kind, page](bool ok)
    {
        CarryRemoveFlag(page->values, page->remove);
        kind.ClosePage(page->values, ok);
        return page->remove != 0;
    };
}

// Each kind's maker, in its page's file.
FeaturePageCloser AddStopPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddReversePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddTunnelPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddSourcePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddSinkPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddRoundHousePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddTurnTablePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddRouteChangePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddStockChangePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddShuntPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddUncouplePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddSpeedPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddGradientPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddWhistlePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddDriveOnSightPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddLocationPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddReflectPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddReleasePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddIncrementPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddPanChangePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddDividerPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddSplitterPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddCombinerPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddLevelCrossingPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
FeaturePageCloser AddSignalPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place);
