/*
 * Draws a signalling panel as an object in the 3D scene: a textured board, and on it a red band
 * for each occupied track section. RenderPanel3D works out the board's place relative to the
 * view's render origin and hands it to every element's Draw3D, then draws the board itself. Board
 * and bands are built the first time a device is there and kept from frame to frame; once the
 * device objects report themselves released they are thrown away and built anew in the same call.
 * Only place and heading are set afresh each time.
 */
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "render/Device.h"
#include "render/LitVertices.h"
#include "render/RenderObject.h"
#include "signalling/Panel.h"

#include <algorithm>

namespace
{

constexpr int TriangleStrip = 5;
constexpr std::uint32_t OpaqueRed = 0xFFFF0000;
// A band reaches this far above and below its section's line, in metres.
constexpr float BandHalfHeight = 0.025f;
// Bands lie this far in front of the board.
constexpr float BandOffset = -0.01f;

// Where the last separator of either kind ends; 0 without one. Stored names
// carry backslashes, names picked on this system slashes.
std::size_t AfterLastSeparator(const std::string& path)
{
    const std::size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? 0 : at + 1;
}

// Vertices are laid out round the panel's centre, so the same place and heading put board and
// bands together. An alpha of -1 leaves the material's alpha as it is.
void Place(xObject& object, const std::array<double, 3>& place, double heading)
{
    object.SetPosition(place[0], place[1], place[2]);
    object.SetRotation(0.0, heading, 0.0);
    object.Render(-1, nullptr, nullptr, false, 0.0f);
}

} // namespace

void cPanel::RenderPanel3D(LayoutView* view, xDirectX* device, float width, float height, float x, float y,
                           float z, float heading)
{
    boardHeading_ = heading;
    static constexpr std::array<float, 3> NoOrigin{0.0f, 0.0f, 0.0f};
    // Without a view the place is taken as it stands, with no origin to subtract. Height moves
    // from third to second place, as device coordinates have it.
    const std::array<float, 3>& origin = view ? view->GetRenderOrigin() : NoOrigin;
    const std::array<double, 3> place{x - origin[0], z - origin[1], y - origin[2]};
    for (const std::unique_ptr<cPanelElement>& element : elements_)
        element->Draw3D(device, *this, width, height, place, boardHeading_);

    // A released object has lost its buffers and would draw nothing, so it goes and the next block
    // builds another. Width and height are read only there: a change of size shows after the next
    // rebuild.
    if (boardObject_ && boardObject_->IsReleased())
        boardObject_.reset();
    if (!boardObject_ && device)
    {
        boardObject_.reset(device->NewObject());
        boardObject_->CreateVertexBuffer(4, sizeof(LitTexturedVertex), LitTexturedFormat);
        void* data = nullptr;
        boardObject_->LockBuffer(data, -1);
        if (data)
        {
            const float w = width / 2.0f;
            const float h = height / 2.0f;
            const platform::gfx::Vector3 up{0.0f, 1.0f, 0.0f};
            // Four corners in strip order make two triangles. The texture's u runs from 0 at +w to
            // 1 at -w, since the surface is mirrored; a board 2 m wide has its corners at x = 1
            // and x = -1.
            const LitTexturedVertex corners[4] = {
                {{w, h, 0.0f}, up, 0.0f, 0.0f},
                {{-w, h, 0.0f}, up, 1.0f, 0.0f},
                {{w, -h, 0.0f}, up, 0.0f, 1.0f},
                {{-w, -h, 0.0f}, up, 1.0f, 1.0f},
            };
            std::copy(std::begin(corners), std::end(corners), static_cast<LitTexturedVertex*>(data));
        }
        boardObject_->UnlockBuffer(-1);
        boardObject_->SetPrimitiveType(TriangleStrip);
        boardObject_->SetPrimitiveCount(2);
        // A name that ends in a separator names a folder, no picture: the
        // board is drawn bare and the name kept as it was given.
        if (const std::size_t name = AfterLastSeparator(overlayBitmap_); name < overlayBitmap_.size())
        {
            if (name > 1)
                overlayBitmap_ = overlayBitmap_.substr(name);
            // The picture is looked for beside the layout document, whatever folder its name came
            // with: "C:\pics\plan.bmp" is cut to "plan.bmp" and joined to the document's folder.
            // Without a document the folder is empty and the bare name is used.
            const std::string documentPath = document_ ? document_->GetPathName() : std::string();
            const std::string folder = documentPath.substr(0, AfterLastSeparator(documentPath));
            boardObject_->SetTexture(folder + overlayBitmap_, overlayBitmap_, 0);
            boardTextureHashed_ = overlayBitmap_.front() == '#';
        }
        else
        {
            boardObject_->SetTexture("", "", 0);
        }
    }
    if (boardObject_)
        Place(*boardObject_, place, boardHeading_);
}

void cPanelElement::Draw3D(xDirectX* device, const cPanel& panel, float width, float height,
                           const std::array<double, 3>& place, double heading)
{
    // Other kinds of element have no band and draw nothing here.
    if (kind_ != TrackSection)
        return;
    bool routeSet = false;
    bool occupied = false;
    std::string text;
    GetSectionState(routeSet, occupied, text);

    if (band_ && band_->IsReleased())
        band_.reset();
    // The band is built whether or not the section is occupied, so it is ready when a train comes;
    // occupation only decides on the drawing below.
    if (!band_ && device)
    {
        band_.reset(device->NewObject());
        band_->CreateVertexBuffer(4, sizeof(LitColouredVertex), LitColouredFormat);
        void* data = nullptr;
        band_->LockBuffer(data, -1);
        float ax = static_cast<float>(rect_.x1);
        float ay = static_cast<float>(rect_.y1);
        float bx = static_cast<float>(rect_.x2);
        float by = static_cast<float>(rect_.y2);
        // PanelToSurface overwrites the point it is given, turning panel units into metres on a
        // board of this size.
        panel.PanelToSurface(ax, ay, width, height);
        panel.PanelToSurface(bx, by, width, height);
        // The surface is mirrored: the section's top edge maps to the
        // larger y.
        ay -= BandHalfHeight;
        by += BandHalfHeight;
        // Sorted, because a section may be drawn in either direction and the strip needs its
        // corners in a fixed order. A level section at surface height 1.0 gives a band from 0.975
        // to 1.025.
        const float x0 = std::min(ax, bx);
        const float x1 = std::max(ax, bx);
        const float y0 = std::min(ay, by);
        const float y1 = std::max(ay, by);
        if (data)
        {
            const platform::gfx::Vector3 up{0.0f, 1.0f, 0.0f};
            const LitColouredVertex corners[4] = {
                {{x0, y0, BandOffset}, up, OpaqueRed, OpaqueRed},
                {{x1, y0, BandOffset}, up, OpaqueRed, OpaqueRed},
                {{x0, y1, BandOffset}, up, OpaqueRed, OpaqueRed},
                {{x1, y1, BandOffset}, up, OpaqueRed, OpaqueRed},
            };
            std::copy(std::begin(corners), std::end(corners), static_cast<LitColouredVertex*>(data));
        }
        band_->UnlockBuffer(-1);
        band_->SetPrimitiveType(TriangleStrip);
        band_->SetPrimitiveCount(2);
    }
    if (band_ && occupied)
        Place(*band_, place, heading);
}
