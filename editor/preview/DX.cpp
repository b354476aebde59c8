/*
 * Draws the previews' frames through a platform graphics device. cDX::Create makes the device and
 * the app around it; a frame is then one Render3D call, which frees the pooled buffers for reuse,
 * clears, runs the caller's scene and presents. Each draw copies its vertices, and its indices if
 * it has them, into pooled buffers and ends in the private Draw. Render states and the current
 * texture are remembered here as well as passed on, because Draw works out colour keying from
 * them.
 */
#include "editor/preview/DX.h"

#include "common/TextureFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <cstring>

namespace gfx = platform::gfx;

namespace
{

// The device's own state for a number the previews use; colour keying is
// the helper's own.
std::optional<gfx::RenderState> DeviceState(int state)
{
    switch (state)
    {
    case DX_ALPHATESTENABLE:
        return gfx::RenderState::AlphaTestEnable;
    case DX_SRCBLEND:
        return gfx::RenderState::SrcBlend;
    case DX_DESTBLEND:
        return gfx::RenderState::DestBlend;
    case DX_ALPHAREF:
        return gfx::RenderState::AlphaRef;
    case DX_ALPHAFUNC:
        return gfx::RenderState::AlphaFunc;
    case DX_ALPHABLENDENABLE:
        return gfx::RenderState::AlphaBlendEnable;
    case DX_SPECULARENABLE:
        return gfx::RenderState::SpecularEnable;
    default:
        // DX_COLORKEYENABLE ends up here with the unknown numbers: SetRenderState records it but
        // sends nothing to the device.
        return std::nullopt;
    }
}

} // namespace

gfx::Material D3DUtil_InitMaterial(float r, float g, float b, float a)
{
    gfx::Material material;
    material.diffuse = {r, g, b, a};
    material.ambient = {r, g, b, a};
    return material;
}

gfx::Light D3DUtil_InitLight(float x, float y, float z)
{
    gfx::Light light;
    light.type = gfx::LightType::Directional;
    light.diffuse = {1, 1, 1, 1};
    light.specular = {1, 1, 1, 1};
    light.direction = {x, y, z};
    light.range = 1000.0f;
    return light;
}

// Takes over the device but keeps only a reference to the window, which has to outlive this
// object.
dxD3DApp::dxD3DApp(std::unique_ptr<gfx::Device> device, gfx::Surface& window)
    : device_(std::move(device)), window_(window)
{
    // The renderers decide for themselves which faces are seen (panels
    // facing away are skipped, double-sided ones drawn twice round), so the
    // device culls no winding.
    device_->SetRenderState(gfx::RenderState::CullMode, gfx::cull::None);
}

dxD3DApp::~dxD3DApp() = default;

void dxD3DApp::SetAmbient(std::uint32_t rgb)
{
    // The top byte is replaced by FF, so 0x00404040 and 0x12404040 both give 0xFF404040.
    device_->SetRenderState(gfx::RenderState::Ambient, 0xFF000000u | (rgb & 0xFFFFFF));
}

void dxD3DApp::SetRenderState(int state, std::uint32_t value)
{
    // Recorded even when the device has no such state, since Draw reads the keying switch back
    // from here and restores the alpha function and reference from here.
    states_[state] = value;
    if (const std::optional<gfx::RenderState> own = DeviceState(state))
        device_->SetRenderState(*own, value);
}

std::uint32_t dxD3DApp::GetRenderState(int state) const
{
    const auto found = states_.find(state);
    // A state that was not set through SetRenderState reads as 0, whatever the device itself
    // starts with.
    return found != states_.end() ? found->second : 0;
}

int dxD3DApp::SetLight(int index, const gfx::Light& light)
{
    device_->SetLight(index, light);
    return index + 1;
}

void dxD3DApp::LightEnable(int index, bool on)
{
    device_->LightEnable(index, on);
}

void dxD3DApp::SetWireFrame(bool on)
{
    device_->SetRenderState(gfx::RenderState::FillMode, on ? gfx::fill::WireFrame : gfx::fill::Solid);
}

