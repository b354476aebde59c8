/*
 * Edits the width, height and direction of a tunnel mouth. The page takes the tunnel as const and
 * works on copies, so the feature changes only in the closer, after ok.
 */
#include "app/TrackDoc.h"
#include "features/Tunnel.h"
#include "features/gui/KindPages.h"

namespace
{

// "Tunnel Mouth".
class dFeatureTunnel final : public dFeaturePageBase
{
public:
    enum
    {
        IdHeight = 1018,
        IdWidth = 1022,
        IdChange = 1023,
    };

    dFeatureTunnel(wxWindow* parent, const FeaturePagePlace& place, const cTunnel& tunnel)
        : dFeaturePageBase(parent, "Tunnel Mouth", place), width(tunnel.GetPortalWidth()),
          height(tunnel.GetPortalHeight()), updn(tunnel.GetUpDn())
    {
        AddNumber(IdWidth, "Width", width);
        AddNumber(IdHeight, "Height", height);
        AddNodePreview(updn, IdChange);
        AddRemove();
        Finish();
    }

    float width;
    float height;
    std::int32_t updn;
};

} // namespace

FeaturePageCloser AddTunnelPage(cFeature& feature, platform::PropertySheet& sheet, const FeaturePagePlace& place)
{
    auto& tunnel = static_cast<cTunnel&>(feature);
    // The page is a child window, which wxWidgets deletes with its parent; nothing here deletes
    // it, and the closer must be called while it still exists.
    auto* page = new dFeatureTunnel(sheet.PageParent(), place, tunnel);
    sheet.AddPage(page);
    return [&tunnel, page](bool ok)
    {
        if (ok)
        {
            tunnel.SetUpDn(page->updn);
            tunnel.SetPortalHeight(page->height);
            tunnel.SetPortalWidth(page->width);
            // The owner may be null, in which case the new sizes are still set but no document is
            // marked.
            if (cTrackDoc* document = tunnel.GetOwnerDocument())
                document->SetModifiedFlag();
        }
        return page->remove != 0;
    };
}
