/*
 * Runs the view's graphics device: makes and resets it, keeps the camera and projection, brackets
 * each frame, draws text and converts points between window and world. Camera values are kept in
 * members and pushed to the device as a view matrix, so they can be set before a device exists.
 * The point conversions read the matrices back from the device and so follow whatever projection
 * was set last. Drawing belongs between a successful BeginFrame and EndFrame, or the swap chain
 * pair for a preview. The render objects hang on a linked list that starts at head_, and a reset
 * walks it to free their buffers.
 */
#include "render/Device.h"

#include "platform/core/Host.h"
#include "platform/core/SettingsStore.h"
#include "render/RenderObject.h"

#include <cmath>

namespace gfx = platform::gfx;

namespace
{

// Used when the settings hold no TextureMemory value.
constexpr int DefaultTextureMemoryMegabytes = 512;

// What the system font was: the face the data's "Arial" maps to, bold.
constexpr const char* DeviceFontFamily = "Liberation Sans";
constexpr int DeviceFontPixels = 16;

constexpr float FieldOfView = 0.7853982f;
constexpr float NearPlane = 0.5f;
constexpr float FarPlane = 15000.0f;

// The codes on which ResetDevice gives up at once. InvalidCall counts as one of them; other
// results let the reset carry on to camera, states and projection.
bool IsLossCode(gfx::Result code)
{
    return code == gfx::result::DeviceLost || code == gfx::result::DriverInternalError ||
           code == gfx::result::InvalidCall;
}

} // namespace

xDirectX::xDirectX()
{
    textureCache_.SetDevice(this);
    // head_ is still null here, so NewObject does not link this object: it becomes the fixed start
    // of the list. It is counted too, so GetObjectCount starts at 1.
    head_ = NewObject();
}

xDirectX::~xDirectX()
{
    font_.reset();
    DeleteBuiltInObjects();
    // Objects of layout elements outlive the device; they are cut loose and
    // lose their buffers now, while the device that made them still exists.
    head_->DetachAll();
    delete head_;
    // Emptied by hand because the reset below destroys the device before the member destructors
    // run.
    textureCache_.Clear();
    device_.reset();
}

gfx::Result xDirectX::Create(gfx::DeviceFactory& factory, gfx::Surface* window)
{
    // Set before anything can fail, so that GetStatusText can tell a failed Create from one that
    // was never called.
    created_ = true;
    window_ = window;
    if (!window_)
    {
        return gfx::result::Fail;
    }
    platform::SettingsStore& settings = platform::ProgramSettingsStore();
    const int megabytes = settings.GetInt("D3D", "TextureMemory", DefaultTextureMemoryMegabytes);
    // Megabytes to bytes: 512 becomes 536870912. The max keeps a negative setting from turning
    // into a huge unsigned budget.
    const std::uint64_t budget = std::uint64_t(std::max(0, megabytes)) << 20;
    multiPassTerrainTexture_ = settings.GetInt("D3D", "MultiPassTerrainTexture", 0) != 0;

    if (!softwareVertexProcessing_)
    {
        device_ = factory.CreateDevice(*window_, gfx::VertexProcessing::Hardware, budget);
        // A failed hardware attempt sets the flag, which leads into the software attempt below and
        // makes a later Create start there.
        softwareVertexProcessing_ = device_ == nullptr;
    }
    if (softwareVertexProcessing_)
    {
        device_ = factory.CreateDevice(*window_, gfx::VertexProcessing::Software, budget);
        if (!device_)
        {
            platform::CurrentHost().ShowMessage("DX9", "Create Device Failed", platform::MessageButtons::Ok,
                                                platform::MessageIcon::Warning);
            return gfx::result::Fail;
        }
    }
    ResetCamera();
    ApplyDefaultStates();
    device_->SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
    // ToggleJoystick closes a controller that is already open, hence the check.
    if (!IsJoystickOpen())
        ToggleJoystick();
    return gfx::result::Ok;
}

void xDirectX::ApplyDefaultStates()
{
    device_->SetRenderState(gfx::RenderState::ZEnable, 1);
    device_->SetRenderState(gfx::RenderState::Ambient, 0x00000040);
    // Lighting stays off until SetSunLight or leaving overlay mode switches it on.
    device_->SetRenderState(gfx::RenderState::Lighting, 0);
}