void dxD3DApp::FrameMove(int)
{
    // Up is fixed at +y, so the camera and the point it looks at must differ and must not lie one
    // straight above the other.
    device_->SetTransform(gfx::TransformKind::View, gfx::LookAtLH(cameraPos, lookAtPos, {0, 1, 0}));
    // The casts come before the division, so 300 x 200 gives 1.5 and not 1. A window without
    // height falls back to 1 instead of dividing by zero.
    const float aspect = window_.Height() > 0 ? float(window_.Width()) / float(window_.Height()) : 1.0f;
    device_->SetTransform(gfx::TransformKind::Projection,
                          gfx::PerspectiveFovLH(fieldOfView, aspect, nearPlane, farPlane));
}

void dxD3DApp::ReSize()
{
    // The device draws on the whole of its window; only the shape of the
    // projection follows the size.
    FrameMove(0);
}

void dxD3DApp::Render3D(const std::function<void()>& scene)
{
    // Makes the pooled buffers available again without freeing them, so later frames can reuse
    // them. This belongs at the start of a frame only; done between two draws, it would let the
    // second overwrite the first one's data.
    vertexBuffersUsed_ = 0;
    indexBuffersUsed_ = 0;
    device_->SetSurface(&window_);
    // The alpha byte is forced to FF, so the default background 0x008080 clears to 0xFF008080. The
    // depth of 1 is the farthest, which lets whatever is drawn next pass in front.
    device_->Clear(0xFF000000u | (background & 0xFFFFFF), 1.0f);
    scene();
    device_->Present();
}

void dxD3DApp::BeginScene()
{
    device_->BeginScene();
}

void dxD3DApp::EndScene()
{
    device_->EndScene();
}

void dxD3DApp::SetTransform(const gfx::Matrix& world)
{
    device_->SetTransform(gfx::TransformKind::World, world);
}

gfx::Matrix dxD3DApp::GetTransform() const
{
    return device_->GetTransform(gfx::TransformKind::World);
}

void dxD3DApp::SetMaterial(const gfx::Material& material)
{
    material_ = material;
    device_->SetMaterial(material);
}

int dxD3DApp::SetTexture(const std::string& name, int stage)
{
    if (name.empty())
    {
        // With no current texture Draw leaves colour keying off, whatever DX_COLORKEYENABLE says.
        texture_ = nullptr;
        device_->SetTexture(stage, nullptr);
        return 0;
    }
    gfx::Texture* found = nullptr;
    // Registered pictures come before files of the same name, and their names are matched exactly,
    // letter case included.
    if (const auto made = named_.find(name); made != named_.end())
    {
        found = made->second.get();
    }
    else if (const std::optional<std::filesystem::path> file =
                 texturePath_.empty() ? std::nullopt : platform::ResolveUnder(texturePath_, name))
    {
        const std::string key = platform::ToLower(file->string());
        // The entry is added before the file is read and stays null if reading fails, so a bad
        // file is tried once and later requests return 1 without reading it again.
        auto [read, isNew] = files_.try_emplace(key);
        if (isNew)
        {
            if (std::optional<gfx::Image> image = ReadTextureFile(file->string()))
            {
                gfx::ApplyColourKey(*image, 0xFF000000u);
                std::vector<gfx::Image> levels;
                levels.push_back(std::move(*image));
                read->second = device_->CreateTexture(std::move(levels));
            }
        }
        found = read->second.get();
    }
    // Returns before anything is changed, so the previous texture stays current both here and on
    // the device.
    if (found == nullptr)
        return 1;
    texture_ = found;
    device_->SetTexture(stage, found);
    return 0;
}

void dxD3DApp::CreateTexture(const std::string& name, gfx::Image image)
{
    // Pictures made in memory are keyed on black as files are: a caption
    // on a black ground shows only its letters.
    gfx::ApplyColourKey(image, 0xFF000000u);
    std::vector<gfx::Image> levels;
    levels.push_back(std::move(image));
    // A second picture under the same name destroys the first texture, so the name has to go
    // through SetTexture again before it is drawn with.
    named_[name] = device_->CreateTexture(std::move(levels));
}

