/*
 * Gives a feature its property page: the maker listed for its runtime class if there is one,
 * otherwise a plain page with the type name and Remove.
 */
#include "features/gui/FeaturePage.h"

#include "features/Feature.h"
#include "features/gui/KindPages.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <span>


dFeaturePage::dFeaturePage(wxWindow* parent, const FeaturePagePlace& place, const std::string& name)
    : dFeaturePageBase(parent, "Feature", place), typeName(name)
{
    AddText(IdTypeName, "", typeName, wxTE_READONLY);
    AddNote("There are no options for this feature");
    AddRemove(IdRemoveFeature);
    Finish();
}

FeaturePageCloser AddFeaturePage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    const std::span<const KindPageEntry> kinds = KindPages();
    // Kinds match by the address of their runtime class object, not by name.
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&feature](const KindPageEntry& entry)
                                    { return entry.kind == &feature.GetRuntimeClass(); });
    if (found != kinds.end())
        return found->add(feature, sheet, place);
    auto* page = new dFeaturePage(sheet.PageParent(), place, feature.GetTypeName());
    sheet.AddPage(page);
    // `ok` is ignored because this page has no values to store.
    return [page](bool) { return page->remove != 0; };
}
