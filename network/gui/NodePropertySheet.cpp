/*
 * Runs the "Edit Node" sheet and carries values between a cNode and its pages. EditProperties adds
 * the feature pages first, then a points page per connection that needs one, then the node's own
 * page, each points page and the node page being loaded with copies of the current state. The
 * sheet then runs modally, and only OK copies those values back. The feature pages are closed
 * through their closers on either outcome, and both paths end in Update.
 */
#include "network/gui/NodePropertySheet.h"

#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "features/gui/FeaturePage.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "network/gui/FeatPointPage.h"
#include "platform/gui/ModalRunner.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{

// Upper bound in metres given to Bind for the wire height; the elevation is bound without limits.
constexpr float HighestWire = 100.0f;

wxSizer* MetresRow(wxWindow* parent, const char* caption, wxWindow* edit)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The fixed caption width lines up the edit fields of rows stacked above each other; -1 leaves
    // the height at its default.
    row->Add(new wxStaticText(parent, wxID_ANY, caption, wxDefaultPosition, wxSize(140, -1)), 0,
             wxALIGN_CENTRE_VERTICAL);
    row->Add(edit);
    row->Add(new wxStaticText(parent, wxID_ANY, "metres"), 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 4);
    return row;
}

int ConnectionCount(const cNode& node, int end)
{
    int count = 0;
    for (int slot = 0; slot < cNode::SlotCount; ++slot)
    {
        if (node.GetConnection(end, slot) != nullptr)
        {
            ++count;
        }
    }
    return count;
}

struct FeaturePage
{
    cFeature* feature;
    FeaturePageCloser close;
};

// Remembers which connection a page was loaded from, so that the values can go back after the
// modal run. The page belongs to the sheet and must not be used once the sheet is gone.
struct PointsPage
{
    cNodeConnection* connection;
    dFeatPoint* page;
};

} // namespace

dNode::dNode(wxWindow* parent) : PropertyPage(parent, "Node")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(MetresRow(this, "Wire Height", new wxTextCtrl(this, IdWireHeight)), 0, wxALL, 8);
    layout->Add(MetresRow(this, "Elevation", new wxTextCtrl(this, IdElevation)), 0, wxALL, 8);
    layout->Add(MetresRow(this, "Distance from zero",
                          new wxTextCtrl(this, IdDistanceFromZero, "", wxDefaultPosition, wxDefaultSize,
                                         wxTE_READONLY)),
                0, wxALL, 8);
    layout->Add(new wxCheckBox(this, IdLock, "Lock"), 0, wxALL, 8);
    SetSizerAndFit(layout);

    Bind(IdWireHeight, wireHeight, 0.0f, HighestWire);
    Bind(IdElevation, elevation);
    Bind(IdDistanceFromZero, distanceFromZero);
    Bind(IdLock, lock);
}

bool cNode::EditProperties(wxWindow* parent, CTrackView* view)
{
    platform::PropertySheet sheet(parent, "Edit Node");

    // Gates belong to their level crossing, whose page sets them.
    std::vector<FeaturePage> features;
    for (cFeature* feature = features_; feature != nullptr; feature = feature->GetNext())
    {
        if (!feature->IsType("gate"))
            features.push_back({feature, AddFeaturePage(*feature, sheet, FeaturePagePlace{*this, view})});
    }

    // A connection gets a page when trains entering over it meet points: the
    // other end offers more than one way on.
    std::vector<PointsPage> points;
    for (int end = 0; end < EndCount; ++end)
    {
        // The choice of ways lies at the opposite end, and 1 - end relies on the ends being 0 and
        // 1. With two connections at end 1, each connection at end 0 gets a page; with one there,
        // none does.
        if (ConnectionCount(*this, 1 - end) < 2)
        {
            continue;
        }
        for (int slot = 0; slot < SlotCount; ++slot)
        {
            cNodeConnection* connection = GetConnection(end, slot);
            if (connection == nullptr)
            {
                continue;
            }
            auto* page = new dFeatPoint(sheet.PageParent(), *this, end, slot, view);
            page->selectedConnection = connection->defaultSlot;
            page->otherRoute = connection->conditions[cNodeConnection::OtherRoute];
            page->alternate = connection->conditions[cNodeConnection::Alternate];
            page->freeRoute = connection->conditions[cNodeConnection::FreeRoute];
            page->toStock = connection->conditions[cNodeConnection::ToStock];
            page->spring = IsSpring();
            sheet.AddPage(page);
            points.push_back({connection, page});
        }
    }
    auto* nodePage = new dNode(sheet.PageParent());
    nodePage->wireHeight = wireHeight_;
    nodePage->elevation = z_;
    nodePage->distanceFromZero = distanceFromZero_;
    nodePage->lock = lock_ != 0;
    sheet.AddPage(nodePage);

    // Cancel, and Remove on a feature's page, keep none of what a page left
    // for another saved on the way.
    const bool ok = platform::RunModal(sheet) == wxID_OK;
    if (ok && document_ != nullptr)
    {
        document_->SetModifiedFlag();
    }
    for (FeaturePage& entry : features)
    {
        // Each closer runs whether or not OK was chosen, and a true answer asks for the removal of
        // its feature. Walking the vector instead of the node's linked list keeps the loop intact
        // while features are removed.
        if (entry.close(ok))
        {
            RemoveFeature(entry.feature, true);
        }
    }
    if (!ok)
    {
        // A feature may have been removed even without OK, so Update is needed here too.
        Update();
        return false;
    }
    // The node has a single spring flag behind all the points pages, so it is rebuilt from zero:
    // pages holding false and true give 1.
    spring_ = 0;
    for (const PointsPage& entry : points)
    {
        entry.connection->defaultSlot = static_cast<std::uint8_t>(entry.page->selectedConnection);
        entry.connection->conditions[cNodeConnection::OtherRoute] = entry.page->otherRoute;
        entry.connection->conditions[cNodeConnection::Alternate] = entry.page->alternate;
        entry.connection->conditions[cNodeConnection::FreeRoute] = entry.page->freeRoute;
        entry.connection->conditions[cNodeConnection::ToStock] = entry.page->toStock;
        spring_ |= entry.page->spring ? 1 : 0;
    }
    // The distance from zero is not copied back, since its field is read-only.
    wireHeight_ = nodePage->wireHeight;
    z_ = nodePage->elevation;
    lock_ = nodePage->lock ? 1 : 0;
    Update();
    return true;
}