void xDirectX::ResetCamera()
{
    eye_ = {0.0f, 3.0f, -5.0f};
    lookAt_ = {0.0f, -10000.0f, 0.1f};
    up_ = {0.0f, 1.0f, 0.0f};
    // Works out up_ again from tilt_, which is not reset: a tilt set earlier survives a device
    // reset.
    UpdateViewMatrix();
}

gfx::Result xDirectX::ResetDevice(gfx::Surface* window)
{
    if (!window || !device_)
    {
        return -1;
    }
    // The built-in meshes are deleted rather than emptied; they are made again on first use.
    DeleteBuiltInObjects();
    // Each object has to let go of its buffers before the device is reset. The walk includes head_
    // itself.
    for (xObject* object = head_; object; object = object->GetListNext())
    {
        object->UnlockBuffer(-1);
        object->ReleaseBuffers();
    }
    window_ = window;
    font_.reset();
    const gfx::Result reset = device_->Reset();
    // On a loss code the buffers and the font are already gone and window_ is the new one, but
    // camera, states and projection are not yet set again. The caller can simply call ResetDevice
    // once more.
    if (IsLossCode(reset))
    {
        return reset;
    }
    ResetCamera();
    ApplyDefaultStates();
    // The new window may have another shape, and the projection depends on its aspect ratio.
    UpdateProjection();
    return reset;
}

xObject* xDirectX::NewObject()
{
    auto* object = new xObject(this);
    if (head_)
    {
        // Only the relinking needs the lock, as the worker may be stepping along the list. The new
        // object goes directly behind head_, so the newest comes first after it.
        const std::lock_guard lock(objectListMutex_);
        head_->InsertAfter(object);
    }
    ++objectCount_;
    return object;
}

void xDirectX::OnObjectDeleted()
{
    --objectCount_;
    // The release store pairs with the acquire load in IsObjectListChanged: a thread that sees the
    // flag also sees what was written before it. It stays set until ClearObjectListChanged.
    objectListChanged_.store(true, std::memory_order_release);
}

void xDirectX::SetCameraPosition(double x, double y, double z)
{
    eye_ = {float(x), float(y), float(z)};
    UpdateViewMatrix();
    // Sound positions are relative to the eye: the listener stays at the
    // origin and only turns with the camera.
    PlaceListener(0.0, 0.0, 0.0);
}

void xDirectX::SetCameraTarget(double x, double y, double z)
{
    OrientListener(x, y, z);
    lookAt_ = {float(x), float(y), float(z)};
    UpdateViewMatrix();
}

int xDirectX::SetCameraTilt(double tilt)
{
    // Only stored: the picture rolls at the next change of camera position or target, when the
    // view matrix is built again.
    tilt_ = tilt;
    return 0;
}

void xDirectX::GetCameraPosition(double& x, double& y, double& z) const
{
    x = eye_.x;
    y = eye_.y;
    z = eye_.z;
}

void xDirectX::GetCameraTarget(double& x, double& y, double& z) const
{
    x = lookAt_.x;
    y = lookAt_.y;
    z = lookAt_.z;
}

void xDirectX::UpdateViewMatrix()
{
    // The tilt rolls the camera about its viewing direction.
    const double heading = std::atan2(lookAt_.z - eye_.z, lookAt_.x - eye_.x);
    // The up vector leans at right angles to the horizontal heading. Looking along +x (heading 0)
    // with a tilt of 0.1 gives about (0, 0.995, 0.1); without tilt it points straight up.
    up_ = {float(-std::sin(tilt_) * std::sin(heading)), float(std::cos(tilt_)),
           float(std::sin(tilt_) * std::cos(heading))};
    if (device_)
    {
        device_->SetTransform(gfx::TransformKind::View, gfx::LookAtLH(eye_, lookAt_, up_));
    }
}

float xDirectX::AspectRatio() const
{
    // The surface drawn into now: a preview pane has a shape of its own.
    const gfx::Surface* target = device_ && device_->GetSurface() ? device_->GetSurface() : window_;
    // Without a surface, or with one of no height, a square picture is assumed, which avoids a
    // division by zero.
    if (!target || target->Height() <= 0)
    {
        return 1.0f;
    }
    return float(target->Width()) / float(target->Height());
}

