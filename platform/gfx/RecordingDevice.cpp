/*
 * Keeps the state it is given in maps, answers queries from them with a default where nothing was
 * set, and logs frame, surface and draw calls by name. Both primitive draws end in Record, which
 * copies the material and world matrix of that moment, so later changes leave earlier draws alone.
 * Buffers and textures are recorded as raw pointers, valid only while their owners keep them. The
 * factory logs each request before it decides whether to refuse it.
 */
#include "platform/gfx/RecordingDevice.h"

#include <algorithm>

namespace platform::gfx
{

// Drawing starts on the window, which must outlive the device. The memory count is shared, so a
// texture destroyed after the device can still give its bytes back.
RecordingDevice::RecordingDevice(Surface& window, std::uint64_t textureMemoryBytes)
    : window_(window), surface_(&window), memory_(std::make_shared<TextureMemory>(textureMemoryBytes))
{
}

std::uint32_t RecordingDevice::StageState(int stage, TextureStageState state) const
{
    const auto found = stageStates.find({stage, state});
    if (found != stageStates.end())
    {
        return found->second;
    }
    // Only stage 0 has defaults of its own; an unset state of a later stage reads as 0.
    return stage == 0 ? DefaultStage0State(state) : 0;
}

int RecordingDevice::CountCalls(const std::string& name) const
{
    // Names must match whole: "DrawPrimitive" does not count "DrawIndexedPrimitive".
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

Result RecordingDevice::Reset()
{
    calls.push_back("Reset");
    // The records, bindings and open scene stay as they were, whatever the result.
    return resetResult;
}

Result RecordingDevice::CreateVertexBuffer(std::size_t bytes, std::uint32_t format,
                                           std::unique_ptr<VertexBuffer>& buffer)
{
    if (refuseBuffers)
    {
        // A refusal leaves the caller's buffer pointer untouched.
        return result::OutOfVideoMemory;
    }
    buffer = std::make_unique<VertexBuffer>(bytes, format, memory_);
    return result::Ok;
}

Result RecordingDevice::CreateIndexBuffer(std::size_t count, std::unique_ptr<IndexBuffer>& buffer)
{
    if (refuseBuffers)
    {
        return result::OutOfVideoMemory;
    }
    buffer = std::make_unique<IndexBuffer>(count, memory_);
    return result::Ok;
}

std::unique_ptr<Texture> RecordingDevice::CreateTexture(std::vector<Image> levels)
{
    // refuseBuffers has no effect here; an empty list of levels throws from Texture's constructor.
    return std::make_unique<Texture>(std::move(levels), memory_);
}

std::unique_ptr<VertexDeclaration> RecordingDevice::CreateTweenDeclaration()
{
    return std::make_unique<VertexDeclaration>();
}

Result RecordingDevice::Clear(std::uint32_t argb, float)
{
    calls.push_back("Clear");
    lastClearColour = argb;
    return result::Ok;
}

Result RecordingDevice::BeginScene()
{
    // Logged before the check, so CountCalls includes refused calls. A second BeginScene is
    // refused but leaves the first scene open.
    calls.push_back("BeginScene");
    if (inScene_)
    {
        return result::InvalidCall;
    }
    inScene_ = true;
    return result::Ok;
}

Result RecordingDevice::EndScene()
{
    calls.push_back("EndScene");
    if (!inScene_)
    {
        return result::InvalidCall;
    }
    inScene_ = false;
    return result::Ok;
}

Result RecordingDevice::Present()
{
    calls.push_back("Present");
    // Goes to the surface set last, which need not be the window.
    surface_->Present();
    return result::Ok;
}

void RecordingDevice::SetSurface(Surface* surface)
{
    calls.push_back("SetSurface");
    // Null means back to the window. The surface is not owned and must live until another is set.
    surface_ = surface ? surface : &window_;
}

Viewport RecordingDevice::GetViewport() const
{
    // Read from the surface on every call, so a resize shows at once.
    return {0, 0, surface_->Width(), surface_->Height(), 0.0f, 1.0f};
}

void RecordingDevice::SetTransform(TransformKind kind, const Matrix& matrix)
{
    transforms_[kind] = matrix;
}

Matrix RecordingDevice::GetTransform(TransformKind kind) const
{
    const auto found = transforms_.find(kind);
    return found == transforms_.end() ? Identity() : found->second;
}

void RecordingDevice::SetRenderState(RenderState state, std::uint32_t value)
{
    renderStates[state] = value;
}

std::uint32_t RecordingDevice::GetRenderState(RenderState state) const
{
    const auto found = renderStates.find(state);
    return found == renderStates.end() ? DefaultRenderState(state) : found->second;
}

void RecordingDevice::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value)
{
    stageStates[{stage, state}] = value;
}

void RecordingDevice::SetTexture(int stage, Texture* texture)
{
    // A null texture is stored too, and Record reports it just like a stage never set.
    textures[stage] = texture;
}

void RecordingDevice::SetStreamSource(int stream, VertexBuffer* buffer, int)
{
    // Only streams 0 and 1 are kept; other numbers are ignored.
    if (stream >= 0 && stream < static_cast<int>(streams_.size()))
    {
        streams_[stream] = buffer;
    }
}

Result RecordingDevice::Record(PrimitiveType type, int primitiveCount, bool indexed)
{
    const auto texture = textures.find(0);
    // The draw is recorded even when stream 0 is empty and the call is then refused.
    draws.push_back({type, primitiveCount, indexed, streams_[0], streams_[1],
                     texture == textures.end() ? nullptr : texture->second, material,
                     GetTransform(TransformKind::World)});
    return streams_[0] ? result::Ok : result::InvalidCall;
}

Result RecordingDevice::DrawPrimitive(PrimitiveType type, int, int primitiveCount)
{
    calls.push_back("DrawPrimitive");
    return Record(type, primitiveCount, false);
}

Result RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, int, int, int, int, int primitiveCount)
{
    calls.push_back("DrawIndexedPrimitive");
    if (!indices_)
    {
        // Without indices the name is in calls but no Draw is added, so the two lists can differ
        // in length.
        return result::InvalidCall;
    }
    return Record(type, primitiveCount, true);
}

void RecordingDevice::DrawScreenImage(const Image& image, int x, int y)
{
    calls.push_back("DrawScreenImage");
    // The image is copied, and its place goes at the same index of screenImagePlaces.
    screenImages.push_back(image);
    screenImagePlaces.emplace_back(x, y);
}

void RecordingDevice::DrawScreenText(const std::string& text, const Image& image, int x, int y)
{
    screenTexts.push_back({text, x, y});
    // Text also counts as a screen image: one call adds to screenTexts, screenImages and
    // screenImagePlaces, and is logged as "DrawScreenImage".
    DrawScreenImage(image, x, y);
}

std::unique_ptr<Device> RecordingDeviceFactory::CreateDevice(Surface& window, VertexProcessing processing,
                                                             std::uint64_t textureMemoryBytes)
{
    // Refused requests are kept as well, so a test can see a fallback from one kind of processing
    // to another.
    requests.push_back(processing);
    if ((processing == VertexProcessing::Hardware && refuseHardware) ||
        (processing == VertexProcessing::Software && refuseSoftware))
    {
        return nullptr;
    }
    return std::make_unique<RecordingDevice>(window, textureMemoryBytes);
}

} // namespace platform::gfx
