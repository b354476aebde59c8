/*
 * Implements a fixed-function drawing device on an OpenGL compatibility context. Render states
 * with a direct GL counterpart are sent as they are set, while transforms, lights, clip planes,
 * material, texture and streams are stored and reach GL in the draw calls, which run BindVertices,
 * ApplyTransforms, ApplyMaterial and ApplyTextureStage in that order. Textures and buffers get
 * their GL names at the first bind, so making or destroying one calls no GL; names given up wait
 * in a shared queue until Clear or the device's destructor drains it. Calls that reach GL need the
 * device's context current on the calling thread.
 */
#include "platform/gfx/gl/GlDevice.h"

#include "platform/gfx/VertexFormat.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace platform::gfx
{

namespace
{

// Holds a GL name that stays 0 until the first Bind; a texture never bound has nothing in GL to
// give up. The queue is shared, so a texture destroyed after the device can still add its name.
class GlTexture : public Texture
{
public:
    GlTexture(std::vector<Image> levels, std::shared_ptr<TextureMemory> memory,
              std::shared_ptr<GlDeletionQueue> deletions)
        : Texture(std::move(levels), std::move(memory)), deletions_(std::move(deletions))
    {
    }
    ~GlTexture() override
    {
        if (name_)
        {
            deletions_->AddTexture(name_);
        }
    }

    // Uploads on first use: textures are made on any thread, GL is called
    // only on the device's.
    void Bind()
    {
        if (name_)
        {
            glBindTexture(GL_TEXTURE_2D, name_);
            return;
        }
        glGenTextures(1, &name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const auto& levels = Levels();
        for (std::size_t level = 0; level < levels.size(); ++level)
        {
            // With BGRA and the reversed packed type GL reads each pixel as one 32-bit word with
            // alpha in the top byte and blue in the lowest: 0xFF102030 is opaque with red 0x10,
            // green 0x20 and blue 0x30.
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, levels[level].width,
                         levels[level].height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         levels[level].pixels.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
        // The renderer never sets sampler states, so textures sample their
        // nearest texel of the full-size level and repeat.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

private:
    GLuint name_ = 0;
    std::shared_ptr<GlDeletionQueue> deletions_;
};

// The GL buffer of a vertex or index buffer, copied from memory when it
// changed since the last draw.
template <class Base> class GlBuffer : public Base
{
public:
    template <class... Args>
    GlBuffer(std::shared_ptr<GlDeletionQueue> deletions, Args&&... args)
        : Base(std::forward<Args>(args)...), deletions_(std::move(deletions))
    {
    }
    ~GlBuffer() override
    {
        if (name_)
        {
            deletions_->AddBuffer(name_);
        }
    }

    // Leaves the buffer bound to the target for the pointer or draw call that follows. Binding
    // comes before the upload because glBufferData and glBufferSubData write to whatever is bound
    // there.
    void Bind(GLenum target)
    {
        if (!name_)
        {
            glGenBuffers(1, &name_);
        }
        glBindBuffer(target, name_);
        if (!this->TakeChanged())
        {
            return;
        }
        // The size never changes: the storage made first is written over,
        // not made anew for each change.
        if (stored_)
        {
            glBufferSubData(target, 0, static_cast<GLsizeiptr>(this->Size()), this->Data());
            return;
        }
        glBufferData(target, static_cast<GLsizeiptr>(this->Size()), this->Data(), GL_DYNAMIC_DRAW);
        stored_ = true;
    }

private:
    GLuint name_ = 0;
    bool stored_ = false;
    std::shared_ptr<GlDeletionQueue> deletions_;
};

using GlVertexBuffer = GlBuffer<VertexBuffer>;
using GlIndexBuffer = GlBuffer<IndexBuffer>;

class TweenDeclaration : public VertexDeclaration
{
};

// Values count from 1, so slot 0 only fills the table: 4 gives GL_LEQUAL. Anything past 8 becomes
// GL_ALWAYS rather than reading beyond the end.
GLenum CompareFunction(std::uint32_t value)
{
    static constexpr GLenum functions[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return value < std::size(functions) ? functions[value] : GL_ALWAYS;
}

GLenum BlendFactor(std::uint32_t value)
{
    switch (value)
    {
    case blend::Zero:
        return GL_ZERO;
    case 3:
        return GL_SRC_COLOR;
    case 4:
        return GL_ONE_MINUS_SRC_COLOR;
    case blend::SrcAlpha:
        return GL_SRC_ALPHA;
    case blend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case 7:
        return GL_DST_ALPHA;
    case 8:
        return GL_ONE_MINUS_DST_ALPHA;
    case 9:
        return GL_DST_COLOR;
    case 10:
        return GL_ONE_MINUS_DST_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum BlendEquation(std::uint32_t value)
{
    static constexpr GLenum equations[] = {
        GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return value < std::size(equations) ? equations[value] : GL_FUNC_ADD;
}

GLenum PrimitiveMode(PrimitiveType type)
{
    switch (type)
    {
    case PrimitiveType::LineList:
        return GL_LINES;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    case PrimitiveType::TriangleList:
        break;
    }
    return GL_TRIANGLES;
}

// Only the low four bits choose the source; the bits above them are dropped. A source that is
// neither texture nor constant becomes the primary colour, which is the lit or vertex colour.
GLenum CombineSource(std::uint32_t argument)
{
    switch (argument & 0xF)
    {
    case texture_arg::Texture:
        return GL_TEXTURE;
    case texture_arg::Constant:
        return GL_CONSTANT;
    default:
        return GL_PRIMARY_COLOR;
    }
}

// Splits a packed colour, alpha in the top byte, into the red, green, blue, alpha order GL takes:
// 0x80FF4000 becomes about 1.0, 0.251, 0.0, 0.502.
void ToArray(std::uint32_t argb, GLfloat out[4])
{
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

void ToArray(const Colour& colour, GLfloat out[4])
{
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    out[3] = colour.a;
}

// The renderer's projections give depth 0..1; GL clips to -1..1.
const Matrix& DepthToGl()
{
    // Vectors are rows, so the scaling acts first: z becomes 2z - w, which takes depth 0 to -1,
    // 0.5 to 0 and 1 to 1 where w is 1.
    static const Matrix step = Multiply(Scaling(1.0f, 1.0f, 2.0f), Translation(0.0f, 0.0f, -1.0f));
    return step;
}

// The renderer's texture matrices move two coordinates by their third row,
// as (u, v, 1); GL takes (s, t, 0, 1) and moves by the fourth.
Matrix TextureMatrixToGl(const Matrix& matrix)
{
    Matrix gl = matrix;
    // Exchanging the rows puts the offsets where the 1 in fourth place picks them up: an offset of
    // 0.25 in gl[2][0] moves to gl[3][0] and adds 0.25 to s.
    std::swap(gl[2], gl[3]);
    return gl;
}

// Translation sits in row 3, elements 12 to 14 in memory, which is where GL's column-major layout
// looks for it, so no transpose is needed. The mode stays selected afterwards, so callers must not
// count on an earlier one.
void LoadMatrix(GLenum mode, const Matrix& matrix)
{
    glMatrixMode(mode);
    glLoadMatrixf(&matrix[0][0]);
}

} // namespace

void GlDeletionQueue::AddTexture(unsigned name)
{
    const std::lock_guard lock(mutex_);
    textures_.push_back(name);
}

void GlDeletionQueue::AddBuffer(unsigned name)
{
    const std::lock_guard lock(mutex_);
    buffers_.push_back(name);
}

// Must run with the device's context current, since it deletes GL names. The lists are swapped out
// under the lock and the GL calls come after its release, so a thread destroying a resource does
// not wait here for the driver.
void GlDeletionQueue::Drain()
{
    std::vector<unsigned> textures;
    std::vector<unsigned> buffers;
    {
        const std::lock_guard lock(mutex_);
        textures.swap(textures_);
        buffers.swap(buffers_);
    }
    if (!textures.empty())
    {
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    }
    if (!buffers.empty())
    {
        glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
    }
}

GlDevice::GlDevice(Surface& window, std::uint64_t textureMemoryBytes)
    : window_(window), surface_(&window), memory_(std::make_shared<TextureMemory>(textureMemoryBytes)),
      deletions_(std::make_shared<GlDeletionQueue>())
{
    window_.MakeCurrent();
    caps_ = QueryCaps();
    glViewport(0, 0, window_.Width(), window_.Height());
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    for (RenderState state :
         {RenderState::ZEnable, RenderState::ZWriteEnable, RenderState::ZFunc, RenderState::AlphaTestEnable,
          RenderState::AlphaBlendEnable, RenderState::CullMode, RenderState::Ambient, RenderState::FogEnable,
          RenderState::NormalizeNormals, RenderState::BlendOp, RenderState::FillMode})
    {
        SetRenderState(state, DefaultRenderState(state));
    }
}

GlDevice::~GlDevice()
{
    window_.MakeCurrent();
    deletions_->Drain();
}

Caps GlDevice::QueryCaps()
{
    Caps caps;
    GLint lights = 8;
    GLint planes = 6;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    caps.maxActiveLights = lights;
    caps.maxClipPlanes = planes;
    // Key frames are blended on the CPU, so tweening is always there.
    caps.vertexProcessingCaps = CapsTweening;
    return caps;
}

Result GlDevice::Reset()
{
    // A GL context is never lost; only the window's size may have changed.
    surface_ = &window_;
    window_.MakeCurrent();
    glViewport(0, 0, window_.Width(), window_.Height());
    return result::Ok;
}

Result GlDevice::CreateVertexBuffer(std::size_t bytes, std::uint32_t format,
                                    std::unique_ptr<VertexBuffer>& buffer)
{
    buffer = std::make_unique<GlVertexBuffer>(deletions_, bytes, format, memory_);
    return result::Ok;
}

Result GlDevice::CreateIndexBuffer(std::size_t count, std::unique_ptr<IndexBuffer>& buffer)
{
    buffer = std::make_unique<GlIndexBuffer>(deletions_, count, memory_);
    return result::Ok;
}

std::unique_ptr<Texture> GlDevice::CreateTexture(std::vector<Image> levels)
{
    return std::make_unique<GlTexture>(std::move(levels), memory_, deletions_);
}

std::unique_ptr<VertexDeclaration> GlDevice::CreateTweenDeclaration()
{
    return std::make_unique<TweenDeclaration>();
}

Result GlDevice::Clear(std::uint32_t argb, float depth)
{
    deletions_->Drain();
    GLfloat colour[4];
    ToArray(argb, colour);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClearDepth(depth);
    // Clearing ignores the depth-write state.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(GetRenderState(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    return result::Ok;
}

Result GlDevice::BeginScene()
{
    // The window may have changed its size since the last frame, and the
    // owner resets the device only once the size has settled: the frame
    // fills the window as it is now, as the viewport says it does.
    glViewport(0, 0, surface_->Width(), surface_->Height());
    return result::Ok;
}

Result GlDevice::EndScene()
{
    glFlush();
    return result::Ok;
}

Result GlDevice::Present()
{
    surface_->Present();
    return result::Ok;
}

// Null goes back to the window. The surface is borrowed and must live while it is the target.
// Apart from the viewport no state is sent again here, so it has to use the window's GL context.
void GlDevice::SetSurface(Surface* surface)
{
    surface_ = surface ? surface : &window_;
    surface_->MakeCurrent();
    glViewport(0, 0, surface_->Width(), surface_->Height());
}

Viewport GlDevice::GetViewport() const
{
    return {0, 0, surface_->Width(), surface_->Height(), 0.0f, 1.0f};
}

void GlDevice::SetTransform(TransformKind kind, const Matrix& matrix)
{
    transforms_[kind] = matrix;
    // Lights and clip planes are fixed in eye space when sent to GL, so a new view makes them
    // stale. A new world matrix does not; it only alters which lights are nearest, and
    // ApplyWorldSpaceState works that out anew each time it runs.
    if (kind == TransformKind::View)
    {
        worldSpaceStateChanged_ = true;
    }
}

Matrix GlDevice::GetTransform(TransformKind kind) const
{
    const auto found = transforms_.find(kind);
    return found == transforms_.end() ? Identity() : found->second;
}

void GlDevice::SetRenderState(RenderState state, std::uint32_t value)
{
    // Stored before it is applied because some cases in ApplyRenderState read the map: alpha test,
    // blend factors and fog mode each draw on two states for one GL setting.
    renderStates_[state] = value;
    ApplyRenderState(state, value);
}

std::uint32_t GlDevice::GetRenderState(RenderState state) const
{
    const auto found = renderStates_.find(state);
    return found == renderStates_.end() ? DefaultRenderState(state) : found->second;
}

void GlDevice::ApplyRenderState(RenderState state, std::uint32_t value)
{
    auto enable = [value](GLenum capability) { value ? glEnable(capability) : glDisable(capability); };
    switch (state)
    {
    case RenderState::ZEnable:
        enable(GL_DEPTH_TEST);
        break;
    case RenderState::ZWriteEnable:
        glDepthMask(value ? GL_TRUE : GL_FALSE);
        break;
    case RenderState::ZFunc:
        glDepthFunc(CompareFunction(value));
        break;
    case RenderState::AlphaTestEnable:
        enable(GL_ALPHA_TEST);
        break;
    case RenderState::AlphaFunc:
    case RenderState::AlphaRef:
        // glAlphaFunc takes function and reference together, so a change to either sends both.
        // Only the low byte of the reference counts: 128 becomes about 0.502.
        glAlphaFunc(CompareFunction(GetRenderState(RenderState::AlphaFunc)),
                    (GetRenderState(RenderState::AlphaRef) & 0xFF) / 255.0f);
        break;
    case RenderState::AlphaBlendEnable:
        enable(GL_BLEND);
        break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        glBlendFunc(BlendFactor(GetRenderState(RenderState::SrcBlend)),
                    BlendFactor(GetRenderState(RenderState::DestBlend)));
        break;
    case RenderState::BlendOp:
        glBlendEquation(BlendEquation(value));
        break;
    case RenderState::FillMode:
        glPolygonMode(GL_FRONT_AND_BACK, value == fill::Point ? GL_POINT : value == fill::WireFrame ? GL_LINE : GL_FILL);
        break;
    case RenderState::CullMode:
        if (value == cull::None)
        {
            glDisable(GL_CULL_FACE);
            break;
        }
        // The state names the winding that is culled; GL names the front.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Back faces are culled, so the front is the winding opposite to the one named: culling
        // counter-clockwise makes clockwise the front.
        glFrontFace(value == cull::CounterClockwise ? GL_CW : GL_CCW);
        break;
    case RenderState::Ambient:
    {
        GLfloat colour[4];
        ToArray(value, colour);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, colour);
        break;
    }
    case RenderState::FogEnable:
        enable(GL_FOG);
        break;
    case RenderState::FogColor:
    {
        GLfloat colour[4];
        ToArray(value, colour);
        glFogfv(GL_FOG_COLOR, colour);
        break;
    }
    case RenderState::FogTableMode:
    case RenderState::FogVertexMode:
    {
        std::uint32_t mode = GetRenderState(RenderState::FogTableMode);
        if (mode == fog_mode::None)
        {
            mode = GetRenderState(RenderState::FogVertexMode);
        }
        glFogi(GL_FOG_MODE, mode == fog_mode::Exp ? GL_EXP : mode == fog_mode::Exp2 ? GL_EXP2 : GL_LINEAR);
        break;
    }
    case RenderState::FogStart:
        // Fog distances and density arrive as the bits of a float inside the integer value; a
        // plain conversion would turn 1.0, held as 0x3F800000, into about 1.07e9.
        glFogf(GL_FOG_START, BitsFloat(value));
        break;
    case RenderState::FogEnd:
        glFogf(GL_FOG_END, BitsFloat(value));
        break;
    case RenderState::FogDensity:
        glFogf(GL_FOG_DENSITY, BitsFloat(value));
        break;
    case RenderState::NormalizeNormals:
        enable(GL_NORMALIZE);
        break;
    case RenderState::ClipPlaneEnable:
        for (int plane = 0; plane < 6; ++plane)
        {
            (value & (1u << plane)) ? glEnable(GL_CLIP_PLANE0 + plane) : glDisable(GL_CLIP_PLANE0 + plane);
        }
        break;
    default:
        // Lighting, material sources, specular and tweening are applied
        // with each draw.
        break;
    }
}

void GlDevice::SetTextureStageState(int stage, TextureStageState state, std::uint32_t value)
{
    // Everything the renderer draws uses one texture stage.
    if (stage == 0)
    {
        stage0_[state] = value;
    }
}

// Keeps a bare pointer: the texture must live until it is replaced or the last draw with it is
// done. ApplyTextureStage casts it to GlTexture, so it has to come from CreateTexture of this kind
// of device.
void GlDevice::SetTexture(int stage, Texture* texture)
{
    if (stage == 0)
    {
        texture0_ = texture;
    }
}

void GlDevice::SetMaterial(const Material& material)
{
    material_ = material;
}

// The index is the caller's own and not a GL light number; ChooseBoundLights later maps the chosen
// lights to GL slots 0 to 7. A light takes part only when it has been both set here and enabled.
void GlDevice::SetLight(int index, const Light& light)
{
    lights_[index] = light;
    worldSpaceStateChanged_ = true;
}

Light GlDevice::GetLight(int index) const
{
    const auto found = lights_.find(index);
    return found != lights_.end() ? found->second : Light{};
}

void GlDevice::LightEnable(int index, bool on)
{
    lightsEnabled_[index] = on;
    worldSpaceStateChanged_ = true;
}

bool GlDevice::IsLightEnabled(int index) const
{
    const auto found = lightsEnabled_.find(index);
    return found != lightsEnabled_.end() && found->second;
}

void GlDevice::SetClipPlane(int index, const Plane& plane)
{
    clipPlanes_[index] = plane;
    worldSpaceStateChanged_ = true;
}

void GlDevice::SetStreamSource(int stream, VertexBuffer* buffer, int stride)
{
    if (stream == 0 || stream == 1)
    {
        streams_[stream] = {buffer, stride};
    }
}

void GlDevice::ApplyMaterial()
{
    const VertexLayout layout = VertexLayout::For(format_);
    // The vertex colour can replace the material's only if the format has one and ColorVertex is
    // on; diffuse and ambient then choose their source separately.
    const bool fromVertex = layout.diffuseOffset >= 0 && GetRenderState(RenderState::ColorVertex);
    const bool diffuseFromVertex =
        fromVertex && GetRenderState(RenderState::DiffuseMaterialSource) == material_source::Colour1;
    const bool ambientFromVertex =
        fromVertex && GetRenderState(RenderState::AmbientMaterialSource) == material_source::Colour1;

    // Switched off first because GL ignores glMaterial for a property that is still tracking the
    // vertex colour.
    glDisable(GL_COLOR_MATERIAL);
    GLfloat colour[4];
    ToArray(material_.diffuse, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    ToArray(material_.ambient, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
    ToArray(GetRenderState(RenderState::SpecularEnable) ? material_.specular : Colour{0, 0, 0, 1}, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, colour);
    ToArray(material_.emissive, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, colour);
    // GL rejects a shininess outside 0 to 128; a power of 200 is sent as 128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material_.power, 0.0f, 128.0f));
    if (diffuseFromVertex || ambientFromVertex)
    {
        // The tracked property is chosen before the enable, since enabling starts the tracking at
        // once and would overwrite whichever property was chosen before.
        glColorMaterial(GL_FRONT_AND_BACK, diffuseFromVertex && ambientFromVertex ? GL_AMBIENT_AND_DIFFUSE
                                           : diffuseFromVertex                    ? GL_DIFFUSE
                                                                                  : GL_AMBIENT);
        glEnable(GL_COLOR_MATERIAL);
    }
}

void GlDevice::ApplyTextureStage()
{
    auto state = [this](TextureStageState s)
    {
        const auto found = stage0_.find(s);
        return found == stage0_.end() ? DefaultStage0State(s) : found->second;
    };
    const VertexLayout layout = VertexLayout::For(format_);
    const std::uint32_t colourOp = state(TextureStageState::ColorOp);
    // Without a texture, an operation or coordinates the primary colour is drawn alone. The
    // coordinate array is switched off here because BindVertices may just have enabled it, which
    // is one reason that it runs first.
    if (!texture0_ || colourOp == texture_op::Disable || layout.texCoordSets == 0)
    {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        return;
    }
    static_cast<GlTexture*>(texture0_)->Bind();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);

    auto combine = [&](GLenum function, GLenum source0, GLenum source1, std::uint32_t op,
                       TextureStageState arg1, TextureStageState arg2)
    {
        if (op == texture_op::Modulate)
        {
            glTexEnvi(GL_TEXTURE_ENV, function, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, source0, CombineSource(state(arg1)));
            glTexEnvi(GL_TEXTURE_ENV, source1, CombineSource(state(arg2)));
            return;
        }
        // GL_REPLACE passes on source 0 alone, so the chosen argument is put there. An operation
        // other than Modulate and the two selections gives the primary colour, so a disabled alpha
        // operation keeps the vertex or lit alpha.
        glTexEnvi(GL_TEXTURE_ENV, function, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, source0,
                  op == texture_op::SelectArg1   ? CombineSource(state(arg1))
                  : op == texture_op::SelectArg2 ? CombineSource(state(arg2))
                                                 : GL_PRIMARY_COLOR);
    };
    combine(GL_COMBINE_RGB, GL_SRC0_RGB, GL_SRC1_RGB, colourOp, TextureStageState::ColorArg1,
            TextureStageState::ColorArg2);
    combine(GL_COMBINE_ALPHA, GL_SRC0_ALPHA, GL_SRC1_ALPHA, state(TextureStageState::AlphaOp),
            TextureStageState::AlphaArg1, TextureStageState::AlphaArg2);
    GLfloat constant[4];
    ToArray(state(TextureStageState::Constant), constant);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);

    const Matrix textureMatrix = state(TextureStageState::TextureTransformFlags) == texture_transform::Count2
                                     ? TextureMatrixToGl(GetTransform(TransformKind::Texture0))
                                     : Identity();
    LoadMatrix(GL_TEXTURE, textureMatrix);
}

void GlDevice::ChooseBoundLights(std::vector<int>& chosen)
{
    // Fixed-function GL lights at most eight at once where the scene may
    // enable more: the scene lights below index 5 (sun and fill) always,
    // then the object lights nearest to the object being drawn.
    constexpr std::size_t glLightSlots = 8;
    constexpr int firstObjectLight = 5;
    chosen.clear();
    std::vector<std::pair<float, int>>& objectLights = objectLightsScratch_;
    objectLights.clear();
    const Matrix& world = GetTransform(TransformKind::World);
    for (const auto& [index, on] : lightsEnabled_)
    {
        if (!on || lights_.find(index) == lights_.end())
            continue;
        if (index < firstObjectLight)
        {
            chosen.push_back(index);
            continue;
        }
        const Vector3& at = lights_.at(index).position;
        // Row 3 of the world matrix is the object's position. Squared distances order lights the
        // same way as true ones, so no root is taken: offsets of 3, 4 and 0 give 25.
        const float dx = at.x - world[3][0];
        const float dy = at.y - world[3][1];
        const float dz = at.z - world[3][2];
        objectLights.emplace_back(dx * dx + dy * dy + dz * dz, index);
    }
    // Sorting matters only when some lights must be left out. With five scene lights and six
    // object lights, eleven in all, the nearest three object lights fill slots 5 to 7; equal
    // distances go to the lower index. Left unsorted, the list keeps its order as the object
    // moves, which spares ApplyWorldSpaceState a rebinding.
    if (chosen.size() + objectLights.size() > glLightSlots)
        std::sort(objectLights.begin(), objectLights.end());
    for (const auto& [distance, index] : objectLights)
    {
        if (chosen.size() == glLightSlots)
            break;
        chosen.push_back(index);
    }
}

// Expects the view matrix alone in GL_MODELVIEW, since GL transforms the position and the spot
// direction by it as they are set.
void GlDevice::BindLight(unsigned int id, const Light& light)
{
    glEnable(id);
    GLfloat colour[4];
    ToArray(light.diffuse, colour);
    glLightfv(id, GL_DIFFUSE, colour);
    ToArray(light.specular, colour);
    glLightfv(id, GL_SPECULAR, colour);
    ToArray(light.ambient, colour);
    glLightfv(id, GL_AMBIENT, colour);
    if (light.type == LightType::Directional)
    {
        // A w of 0 marks a directional light, whose position is the way towards it, so the
        // direction is negated: light shining along (0, -1, 0) is given as (0, 1, 0, 0). The
        // cutoff of 180 clears a spot cone left in the slot by another light.
        const GLfloat towards[4] = {-light.direction.x, -light.direction.y, -light.direction.z, 0.0f};
        glLightfv(id, GL_POSITION, towards);
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        return;
    }
    const GLfloat position[4] = {light.position.x, light.position.y, light.position.z, 1.0f};
    glLightfv(id, GL_POSITION, position);
    glLightf(id, GL_CONSTANT_ATTENUATION, light.attenuation0);
    glLightf(id, GL_LINEAR_ATTENUATION, light.attenuation1);
    glLightf(id, GL_QUADRATIC_ATTENUATION, light.attenuation2);
    if (light.type == LightType::Spot)
    {
        glLightfv(id, GL_SPOT_DIRECTION, &light.direction.x);
        // Phi is the whole cone in radians and GL wants half of it in degrees, hence 90 / pi:
        // 1.5708 gives 45. GL takes at most 90 apart from the special 180, so wider cones are
        // capped.
        glLightf(id, GL_SPOT_CUTOFF, std::min(90.0f, light.phi * 90.0f / 3.14159265f));
        glLightf(id, GL_SPOT_EXPONENT, std::clamp(light.falloff, 0.0f, 128.0f));
    }
    else
    {
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    }
}

void GlDevice::ApplyWorldSpaceState()
{
    ChooseBoundLights(chosenLights_);
    // The choice depends on the object's position as well as on the lights, so it is compared on
    // each call; a different list rebinds even when no light was touched.
    if (chosenLights_ != boundLights_)
        worldSpaceStateChanged_ = true;
    if (!worldSpaceStateChanged_)
    {
        return;
    }
    worldSpaceStateChanged_ = false;
    boundLights_.swap(chosenLights_);
    // Lights and planes are given in world coordinates; GL takes them
    // through the model-view matrix in force, so that is the view alone.
    LoadMatrix(GL_MODELVIEW, GetTransform(TransformKind::View));
    for (std::size_t slot = 0; slot < 8; ++slot)
    {
        const GLenum id = GL_LIGHT0 + static_cast<GLenum>(slot);
        // Slots past the end of the list are disabled, or lights from an earlier choice would go
        // on shining.
        if (slot < boundLights_.size())
            BindLight(id, lights_.at(boundLights_[slot]));
        else
            glDisable(id);
    }
    for (const auto& [index, plane] : clipPlanes_)
    {
        const GLdouble equation[4] = {plane[0], plane[1], plane[2], plane[3]};
        glClipPlane(GL_CLIP_PLANE0 + index, equation);
    }
}

void GlDevice::ApplyTransforms(bool transformed)
{
    if (transformed)
    {
        // Screen positions in pixels from the top left, depth 0..1.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is the height and top is 0, so y grows downwards. The near and far values 0 and
        // -1 make GL's depth 2z - 1, so screen depth 0 gives -1 and 1 gives 1.
        glOrtho(0, surface_->Width(), surface_->Height(), 0, 0, -1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        return;
    }
    // Comes first because it may load the view alone into GL_MODELVIEW, which the world and view
    // product below then replaces.
    ApplyWorldSpaceState();
    LoadMatrix(GL_PROJECTION, Multiply(GetTransform(TransformKind::Projection), DepthToGl()));
    LoadMatrix(GL_MODELVIEW, Multiply(GetTransform(TransformKind::World), GetTransform(TransformKind::View)));
    GetRenderState(RenderState::Lighting) ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
}

// Sets the arrays so that baseVertex becomes their vertex 0; DrawPrimitive can then start at 0 and
// indices need nothing added. Returns false before any GL call when stream 0 has no buffer or no
// positive stride. The vertex count serves only the tweening path.
bool GlDevice::BindVertices(int baseVertex, int vertexCount)
{
    const Stream& stream = streams_[0];
    if (!stream.buffer || stream.stride <= 0)
    {
        return false;
    }
    const VertexLayout layout = VertexLayout::For(format_);
    const std::size_t base = std::size_t(baseVertex) * stream.stride;
    const std::uint8_t* data;
    GLsizei stride = stream.stride;
    const bool tweening = declaration_ && streams_[1].buffer &&
                          GetRenderState(RenderState::VertexBlend) == vertex_blend::Tweening;
    if (tweening)
    {
        // Both key frames hold position, normal and texture coordinates at
        // 0, 12 and 24; the blend is made here and drawn from memory.
        // Only the vertices the draw uses are blended, the first of them
        // becoming vertex 0 of the arrays as in the buffer-object path.
        const Stream& second = streams_[1];
        const std::size_t first = std::size_t(baseVertex);
        const std::size_t available = std::min(stream.buffer->Size() / stream.stride,
                                               second.buffer->Size() / std::max(1, second.stride));
        const std::size_t count = first < available ? std::min(std::size_t(vertexCount), available - first) : 0;
        const float factor = BitsFloat(GetRenderState(RenderState::TweenFactor));
        tweenScratch_.assign(count * 8, 0.0f);
        for (std::size_t v = 0; v < count; ++v)
        {
            const auto* a = reinterpret_cast<const float*>(stream.buffer->Data() + (first + v) * stream.stride);
            const auto* b = reinterpret_cast<const float*>(second.buffer->Data() + (first + v) * second.stride);
            float* out = &tweenScratch_[v * 8];
            // Position and normal move from frame a towards frame b: 2 and 6 with a factor of 0.25
            // give 3. Blended normals are not brought back to unit length here. Texture
            // coordinates are those of the first frame.
            for (int i = 0; i < 6; ++i)
            {
                out[i] = a[i] + (b[i] - a[i]) * factor;
            }
            out[6] = a[6];
            out[7] = a[7];
        }
        // With no buffer bound GL reads the pointers below as addresses in memory. They point into
        // tweenScratch_, which must stay as it is until the draw call has read it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        data = reinterpret_cast<const std::uint8_t*>(tweenScratch_.data());
        stride = 8 * sizeof(float);
        glVertexPointer(3, GL_FLOAT, stride, data);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, data + 12);
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, data + 24);
        return true;
    }

    static_cast<GlVertexBuffer*>(stream.buffer)->Bind(GL_ARRAY_BUFFER);
    // With a buffer bound the pointer is a byte offset into it: vertex 10 with a stride of 32
    // starts at 320.
    data = reinterpret_cast<const std::uint8_t*>(base);
    glVertexPointer(3, GL_FLOAT, stride, data);
    if (layout.normalOffset >= 0)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, data + layout.normalOffset);
    }
    else
    {
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0, 0, 0);
    }
    if (layout.diffuseOffset >= 0)
    {
        glEnableClientState(GL_COLOR_ARRAY);
        // The colour is a packed word with alpha on top, whose bytes lie blue first in
        // little-endian memory; GL_BGRA in place of a size makes GL read them in that order.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, data + layout.diffuseOffset);
    }
    else
    {
        glDisableClientState(GL_COLOR_ARRAY);
        // White leaves a modulated texture unchanged. It is set for each such draw because drawing
        // with a colour array leaves GL's current colour undefined.
        glColor4f(1, 1, 1, 1);
    }
    const auto coordinateSet = stage0_.find(TextureStageState::TexCoordIndex);
    // The low 16 bits name the coordinate set. Each set is two floats, 8 bytes, so set 1 starts 8
    // bytes after texCoordOffset.
    const int set = coordinateSet == stage0_.end() ? 0 : static_cast<int>(coordinateSet->second & 0xFFFF);
    if (set < layout.texCoordSets)
    {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, data + layout.texCoordOffset + 8 * set);
    }
    else
    {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    return true;
}

Result GlDevice::DrawPrimitive(PrimitiveType type, int startVertex, int primitiveCount)
{
    const int vertices = VerticesFor(type, primitiveCount);
    if (!BindVertices(startVertex, vertices))
    {
        return result::InvalidCall;
    }
    ApplyTransforms(VertexLayout::For(format_).transformed);
    ApplyMaterial();
    ApplyTextureStage();
    glDrawArrays(PrimitiveMode(type), 0, vertices);
    return result::Ok;
}

Result GlDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, int minIndex, int vertexCount,
                                      int startIndex, int primitiveCount)
{
    // Indices count from the base vertex and reach up to minIndex + vertexCount.
    if (!indices_ || !BindVertices(baseVertex, minIndex + vertexCount))
    {
        return result::InvalidCall;
    }
    ApplyTransforms(VertexLayout::For(format_).transformed);
    ApplyMaterial();
    ApplyTextureStage();
    static_cast<GlIndexBuffer*>(indices_)->Bind(GL_ELEMENT_ARRAY_BUFFER);
    // The last argument is a byte offset into the bound index buffer, at two bytes an index:
    // startIndex 30 gives 60.
    glDrawElements(PrimitiveMode(type), VerticesFor(type, primitiveCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(std::size_t(startIndex) * sizeof(std::uint16_t)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return result::Ok;
}

// Blends the image over the picture at once, outside the stored device state. Attributes and
// matrices are pushed before they are touched and popped at the end, so later draws find GL as
// they left it. The matrices need pushes of their own, since the attribute stack keeps the matrix
// mode but not their contents.
void GlDevice::DrawScreenImage(const Image& image, int x, int y)
{
    if (image.width <= 0 || image.height <= 0)
    {
        return;
    }
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, surface_->Width(), surface_->Height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    for (int plane = 0; plane < 6; ++plane)
    {
        glDisable(GL_CLIP_PLANE0 + plane);
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // Top is 0 in the projection, so texture row 0 lands on the upper edge: a 100 by 50 image at
    // (10, 20) covers x 10 to 110 and y 20 to 70.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x, y);
    glTexCoord2f(1, 0);
    glVertex2i(x + image.width, y);
    glTexCoord2f(1, 1);
    glVertex2i(x + image.width, y + image.height);
    glTexCoord2f(0, 1);
    glVertex2i(x, y + image.height);
    glEnd();
    // Deleting the bound texture resets the binding to 0; glPopAttrib below brings back the
    // earlier one.
    glDeleteTextures(1, &name);

    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

std::unique_ptr<Device> GlDeviceFactory::CreateDevice(Surface& window, VertexProcessing,
                                                      std::uint64_t textureMemoryBytes)
{
    // Epoxy's questions concern the current context, so the window's is made current first. Its
    // version number is ten times the major plus the minor, so 21 stands for 2.1; a lesser context
    // or one that is not desktop GL gives null.
    window.MakeCurrent();
    // A 2.1 compatibility context is the least the fixed-function drawing
    // needs; never a core profile.
    if (epoxy_is_desktop_gl() == 0 || epoxy_gl_version() < 21)
    {
        return nullptr;
    }
    return std::make_unique<GlDevice>(window, textureMemoryBytes);
}

} // namespace platform::gfx