// Has to be called again when the surface drawn into changes, because the aspect ratio is taken at
// the time of the call. The font is dropped as well and made anew by the next text.
void xDirectX::UpdateProjection()
{
    if (device_)
    {
        device_->SetTransform(gfx::TransformKind::Projection,
                              gfx::PerspectiveFovLH(FieldOfView, AspectRatio(), NearPlane, FarPlane));
    }
    font_.reset();
}

void xDirectX::SetOrthoProjection(double width)
{
    if (device_)
    {
        const float w = float(width);
        // The width is in world units and the height follows the surface: a width of 800 on a 1600
        // x 800 surface shows 400 units in height.
        device_->SetTransform(gfx::TransformKind::Projection,
                              gfx::OrthoLH(w, w / AspectRatio(), 0.1f, 10000.0f));
    }
    font_.reset();
}

// Together with SetProjection this lets a caller keep a projection and put it back later. Without
// a device the matrix is left as it was.
void xDirectX::GetProjection(gfx::Matrix& matrix) const
{
    if (device_)
    {
        matrix = device_->GetTransform(gfx::TransformKind::Projection);
    }
}

void xDirectX::SetProjection(const gfx::Matrix& matrix)
{
    if (device_)
    {
        device_->SetTransform(gfx::TransformKind::Projection, matrix);
    }
}

gfx::Result xDirectX::BeginFrame()
{
    if (!device_)
    {
        return -1;
    }
    const gfx::Result cleared = device_->Clear(clearColour_, 1.0f);
    // After a failed clear no scene is open, so EndFrame must not follow. The drawn count then
    // still holds the last frame's value.
    if (cleared != gfx::result::Ok)
    {
        return cleared;
    }
    const gfx::Result begun = device_->BeginScene();
    device_->SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
    drawnCount_ = 0;
    return begun;
}

gfx::Result xDirectX::EndFrame()
{
    if (!device_)
    {
        return -1;
    }
    const gfx::Result ended = device_->EndScene();
    if (ended != gfx::result::Ok)
    {
        return ended;
    }
    return device_->Present();
}

gfx::Surface* xDirectX::CreateSwapChain(gfx::Surface* window)
{
    return device_ ? window : nullptr;
}

int xDirectX::ReleaseSwapChain(gfx::Surface*)
{
    return 0;
}

gfx::Result xDirectX::BeginSwapChainFrame(gfx::Surface* chain)
{
    if (!device_)
    {
        return -1;
    }
    // The surface is switched before the clear, so the preview is cleared and not the main view.
    // The clear colour here is a fixed opaque blue, whatever SetClearColour was given.
    device_->SetSurface(chain);
    const gfx::Result cleared = device_->Clear(0xFF0000FF, 1.0f);
    const gfx::Result begun = cleared == gfx::result::Ok ? device_->BeginScene() : cleared;
    drawnCount_ = 0;
    // Without a scene the view's own target comes back at once.
    if (begun != gfx::result::Ok)
    {
        device_->SetSurface(nullptr);
    }
    return begun;
}

gfx::Result xDirectX::EndSwapChainFrame(gfx::Surface*)
{
    if (!device_)
    {
        return -1;
    }
    const gfx::Result ended = device_->EndScene();
    if (ended != gfx::result::Ok)
    {
        return ended;
    }
    const gfx::Result presented = device_->Present();
    // Comes after Present, which has to show the preview while it is still the current surface.
    device_->SetSurface(nullptr);
    return presented;
}

int xDirectX::DrawText(int x, int y, std::uint32_t colour, const std::string& text)
{
    if (!device_)
    {
        return 0;
    }
    // The font is made on first use, since a reset or a new projection drops it.
    if (!font_)
    {
        font_ = std::make_unique<gfx::Font>(DeviceFontFamily, DeviceFontPixels, true);
    }
    const gfx::TextRect rect = font_->Measure(text, x, y);
    device_->DrawScreenText(text, font_->Rasterise(text, rect, colour, false, false), rect.left, rect.top);
    return 0;
}