gfx::VertexBuffer* dxD3DApp::TakeVertexBuffer(std::size_t bytes, std::uint32_t format)
{
    // Only the next slot is considered, with no search for a better fit; a buffer that is too
    // small or of another format is replaced in place. A slot of 320 bytes serves 10 vertices of
    // dxVertex (10 x 32), while 11 need 352 and get a new buffer. Frames that repeat the same
    // draws in the same order thus soon stop allocating.
    if (vertexBuffersUsed_ == vertexBuffers_.size() || vertexBuffers_[vertexBuffersUsed_]->Size() < bytes ||
        vertexBuffers_[vertexBuffersUsed_]->Format() != format)
    {
        std::unique_ptr<gfx::VertexBuffer> buffer;
        // On failure neither the pool nor the counter has changed, so the next call tries the same
        // slot again.
        if (device_->CreateVertexBuffer(bytes, format, buffer) != gfx::result::Ok || !buffer)
            return nullptr;
        if (vertexBuffersUsed_ == vertexBuffers_.size())
            vertexBuffers_.push_back(std::move(buffer));
        else
            vertexBuffers_[vertexBuffersUsed_] = std::move(buffer);
    }
    return vertexBuffers_[vertexBuffersUsed_++].get();
}

gfx::IndexBuffer* dxD3DApp::TakeIndexBuffer(const std::uint16_t* indices, int count)
{
    // Pooled like the vertex buffers, but judged by count alone. A longer buffer than needed will
    // do, because Draw passes on the exact number of primitives.
    if (indexBuffersUsed_ == indexBuffers_.size() ||
        indexBuffers_[indexBuffersUsed_]->Count() < static_cast<std::size_t>(count))
    {
        std::unique_ptr<gfx::IndexBuffer> buffer;
        if (device_->CreateIndexBuffer(static_cast<std::size_t>(count), buffer) != gfx::result::Ok || !buffer)
            return nullptr;
        if (indexBuffersUsed_ == indexBuffers_.size())
            indexBuffers_.push_back(std::move(buffer));
        else
            indexBuffers_[indexBuffersUsed_] = std::move(buffer);
    }
    gfx::IndexBuffer* buffer = indexBuffers_[indexBuffersUsed_++].get();
    std::memcpy(buffer->Lock(), indices, sizeof(std::uint16_t) * static_cast<std::size_t>(count));
    buffer->Unlock();
    return buffer;
}

void dxD3DApp::Draw(gfx::PrimitiveType type, int vertexCount, int indexCount, std::uint32_t format)
{
    // A colour-keyed texture lets through only what the key left opaque.
    const bool keyed = texture_ != nullptr && GetRenderState(DX_COLORKEYENABLE) != 0 &&
                       GetRenderState(DX_ALPHATESTENABLE) == 0;
    // Greater than 0 drops the pixels whose alpha the key made 0 and keeps the rest. When the
    // caller runs an alpha test of its own, keying stands aside so as not to overwrite its
    // function and reference.
    if (keyed)
    {
        device_->SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
        device_->SetRenderState(gfx::RenderState::AlphaFunc, gfx::compare::Greater);
        device_->SetRenderState(gfx::RenderState::AlphaRef, 0);
    }
    device_->SetFVF(format);
    // With indices, their number decides and not that of the vertices: 36 indices over 24 vertices
    // make 12 triangles of a list. The default case, count - 2, is the rule for triangle strips
    // and fans, where 6 vertices make 4 triangles.
    const int count = indexCount > 0 ? indexCount : vertexCount;
    int primitives = 0;
    switch (type)
    {
    case gfx::PrimitiveType::TriangleList:
        primitives = count / 3;
        break;
    case gfx::PrimitiveType::LineList:
        primitives = count / 2;
        break;
    default:
        primitives = count - 2;
        break;
    }
    // Too few points for one primitive give 0 or less, such as 2 / 3 = 0 for a list or 1 - 2 = -1
    // for a strip, and nothing is drawn.
    if (primitives > 0)
    {
        if (indexCount > 0)
            device_->DrawIndexedPrimitive(type, 0, 0, vertexCount, 0, primitives);
        else
            device_->DrawPrimitive(type, 0, primitives);
    }
    if (keyed)
    {
        // The test can simply go back to 0, because keyed required it to be off; the function and
        // reference return to their recorded values.
        device_->SetRenderState(gfx::RenderState::AlphaTestEnable, 0);
        device_->SetRenderState(gfx::RenderState::AlphaFunc, GetRenderState(DX_ALPHAFUNC));
        device_->SetRenderState(gfx::RenderState::AlphaRef, GetRenderState(DX_ALPHAREF));
    }
}