int xDirectX::DrawTextInRect(const TextRecord& record)
{
    if (!device_)
    {
        return 0;
    }
    if (!font_)
    {
        font_ = std::make_unique<gfx::Font>(DeviceFontFamily, DeviceFontPixels, true);
    }
    const gfx::TextRect rect{record.left, record.top, record.right, record.bottom};
    device_->DrawScreenText(record.text, font_->Rasterise(record.text, rect, record.colour, true, true),
                            rect.left, rect.top);
    return 0;
}

bool xDirectX::Project(const gfx::Matrix& world, double x, double y, double z, double& sx, double& sy,
                       double& sz) const
{
    if (!device_)
    {
        return false;
    }
    // From here on the results are written even when the point turns out not to be visible; only
    // without a device do they keep their old values.
    const gfx::Viewport viewport = device_->GetViewport();
    const gfx::Vector3 screen = gfx::Project({float(x), float(y), float(z)}, viewport,
                                             device_->GetTransform(gfx::TransformKind::Projection),
                                             device_->GetTransform(gfx::TransformKind::View), world);
    sx = screen.x;
    sy = screen.y;
    sz = screen.z;
    // Visibility is judged by the main window's size, and by the viewport only when there is no
    // window. Points exactly on an edge count as inside.
    const int width = window_ ? window_->Width() : viewport.width;
    const int height = window_ ? window_->Height() : viewport.height;
    // Depth runs from 0 at the near plane to 1 at the far plane; outside it
    // lies behind the camera (a depth above 1 in perspective, below 0 in the
    // orthographic plan) or beyond the far plane.
    return sx >= 0 && sx <= width && sy >= 0 && sy <= height && sz >= 0.0 && sz <= 1.0;
}

bool xDirectX::WorldToScreen(double x, double y, double z, double& sx, double& sy, double& sz) const
{
    return Project(gfx::Identity(), x, y, z, sx, sy, sz);
}

bool xDirectX::ModelToScreen(double x, double y, double z, double& sx, double& sy, double& sz) const
{
    // Uses the world matrix set on the device at this moment, so call it while the transform of
    // the model in question is in place.
    return Project(device_ ? device_->GetTransform(gfx::TransformKind::World) : gfx::Identity(), x, y, z, sx,
                   sy, sz);
}

// The reverse of WorldToScreen. Calls with depth 0 and depth 1 give the two ends of the line of
// sight through a window point. Returns 0 and leaves the point alone without a device.
int xDirectX::ScreenToWorld(double& x, double& y, double& z, int windowX, int windowY, double depth) const
{
    if (!device_)
    {
        return 0;
    }
    const gfx::Vector3 world =
        gfx::Unproject({float(windowX), float(windowY), float(depth)}, device_->GetViewport(),
                       device_->GetTransform(gfx::TransformKind::Projection),
                       device_->GetTransform(gfx::TransformKind::View), gfx::Identity());
    x = world.x;
    y = world.y;
    z = world.z;
    return 1;
}

bool xDirectX::GetStatusText(std::string& text) const
{
    if (!created_)
    {
        text = "DX9 failed: Null D3D";
    }
    else if (!device_)
    {
        text = "DX9 failed: Null device";
    }
    else
    {
        text = window_ ? "DX9 OK" : "DX9 failed: null window handle";
    }
    return text == "DX9 OK";
}

bool xDirectX::SupportsTweening() const
{
    return device_ && (device_->GetCaps().vertexProcessingCaps & gfx::CapsTweening) != 0;
}

void xDirectX::SetOverlayMode(bool on)
{
    if (device_)
    {
        // Depth writes stop, so the overlay leaves no trace in the depth buffer; depth testing
        // itself is not touched. Switching off does not restore earlier states: it turns both on,
        // even if lighting was off before.
        device_->SetRenderState(gfx::RenderState::ZWriteEnable, on ? 0 : 1);
        device_->SetRenderState(gfx::RenderState::Lighting, on ? 0 : 1);
    }
}

gfx::Caps xDirectX::GetCaps() const
{
    return device_ ? device_->GetCaps() : gfx::Caps{};
}

std::uint64_t xDirectX::GetAvailableTextureMemory() const
{
    return device_ ? device_->AvailableTextureMemory() : 0;
}