bool dxD3DApp::StreamVertices(const void* vertices, std::size_t stride, int count, std::uint32_t format)
{
    // The stride has to match the format: 32 bytes for DX_FVF_TEXTURED (eight floats), 28 for
    // DX_FVF_COLOURED (six floats and a colour).
    const std::size_t bytes = stride * static_cast<std::size_t>(count);
    gfx::VertexBuffer* buffer = TakeVertexBuffer(bytes, format);
    if (buffer == nullptr)
        return false;
    std::memcpy(buffer->Lock(), vertices, bytes);
    buffer->Unlock();
    device_->SetStreamSource(0, buffer, static_cast<int>(stride));
    return true;
}

void dxD3DApp::DrawPrimitive(gfx::PrimitiveType type, const dxVertex* vertices, int count)
{
    // The count is tested first, so an empty draw takes no buffer from the pool.
    if (count > 0 && StreamVertices(vertices, sizeof(dxVertex), count, DX_FVF_TEXTURED))
        Draw(type, count, 0, DX_FVF_TEXTURED);
}

void dxD3DApp::DrawIndexedPrimitive(gfx::PrimitiveType type, const dxVertex* vertices, int count,
                                    const std::uint16_t* indices, int indexCount)
{
    // Indices count from the first vertex of this call, as each call streams into a buffer of its
    // own. Being 16 bits wide, they reach at most 65,536 vertices, so a larger mesh has to be
    // split over several calls.
    if (count <= 0 || indexCount <= 0 || !StreamVertices(vertices, sizeof(dxVertex), count, DX_FVF_TEXTURED))
        return;
    device_->SetIndices(TakeIndexBuffer(indices, indexCount));
    Draw(type, count, indexCount, DX_FVF_TEXTURED);
}

void dxD3DApp::DrawIndexedPrimitive(gfx::PrimitiveType type, const dxColourVertex* vertices, int count,
                                    const std::uint16_t* indices, int indexCount)
{
    // The counts are tested before streaming here too, so an empty draw uses up no slot.
    if (count <= 0 || indexCount <= 0 || !StreamVertices(vertices, sizeof(dxColourVertex), count, DX_FVF_COLOURED))
        return;
    device_->SetIndices(TakeIndexBuffer(indices, indexCount));
    Draw(type, count, indexCount, DX_FVF_COLOURED);
}

gfx::Vector3 dxD3DApp::Transform(float x, float y, float z) const
{
    // Works with the matrices last set on the device, so FrameMove must have run for the present
    // camera. The point also goes through the current world matrix; it counts as a world position
    // only while that matrix is the identity.
    return gfx::Project(
        {x, y, z}, device_->GetViewport(), device_->GetTransform(gfx::TransformKind::Projection),
        device_->GetTransform(gfx::TransformKind::View), device_->GetTransform(gfx::TransformKind::World));
}

cDX::~cDX()
{
    if (app_)
        app_->ready = 0;
}

void cDX::Create(gfx::DeviceFactory& factory, gfx::Surface& window)
{
    std::unique_ptr<gfx::Device> device =
        factory.CreateDevice(window, gfx::VertexProcessing::Hardware, std::uint64_t{256} << 20);
    // Without a device app_ stays as it was, null on a first call, and GetApp shows this to the
    // caller. A new app starts with ready at 0, and the stock preview draws no frame until that is
    // set.
    if (device)
        app_ = std::make_unique<dxD3DApp>(std::move(device), window);
}

void cDX::ReSize()
{
    if (app_)
        app_->ReSize();
}
