/*
 * Holds one drawable piece of geometry with its buffers, textures and placement, and draws it. An
 * object stands in two lists: the device's object list, guarded by the device's mutex, and a chain
 * of parts that its head owns and that is drawn with the head's transform. Buffers are created,
 * locked, filled and unlocked, either directly or by a geometry task that a worker runs while the
 * buffers stay locked. The drawing methods first take over a finished task, which unlocks the
 * buffers; a part whose task is still waiting is left out of the picture.
 */
#include "render/RenderObject.h"

#include "common/ProgramLog.h"
#include "library/LibraryEntry.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "render/AnimatedParts.h"
#include "render/Device.h"
#include "render/VehicleRenderContext.h"
#include "trains/Train.h"

#include <algorithm>
#include <cstring>
#include <glm/geometric.hpp>

namespace gfx = platform::gfx;

namespace
{

// Vertices of the per-stage pass: position, normal, colour at 24, then two
// pairs of texture coordinates at 28 and 36.
constexpr int StagePassStride = 44;
constexpr double DefaultRepeatDivisor = 10.0;
// The time a scroll advances with each draw, whatever time has really passed: the speeds hold at
// 40 draws a second.
constexpr double ScrollStepSeconds = 0.025;

constexpr gfx::Colour White{1, 1, 1, 1};
constexpr gfx::Colour Black{0, 0, 0, 1};

gfx::Material StartMaterial()
{
    return {White, White, Black, {0, 0, 0, 0}, 0.0f};
}

// How often a stage texture repeats over the second coordinate set: the
// number a name such as "4_grass.bmp" starts with, 10 for other names. A
// name whose number is missing or not above zero repeats 10 times too, as a
// divisor of 0 would put every coordinate at infinity.
double RepeatDivisor(const std::string& name)
{
    // The underscore is looked for from the second character on and in the whole name, folder
    // included; the number is read only after the last backslash. "tiles\4_grass.bmp" gives 4,
    // "_grass.bmp" gives 10.
    if (name.find('_', 1) == std::string::npos)
    {
        return DefaultRepeatDivisor;
    }
    const std::size_t slash = name.rfind('\\');
    const double number = platform::ParseDouble(slash == std::string::npos ? name : name.substr(slash + 1));
    return number > 0.0 ? number : DefaultRepeatDivisor;
}

// The pixel's colour becomes texture times diffuse colour, so lighting and vertex colours still
// show through the texture.
void UseTextureModulated(gfx::Device& device, gfx::Texture* texture)
{
    device.SetTexture(0, texture);
    device.SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::texture_op::Modulate);
    device.SetTextureStageState(0, gfx::TextureStageState::ColorArg1, gfx::texture_arg::Texture);
    device.SetTextureStageState(0, gfx::TextureStageState::ColorArg2, gfx::texture_arg::Diffuse);
}

void DisableColourStage(gfx::Device& device)
{
    device.SetTexture(0, nullptr);
    device.SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::texture_op::Disable);
}

} // namespace

xObject::xObject(xDirectX* device) : device_(device)
{
    stageTextures_.fill(-1);
}

xObject::~xObject()
{
    // Out of the worker's reach first: nothing of the object may go while
    // the worker could still step onto it.
    RemoveFromList();
    if (device_)
    {
        device_->OnObjectDeleted();
    }
    // Before the texture references, and with the device still set: dropping a task needs the
    // device's mutex to wait for the worker.
    ReleaseBuffers();
    ReleaseTextureReferences();
    // The chain is freed in a loop so its length never deepens the stack.
    xObject* part = nextPart_;
    nextPart_ = nullptr;
    while (part)
    {
        xObject* after = part->nextPart_;
        // Cut loose first, as the part's own destructor frees whatever still hangs on it. In a
        // chain A, B, C, deleting B with its link intact would free C, and the loop would then
        // free it again.
        part->nextPart_ = nullptr;
        delete part;
        part = after;
    }
}

void xObject::ReleaseTextureReferences()
{
    // After Detach there is no device and so no cache to give the references back to.
    if (!device_)
    {
        return;
    }
    xTextureCache& cache = device_->GetTextureCache();
    if (modelTexture_ != -1)
    {
        cache.Release(modelTexture_);
    }
    // Every stage holds a reference of its own, the terrain's blend stages
    // as much as stage 0.
    for (int& index : stageTextures_)
    {
        if (index != -1)
        {
            cache.Release(index);
            index = -1;
        }
    }
}

// --- structure ---

xObject* xObject::AddChild()
{
    // The new part goes to the end of the chain, whichever part this is called on. The caller gets
    // a pointer to work with but does not own it: the head of the chain deletes its parts.
    xObject* last = this;
    while (last->nextPart_)
    {
        last = last->nextPart_;
    }
    if (!device_)
    {
        return nullptr;
    }
    xObject* child = device_->NewObject();
    last->nextPart_ = child;
    // Marks the part as drawn inside the head's transform, so its own position and rotation are
    // not applied.
    child->chainedPart_ = true;
    return child;
}

// Takes no lock, so the caller must hold the object list's mutex wherever a worker may be walking
// the list. `other` must not be in a list already, or its old neighbours would go on pointing to
// it.
void xObject::InsertAfter(xObject* other)
{
    xObject* oldNext = listNext_;
    other->listNext_ = oldNext;
    other->listPrevious_ = this;
    listNext_ = other;
    if (oldNext)
    {
        oldNext->listPrevious_ = other;
    }
}

// Takes the mutex but does not wait for the worker to finish with this object, so it is not enough
// before deleting; RemoveFromList is for that.
void xObject::Unlink()
{
    std::unique_lock<std::mutex> lock;
    if (device_)
    {
        lock = std::unique_lock(device_->GetObjectListMutex());
    }
    UnlinkLocked();
}

// Expects the mutex to be held when there is a device. A second call does no harm, as both links
// are null by then.
void xObject::UnlinkLocked()
{
    if (listPrevious_)
    {
        listPrevious_->listNext_ = listNext_;
    }
    if (listNext_)
    {
        listNext_->listPrevious_ = listPrevious_;
    }
    listNext_ = nullptr;
    listPrevious_ = nullptr;
}

void xObject::RemoveFromList()
{
    if (!device_)
    {
        UnlinkLocked();
        return;
    }
    std::unique_lock lock(device_->GetObjectListMutex());
    // The wait gives up the mutex while it sleeps, which lets the worker finish and clear busy_.
    // It holds the mutex again when it returns, so the worker cannot pick up the object between
    // the wait and the unlinking.
    device_->GetObjectIdleCondition().wait(lock, [this] { return !busy_; });
    UnlinkLocked();
}

// --- buffers ---

int xObject::CreateVertexBuffer(int count, int stride, std::uint32_t format)
{
    // Tween frames go even when the call then fails. A main buffer that already exists is kept and
    // the call refused, so ReleaseBuffers or DropBuffers must come first to change the size.
    ReleaseTweenBuffers();
    if (vertexBuffer_)
    {
        return -1;
    }
    SetFVF(format);
    stride_ = stride;
    vertexCount_ = count;
    gfx::Device* device = device_ ? device_->GetDevice() : nullptr;
    // Negative sizes are turned away here because the product below is unsigned and would become
    // huge. Format, stride and count are already stored by now, even if no buffer comes of it.
    if (!device || count < 0 || stride < 0)
    {
        return -1;
    }
    const gfx::Result created =
        device->CreateVertexBuffer(std::size_t(count) * stride, format, vertexBuffer_);
    if (created != gfx::result::Ok)
    {
        platform::CurrentHost().Beep();
        return created;
    }
    // Only a buffer really made lets Render draw again after a release.
    released_ = false;
    return 0;
}

// Makes `n` buffers of equal size and layout, one for each key frame of a movement; RenderTween
// later blends two of them. The declaration describes both frames as two streams read side by
// side.
int xObject::CreateTweenBuffers(int n, int count, int stride, std::uint32_t format)
{
    SetFVF(format);
    stride_ = stride;
    vertexCount_ = count;
    gfx::Device* device = device_ ? device_->GetDevice() : nullptr;
    if (!device || n < 0 || count < 0 || stride < 0)
    {
        return -1;
    }
    ReleaseTweenBuffers();
    for (int i = 0; i < n; ++i)
    {
        std::unique_ptr<gfx::VertexBuffer> buffer;
        const gfx::Result created = device->CreateVertexBuffer(std::size_t(count) * stride, format, buffer);
        if (created != gfx::result::Ok)
        {
            platform::CurrentHost().Beep();
            return created;
        }
        tweenBuffers_.push_back(std::move(buffer));
    }
    declaration_ = device->CreateTweenDeclaration();
    return 0;
}

// Index -1 stands for the main vertex buffer, 0 and up for the tween frames; any other index gives
// null, which the lock methods turn into -1.
gfx::VertexBuffer* xObject::BufferAt(int index) const
{
    if (index == -1)
    {
        return vertexBuffer_.get();
    }
    return index >= 0 && index < GetTweenBufferCount() ? tweenBuffers_[index].get() : nullptr;
}

// On failure `data` is left untouched, so callers set it to null beforehand and test it before
// they write.
int xObject::LockBuffer(void*& data, int index)
{
    gfx::VertexBuffer* buffer = BufferAt(index);
    if (!buffer)
    {
        return -1;
    }
    data = buffer->Lock();
    return 0;
}

int xObject::UnlockBuffer(int index)
{
    gfx::VertexBuffer* buffer = BufferAt(index);
    if (!buffer)
    {
        return -1;
    }
    buffer->Unlock();
    return 0;
}

// The count is stored even if no buffer can be made. A new buffer starts without locks, since the
// old pointer and count belonged to the buffer it replaces.
int xObject::CreateIndexBuffer(int count)
{
    indexCount_ = count;
    gfx::Device* device = device_ ? device_->GetDevice() : nullptr;
    if (!device || count < 0)
    {
        return -1;
    }
    const gfx::Result created = device->CreateIndexBuffer(std::size_t(count), indexBuffer_);
    if (created != gfx::result::Ok)
    {
        platform::CurrentHost().Beep();
        return created;
    }
    indexLocks_ = 0;
    lockedIndices_ = nullptr;
    return 0;
}

int xObject::LockIndexBuffer(std::uint16_t*& indices)
{
    if (!indexBuffer_)
    {
        return -1;
    }
    // Locks are counted, as several tasks may read one template's indices at once. The first lock
    // fetches the pointer and later ones share it: after two locks, the first unlock leaves the
    // buffer locked and the second really unlocks it.
    if (indexLocks_ == 0)
    {
        lockedIndices_ = reinterpret_cast<std::uint16_t*>(indexBuffer_->Lock());
    }
    ++indexLocks_;
    indices = lockedIndices_;
    return 0;
}

int xObject::UnlockIndexBuffer()
{
    if (!indexBuffer_)
    {
        return -1;
    }
    // An unlock without a lock counts as done and keeps the counter from falling below zero, where
    // the next lock would go wrong.
    if (indexLocks_ == 0)
    {
        return 0;
    }
    if (--indexLocks_ == 0)
    {
        indexBuffer_->Unlock();
    }
    return 0;
}

void xObject::ReleaseBuffers()
{
    // A task would go on writing into the buffers.
    DropTask();
    vertexBuffer_.reset();
    indexBuffer_.reset();
    indexLocks_ = 0;
    lockedIndices_ = nullptr;
    declaration_.reset();
    // Tells the owner, through IsReleased, to build the object again, and makes Render return at
    // once. The vertex and index counts stay as they were.
    released_ = true;
    ReleaseTweenBuffers();
}

// Empties the object without marking it released: it has nothing of its own to draw, but Render
// still goes on to its further parts, which it would not do for a released one.
void xObject::DropBuffers()
{
    ReleaseBuffers();
    vertexCount_ = 0;
    indexCount_ = 0;
    released_ = false;
}

void xObject::ReleaseTweenBuffers()
{
    // A task may be writing into the frames, so it has to go before them. Without frames there is
    // nothing to protect and a task for the main buffer is left alone.
    if (!tweenBuffers_.empty())
    {
        DropTask();
    }
    tweenBuffers_.clear();
}

// For when the device itself goes away. The neighbours' links are not mended and the model
// texture's index is forgotten without a release, so this suits only the end of the whole list, as
// DetachAll does it.
void xObject::Detach()
{
    listNext_ = nullptr;
    listPrevious_ = nullptr;
    device_ = nullptr;
    vertexBuffer_.reset();
    indexBuffer_.reset();
    indexLocks_ = 0;
    lockedIndices_ = nullptr;
    tweenBuffers_.clear();
    declaration_.reset();
    modelTexture_ = -1;
    released_ = true;
}

void xObject::DetachAll()
{
    xObject* object = listNext_;
    while (object)
    {
        // Read before Detach, which clears the link. The walk goes forward only, so it must start
        // at the head of the list to reach every object.
        xObject* next = object->listNext_;
        object->Detach();
        object = next;
    }
    Detach();
}

// --- geometry tasks ---

void xObject::QueueTask(std::unique_ptr<GeometryTask> task)
{
    // An object has one task at most: an earlier one is discarded and its buffers unlocked before
    // the new one takes its place.
    DropTask();
    task_ = std::move(task);
    CountGeometryTask(1);
    // Stored last and with release order, so a worker that reads Pending in GetTask also sees the
    // complete task.
    taskState_.store(TaskState::Pending, std::memory_order_release);
}

GeometryTask* xObject::GetTask() const
{
    // Gives out a task only while it is waiting to be run; once it is finished this returns null,
    // although the object still holds it.
    return taskState_.load(std::memory_order_acquire) == TaskState::Pending ? task_.get() : nullptr;
}

bool xObject::HasTaskInChain() const
{
    for (const xObject* object = this; object; object = object->nextPart_)
    {
        if (object->HasTask())
        {
            return true;
        }
    }
    return false;
}

bool xObject::IsChainBuilt() const
{
    for (const xObject* object = this; object; object = object->nextPart_)
    {
        // A task that is finished but not yet handed over counts as built, unlike in
        // HasTaskInChain.
        if (object->GetTask() != nullptr)
        {
            return false;
        }
    }
    return true;
}

// The worker's step: runs the waiting task, if there is one, and returns whether there was work.
// The task stays with the object, and its buffers stay locked, until HandOverTask or DropTask
// takes it.
bool xObject::DoThreadTask()
{
    GeometryTask* task = GetTask();
    if (!task)
    {
        return false;
    }
    RunGeometryTask(*task);
    // Every vertex and index is written before the UI thread may see the
    // task finished and unlock the buffers.
    taskState_.store(TaskState::Finished, std::memory_order_release);
    return true;
}

std::unique_ptr<GeometryTask> xObject::TakeTask()
{
    if (!HasTask())
    {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock;
    if (device_)
    {
        lock = std::unique_lock(device_->GetObjectListMutex());
        // Once the worker is done with the object nothing writes into the buffers any more, so the
        // caller may unlock or free them. A task that was pending before the wait may be finished
        // after it and is taken either way.
        device_->GetObjectIdleCondition().wait(lock, [this] { return !busy_; });
    }
    taskState_.store(TaskState::None, std::memory_order_release);
    return std::move(task_);
}

void xObject::UnlockTaskBuffers(const GeometryTask& task)
{
    // Switch blades are built as four tween frames, each locked on its own; other tasks write into
    // the main buffer. What is unlocked here must match what was locked when the task was queued.
    if (task.kind == GeometryKind::SwitchBlades)
    {
        for (int frame = 0; frame < 4; ++frame)
        {
            UnlockBuffer(frame);
        }
        return;
    }
    UnlockBuffer(-1);
    if (task.templateObject)
    {
        task.templateObject->UnlockBuffer(-1);
        if (task.templateIndices)
        {
            task.templateObject->UnlockIndexBuffer();
        }
    }
    // Not every task has locked the object's own indices, so they are unlocked only if a lock is
    // held.
    if (indexLocks_ > 0)
    {
        UnlockIndexBuffer();
    }
}

// Carries over what the task could only know after building. A negative primitive type or index
// count means the task has nothing to say about it, and the object's values stay.
void xObject::ApplyTaskResult(const GeometryTask& task)
{
    const TaskResult& result = task.result;
    if (result.primitiveType >= 0)
    {
        SetPrimitiveType(result.primitiveType);
        SetPrimitiveCount(result.primitiveCount);
    }
    if (result.indexCount >= 0)
    {
        indexCount_ = result.indexCount;
    }
    if (result.scrolls)
    {
        SetTextureScroll(0.0, result.scrollV);
    }
    if (result.overflowed)
    {
        platform::CurrentHost().Beep();
    }
}

// Does nothing unless a task is finished, so every draw can call it. The buffers are unlocked
// before the counts are set, and the result is drawn in the same call.
void xObject::HandOverTask()
{
    if (taskState_.load(std::memory_order_acquire) != TaskState::Finished)
    {
        return;
    }
    const std::unique_ptr<GeometryTask> task = TakeTask();
    UnlockTaskBuffers(*task);
    ApplyTaskResult(*task);
    CountGeometryTask(-1);
}

// Gives up a task, whether it has run or not: its result is not applied. Each task queued is
// counted down exactly once, here or in HandOverTask.
void xObject::DropTask()
{
    // The template model's buffers are unlocked too, or the model would keep
    // drawing what it had before this task locked it.
    if (const std::unique_ptr<GeometryTask> task = TakeTask())
    {
        UnlockTaskBuffers(*task);
        CountGeometryTask(-1);
    }
}

void xObject::HandOverChainTasks()
{
    for (xObject* object = this; object; object = object->nextPart_)
    {
        object->DropTask();
    }
}

// --- textures ---

void xObject::StoreStageTexture(int stage, int index)
{
    // A stage holds one reference: the one of the texture it had goes.
    if (stageTextures_[stage] != -1 && device_)
    {
        device_->GetTextureCache().Release(stageTextures_[stage]);
    }
    // Takes over a reference the caller already holds. The stage count only grows: setting stage 2
    // alone makes it 3, and with more than one stage Render picks its texture from stage 0 and may
    // draw in passes.
    stageTextures_[stage] = index;
    stageCount_ = std::max(stageCount_, stage + 1);
}

// A texture that fails to load leaves the stage with -1 and returns false; the texture it had
// before is released all the same.
bool xObject::SetTexture(const std::string& path, const std::string& name, int stage)
{
    if (!device_ || stage < 0 || stage >= MaxStages)
    {
        return false;
    }
    const int index = device_->GetTextureCache().Load(path, name);
    StoreStageTexture(stage, index);
    return index != -1;
}

void xObject::SetTextureIndex(int index, int stage)
{
    if (!device_ || stage < 0 || stage >= MaxStages)
    {
        return;
    }
    // The new reference is taken before the old one goes, so setting the same texture again cannot
    // drop its last reference in between.
    device_->GetTextureCache().AddRef(index);
    StoreStageTexture(stage, index);
}

std::string xObject::GetTextureName() const
{
    if (!device_)
    {
        return {};
    }
    // The texture of stage 0 goes before the model's. Indices below 1 give no name, and with
    // neither set the result is empty.
    if (stageTextures_[0] >= 1)
    {
        return device_->GetTextureCache().GetName(stageTextures_[0]);
    }
    if (modelTexture_ >= 1)
    {
        return device_->GetTextureCache().GetName(modelTexture_);
    }
    return {};
}

// No reference is taken, nor is one released when the object goes, so the caller must keep the
// texture loaded for as long as it is set.
void xObject::SetLabelTexture(int index)
{
    for (xObject* object = this; object; object = object->nextPart_)
    {
        object->labelTexture_ = index;
    }
}

// Joins the texts in chain order with nothing between them; parts that are no labels are passed
// over.
std::string xObject::CollectLabelTexts() const
{
    std::string texts;
    for (const xObject* object = this; object; object = object->nextPart_)
    {
        if (object->labelObject_)
        {
            texts += object->labelText_;
        }
    }
    return texts;
}

// --- placement and appearance ---

xObject* xObject::SetPosition(double x, double y, double z)
{
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
    return this;
}

xObject* xObject::SetRotation(double ax, double ay, double az)
{
    rotation_[0] = ax;
    rotation_[1] = ay;
    rotation_[2] = az;
    return this;
}

void xObject::SetFVF(std::uint32_t format)
{
    format_ = format;
    // For these two formats Render may fall back on the vehicle's default body texture when the
    // object has no texture of its own.
    texturedFormat_ = format == 0x112 || format == 0x352;
}

xObject* xObject::SetPrimitiveType(int type)
{
    primitiveType_ = type;
    return this;
}

xObject* xObject::SetPrimitiveCount(int n)
{
    primitiveCount_ = n;
    return this;
}

void xObject::SetTextureScroll(double du, double dv)
{
    textureScroll_[0] = du;
    textureScroll_[1] = dv;
}

void xObject::AdvanceTextureScroll(double seconds)
{
    if (textureScroll_[0] == 0 && textureScroll_[1] == 0)
    {
        return;
    }
    for (int i = 0; i < 2; ++i)
    {
        textureOffset_[i] += textureScroll_[i] * seconds;
        // A whole texture is taken off so the offset stays small however long it runs: 0.99 plus a
        // step of 0.05 gives 1.04 and becomes 0.04. One correction a call is enough while a step
        // is shorter than one texture.
        if (textureOffset_[i] > 1)
        {
            textureOffset_[i] -= 1;
        }
        else if (textureOffset_[i] < -1)
        {
            textureOffset_[i] += 1;
        }
    }
}

// --- drawing ---

gfx::Matrix xObject::PlacementMatrix(bool withScale) const
{
    // Row vectors: a vertex is turned by the extra rotation, then about X,
    // Y and Z, then scaled, then moved.
    gfx::Matrix m = gfx::Identity();
    // Each factor is multiplied on from the left, so what is added last acts on the vertex first.
    // That is why the scale stands at the top here although it comes after the rotations.
    if (withScale && scale_ != 1.0)
    {
        m = gfx::Multiply(gfx::Scaling(float(scale_), float(scale_), float(scale_)), m);
    }
    if (rotation_[2] != 0)
    {
        m = gfx::Multiply(gfx::RotationZ(float(rotation_[2])), m);
    }
    if (rotation_[1] != 0)
    {
        m = gfx::Multiply(gfx::RotationY(float(rotation_[1])), m);
    }
    if (rotation_[0] != 0)
    {
        m = gfx::Multiply(gfx::RotationX(float(rotation_[0])), m);
    }
    if (extraRotation_ != 0)
    {
        m = gfx::Multiply(gfx::RotationZ(float(extraRotation_)), m);
    }
    return m;
}

// Sets the blending, alpha test and colour sources every draw relies on. Pixels whose alpha is not
// above `alphaReference` are dropped, so fully transparent ones are not drawn.
void xObject::SetFixedState(gfx::Device& device, std::uint32_t alphaReference) const
{
    device.SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(gfx::RenderState::SrcBlend, gfx::blend::SrcAlpha);
    device.SetRenderState(gfx::RenderState::DestBlend, gfx::blend::InvSrcAlpha);
    device.SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
    device.SetRenderState(gfx::RenderState::AlphaFunc, gfx::compare::Greater);
    device.SetRenderState(gfx::RenderState::AlphaRef, alphaReference);
    // Where the material comes from is decided per object, never left over
    // from the object drawn before.
    device.SetRenderState(gfx::RenderState::DiffuseMaterialSource, gfx::material_source::Colour1);
    device.SetRenderState(gfx::RenderState::AmbientMaterialSource, gfx::material_source::Material);
    device.SetRenderState(gfx::RenderState::SpecularMaterialSource, gfx::material_source::Colour2);
    device.SetTextureStageState(0, gfx::TextureStageState::TexCoordIndex, 0);
    device.SetTextureStageState(0, gfx::TextureStageState::AlphaOp, gfx::texture_op::Modulate);
    device.SetTextureStageState(0, gfx::TextureStageState::AlphaArg1, gfx::texture_arg::Texture);
    device.SetTextureStageState(0, gfx::TextureStageState::AlphaArg2, gfx::texture_arg::Diffuse);
}

int xObject::SubstituteTexture(int texture, VehicleRenderContext* context) const
{
    if (!context)
    {
        return texture;
    }
    // A replacement asked for by the context goes first and does not depend on the vehicle's
    // number.
    if (context->textureToReplace == texture && context->replacementTexture >= 1)
    {
        return context->replacementTexture;
    }
    if (!numberSubstitution_ || !context->vehicle)
    {
        return texture;
    }
    xTextureCache& cache = device_->GetTextureCache();
    std::string name = cache.GetName(texture);
    // The first "%n" in the name stands for the vehicle's number: "car%n.bmp" becomes "car17.bmp"
    // for number 17.
    const std::size_t marker = name.find("%n");
    if (marker != std::string::npos)
    {
        name.replace(marker, 2, context->vehicle->GetNumber());
    }
    // The cache is asked first, as this runs with each draw. Only a name not found there is
    // loaded, from the folder of the vehicle's library entry.
    int substitute = cache.Find(name);
    if (substitute == -1)
    {
        const cLibraryEntry* entry = context->vehicle->GetLibraryEntry();
        const std::string& entryPath = entry ? entry->GetPath() : std::string();
        const std::size_t slash = entryPath.rfind('\\');
        const std::string folder =
            slash == std::string::npos ? std::string() : entryPath.substr(0, slash + 1);
        substitute = cache.Load(folder + name, name);
    }
    // When there is no picture for this number the vehicle keeps its general texture.
    return substitute >= 1 ? substitute : texture;
}

gfx::Material xObject::UseTextureOrBlack(gfx::Device& device, int texture) const
{
    gfx::Material material = StartMaterial();
    if (texture >= 0)
    {
        UseTextureModulated(device, device_->GetTextureCache().GetTexture(texture));
    }
    else
    {
        DisableColourStage(device);
        material.diffuse = material.ambient = Black;
    }
    return material;
}

void xObject::ApplyColourAndAlpha(gfx::Material& material, int alpha) const
{
    // Here alpha is a percentage: 50 gives 0.5. A negative alpha changes nothing.
    if (alpha >= 0)
    {
        material.diffuse = material.ambient = {0, 0, 0, alpha / 100.0f};
        material.power = 0;
    }
    // The colour is 0xRRGGBB: 0xFF8000 gives 1, 0.5 and 0. Zero means no colour is set, so pure
    // black cannot be chosen. It is set after the alpha and overrides it with an opaque colour,
    // and being emissive too it shows without light.
    if (colour_ != 0)
    {
        const gfx::Colour colour{((colour_ >> 16) & 0xFF) / 255.0f, ((colour_ >> 8) & 0xFF) / 255.0f,
                                 (colour_ & 0xFF) / 255.0f, 1.0f};
        material.emissive = material.ambient = material.diffuse = colour;
        material.power = 100;
    }
}

// Paints the same triangles once for each stage, one texture over the other. Each pass rewrites
// the vertices in place: the first coordinate pair from the second, and the alpha from the stage
// the vertex belongs to. The caller has made sure of the vertex buffer, the device and the 44-byte
// layout.
void xObject::DrawStagePasses(gfx::Device& device)
{
    xTextureCache& cache = device_->GetTextureCache();
    for (int stage = 0; stage < stageCount_; ++stage)
    {
        const int texture = stageTextures_[stage];
        UseTextureModulated(device, cache.GetTexture(texture));
        device.SetTextureStageState(0, gfx::TextureStageState::TexCoordIndex, 0);
        const float divisor = float(RepeatDivisor(cache.GetName(texture)));

        // Locked and unlocked anew for each stage, as every pass needs its own coordinates and
        // alpha in the buffer before it draws. The count is held to what the buffer has room for.
        std::uint8_t* vertices = vertexBuffer_->Lock();
        const std::size_t count =
            std::min(std::size_t(std::max(0, vertexCount_)), vertexBuffer_->Size() / StagePassStride);
        for (std::size_t v = 0; v < count; ++v)
        {
            std::uint8_t* vertex = vertices + v * StagePassStride;
            float pairs[4];
            std::memcpy(pairs, vertex + 28, sizeof pairs);
            // The second pair is never changed, so each stage can start from it: (8, 20) with a
            // divisor of 4 gives (2, 5).
            pairs[0] = pairs[2] / divisor;
            pairs[1] = pairs[3] / divisor;
            std::memcpy(vertex + 28, pairs, 2 * sizeof(float));
            // Colours are stored B, G, R, A: byte 27 is the alpha.
            const bool shown = stage == 0 || (vertex[24] & 0x0F) == stage;
            vertex[27] = shown ? 0xFF : 0x00;
        }
        vertexBuffer_->Unlock();
        if (indexCount_ > 0)
        {
            device.DrawIndexedPrimitive(gfx::PrimitiveType(primitiveType_), 0, 0, vertexCount_, 0,
                                        primitiveCount_);
        }
    }
}

void xObject::DrawBuffers(gfx::Device& device, bool allowStagePasses)
{
    if (primitiveCount_ == 0 || !vertexBuffer_)
    {
        return;
    }
    // An object drawn by tweening uses a declaration; it is cleared so that the vertex format set
    // below counts.
    device.SetVertexDeclaration(nullptr);
    device.SetStreamSource(0, vertexBuffer_.get(), stride_);
    device.SetFVF(format_);
    if (!indexBuffer_)
    {
        if (device.DrawPrimitive(gfx::PrimitiveType(primitiveType_), 0, primitiveCount_) != gfx::result::Ok)
        {
            platform::CurrentHost().Beep();
        }
        return;
    }
    device.SetIndices(indexBuffer_.get());
    // Too many primitives for the device are reported by a beep and a log entry, but the draw is
    // still tried.
    if (primitiveCount_ > device.GetCaps().maxPrimitiveCount)
    {
        platform::CurrentHost().Beep();
        LogTracePoint("xObject::Render", __LINE__);
    }
    // The pass rewrites vertices in its own 44-byte layout; any other
    // layout is drawn whole, as without the pass.
    if (allowStagePasses && stageCount_ > 1 && device_->GetMultiPassTerrainTexture() &&
        stride_ == StagePassStride)
    {
        DrawStagePasses(device);
    }
    else if (indexCount_ > 0)
    {
        device.DrawIndexedPrimitive(gfx::PrimitiveType(primitiveType_), 0, 0, vertexCount_, 0,
                                    primitiveCount_);
    }
}

int xObject::Render(int alpha, VehicleRenderContext* context, xObject* root, bool partFlag,
                    float heightOffset)
{
    // This ends the chain as well: parts behind a released one are not drawn.
    if (released_)
    {
        return -1;
    }
    // A task still waiting for the worker keeps this part from drawing.
    HandOverTask();
    if (!root)
    {
        root = this;
    }
    gfx::Device* device = device_ ? device_->GetDevice() : nullptr;
    gfx::Matrix saved = gfx::Identity();
    // Only the head of a chain places itself; its parts are drawn with the world transform it
    // leaves set.
    if (device && !chainedPart_)
    {
        const gfx::Matrix move =
            gfx::Translation(float(position_[0]), float(position_[1]), float(position_[2]));
        gfx::Matrix world = move;
        // A relative object is placed within the world transform already set, such as that of the
        // object carrying it. That transform is kept and put back after the whole chain is drawn.
        if (relativeTransform_)
        {
            saved = device->GetTransform(gfx::TransformKind::World);
            world = gfx::Multiply(move, saved);
        }
        world = gfx::Multiply(PlacementMatrix(true), world);
        // Applied before the rotations, so the offset runs along the object's own Z axis.
        if (!relativeTransform_ && heightOffset != 0)
        {
            world = gfx::Multiply(gfx::Translation(0, 0, heightOffset), world);
        }
        device->SetTransform(gfx::TransformKind::World, world);
    }
    if (partsModel_ != nullptr && !chainedPart_)
    {
        // The parts are placed inside this object's transform, which they
        // leave for the object's own geometry.
        const gfx::Matrix own = device ? device->GetTransform(gfx::TransformKind::World) : gfx::Identity();
        RenderAnimatedParts(*partsModel_, partsSection_, *this, alpha, context, partFlag);
        if (device)
            device->SetTransform(gfx::TransformKind::World, own);
    }

    // Leaves out this part's own geometry only; the parts behind it are still drawn.
    if (device && vertexCount_ != 0 && !HasTask())
    {
        device_->CountDrawnObject();
        SetFixedState(*device, 1);
        gfx::Material material = StartMaterial();
        xTextureCache& cache = device_->GetTextureCache();
        int texture = -1;
        bool constantAlpha = false;
        // The first texture found wins: a label's, then the stages', then the model's, and last
        // the vehicle's default body texture. Only a single stage texture or the model's can be
        // swapped for one with the vehicle's number.
        if (labelObject_ && labelTexture_ >= 0)
        {
            texture = labelTexture_;
        }
        else if (stageCount_ > 1)
        {
            texture = stageTextures_[0];
            constantAlpha = true;
        }
        else if (stageTextures_[0] >= 0)
        {
            texture = SubstituteTexture(stageTextures_[0], context);
            constantAlpha = true;
        }
        else if (modelTexture_ >= 0)
        {
            texture = SubstituteTexture(modelTexture_, context);
        }
        else if (context && context->defaultBodyTexture != 0 && texturedFormat_)
        {
            texture = context->defaultBodyTexture;
            device->SetRenderState(gfx::RenderState::AmbientMaterialSource, gfx::material_source::Colour1);
        }

        if (texture >= 0)
        {
            UseTextureModulated(*device, cache.GetTexture(texture));
            if (constantAlpha && alpha >= 0)
            {
                device->SetTextureStageState(0, gfx::TextureStageState::AlphaArg2,
                                             gfx::texture_arg::Constant);
                device->SetTextureStageState(0, gfx::TextureStageState::Constant,
                                             std::uint32_t(alpha & 0xFF) << 24);
            }
        }
        else
        {
            // Without a texture the colours come from the vertices alone, so all three sources are
            // switched to them and the material is black.
            DisableColourStage(*device);
            device->SetRenderState(gfx::RenderState::AmbientMaterialSource, gfx::material_source::Colour1);
            device->SetRenderState(gfx::RenderState::DiffuseMaterialSource, gfx::material_source::Colour1);
            device->SetRenderState(gfx::RenderState::SpecularMaterialSource, gfx::material_source::Colour1);
            material.ambient = material.diffuse = material.specular = Black;
        }

        if (specular_ != 0)
        {
            material.power = 100;
            material.specular = White;
        }
        const bool scrolling = textureScroll_[0] != 0 || textureScroll_[1] != 0;
        if (scrolling)
        {
            AdvanceTextureScroll(ScrollStepSeconds);
            gfx::Matrix offset = gfx::Identity();
            // Texture coordinates of two values are moved by the third row of the matrix, not the
            // fourth as positions are.
            offset[2][0] = float(textureOffset_[0]);
            offset[2][1] = float(textureOffset_[1]);
            device->SetTransform(gfx::TransformKind::Texture0, offset);
            device->SetTextureStageState(0, gfx::TextureStageState::TextureTransformFlags,
                                         gfx::texture_transform::Count2);
        }
        // After the specular setting, as alpha and colour both set the power again and have the
        // last word.
        ApplyColourAndAlpha(material, alpha);
        device->SetMaterial(material);
        DrawBuffers(*device, true);
        if (scrolling)
        {
            // Back to identity, or the textures of the objects drawn next would be shifted too.
            device->SetTransform(gfx::TransformKind::Texture0, gfx::Identity());
        }
    }

    if (nextPart_)
    {
        // The height offset is already in the world transform the parts share, so it is not passed
        // on.
        nextPart_->Render(alpha, context, root, partFlag, 0.0f);
    }
    if (device && !chainedPart_ && relativeTransform_)
    {
        device->SetTransform(gfx::TransformKind::World, saved);
    }
    return 0;
}

// The height offset is for the animated parts of models, drawn here once
// models have them.
int xObject::RenderUntransformed(int alpha, VehicleRenderContext* context, xObject* root, bool partFlag,
                                 [[maybe_unused]] float heightOffset)
{
    if (released_)
    {
        return -1;
    }
    // A task still waiting for the worker keeps this part from drawing.
    HandOverTask();
    if (!root)
    {
        root = this;
    }
    gfx::Device* device = device_ ? device_->GetDevice() : nullptr;
    if (device && vertexCount_ != 0 && !HasTask())
    {
        device_->CountDrawnObject();
        SetFixedState(*device, 1);
        // Leaves the world transform as the caller set it. The vehicle's number and replacement
        // texture are not looked at here, only its default body texture.
        int texture = stageTextures_[0] >= 0 ? stageTextures_[0] : modelTexture_;
        if (texture < 0 && context && context->defaultBodyTexture != 0 && texturedFormat_)
        {
            texture = context->defaultBodyTexture;
        }
        gfx::Material material = UseTextureOrBlack(*device, texture);
        ApplyColourAndAlpha(material, alpha);
        device->SetMaterial(material);
        // Stage passes are switched off, so an object with several stages is drawn once with its
        // first texture.
        DrawBuffers(*device, false);
        if (textureScroll_[0] != 0 || textureScroll_[1] != 0)
        {
            device->SetTransform(gfx::TransformKind::Texture0, gfx::Identity());
        }
    }
    if (nextPart_)
    {
        nextPart_->RenderUntransformed(alpha, context, root, partFlag, 0.0f);
    }
    return 0;
}

// Draws a shape between two key frames, `factor` setting how far it has moved from the first to
// the second. Fewer than two frames or an index outside them gives -1 before any state is changed.
int xObject::RenderTween(int first, int second, float factor, int alpha)
{
    HandOverTask();
    const int count = GetTweenBufferCount();
    if (count < 2 || first < 0 || first >= count || second < 0 || second >= count)
    {
        return -1;
    }
    gfx::Device* device = device_ ? device_->GetDevice() : nullptr;
    if (!device)
    {
        return 0;
    }
    const gfx::Matrix saved = device->GetTransform(gfx::TransformKind::World);
    device_->CountDrawnObject();
    SetFixedState(*device, 16);
    device->SetRenderState(gfx::RenderState::BlendOp, gfx::blend::OpAdd);
    gfx::Material material =
        UseTextureOrBlack(*device, stageTextures_[0] >= 0 ? stageTextures_[0] : modelTexture_);
    ApplyColourAndAlpha(material, alpha);
    device->SetMaterial(material);
    if (!chainedPart_)
    {
        // Only the position is applied here; rotation and scale play no part.
        device->SetTransform(gfx::TransformKind::World,
                             gfx::Translation(float(position_[0]), float(position_[1]), float(position_[2])));
    }
    device->SetRenderState(gfx::RenderState::VertexBlend, gfx::vertex_blend::Tweening);
    // Render states are integers, so the float's bits are handed over unchanged.
    device->SetRenderState(gfx::RenderState::TweenFactor, gfx::FloatBits(factor));
    device->SetVertexDeclaration(declaration_.get());
    device->SetStreamSource(0, tweenBuffers_[first].get(), stride_);
    device->SetStreamSource(1, tweenBuffers_[second].get(), stride_);
    if (!HasTask())
    {
        device->DrawPrimitive(gfx::PrimitiveType(primitiveType_), 0, primitiveCount_);
    }
    // The second stream and the declaration are taken off again, because other objects are drawn
    // from a single stream.
    device->SetStreamSource(1, nullptr, 0);
    device->SetVertexDeclaration(nullptr);

    if (nextPart_)
    {
        nextPart_->RenderTween(first, second, factor, alpha);
    }
    device->SetTransform(gfx::TransformKind::World, saved);
    device->SetRenderState(gfx::RenderState::VertexBlend, gfx::vertex_blend::Disable);
    return 0;
}

// Finds the box round this part and those behind it, in the object's own coordinates. The result
// is kept, so after the vertices change it must be asked for with `force`.
int xObject::ComputeBoundingBox(bool force)
{
    if (!force && boxComputed_)
    {
        return 0;
    }
    if (!vertexBuffer_)
    {
        return -1;
    }
    // Read without a lock, which would mark the buffer for another upload.
    const std::uint8_t* data = vertexBuffer_->Data();
    gfx::Vector3 minimum{0, 0, 0};
    gfx::Vector3 maximum{0, 0, 0};
    // A stride under 12 bytes has no room for a position, so no vertex is read and the box stays a
    // point at the origin. The test also keeps a stride of zero out of the division.
    const std::size_t count =
        stride_ >= 12 ? std::min(std::size_t(std::max(0, vertexCount_)), vertexBuffer_->Size() / stride_) : 0;
    for (std::size_t v = 0; v < count; ++v)
    {
        gfx::Vector3 position;
        std::memcpy(&position, data + v * stride_, sizeof position);
        // The first vertex starts the box; starting from zero would pull the origin into every
        // box.
        minimum = v == 0 ? position : glm::min(minimum, position);
        maximum = v == 0 ? position : glm::max(maximum, position);
    }
    boxComputed_ = true;
    // The next part's box already takes in the parts behind it. A part without a main buffer gives
    // -1, which ends the reckoning there.
    if (nextPart_ && nextPart_->ComputeBoundingBox(force) == 0)
    {
        minimum = glm::min(minimum, nextPart_->boxMinimum_);
        maximum = glm::max(maximum, nextPart_->boxMaximum_);
    }
    boxMinimum_ = minimum;
    boxMaximum_ = maximum;
    boundingRadius_ = 0;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The bits of the number choose the side for x, y and z: corner 5 has the largest x, the
        // smallest y and the largest z. The radius is measured from the object's origin, not the
        // middle of the box: a farthest corner at (3, 4, 0) gives 5.
        boxCorners_[corner] = {corner & 1 ? maximum.x : minimum.x, corner & 2 ? maximum.y : minimum.y,
                               corner & 4 ? maximum.z : minimum.z};
        boundingRadius_ = std::max(boundingRadius_, double(glm::length(boxCorners_[corner])));
    }
    return 0;
}

// Spares reading the vertices again for an object of the same shape: with the box marked as
// computed, IsOnScreen goes straight to the corners. A source without a box changes nothing.
void xObject::CopyBoundingBox(const xObject& other)
{
    if (!other.boxComputed_)
    {
        return;
    }
    boxComputed_ = true;
    boxMinimum_ = other.boxMinimum_;
    boxMaximum_ = other.boxMaximum_;
    boxCorners_ = other.boxCorners_;
}

bool xObject::IsOnScreen()
{
    if (!boxComputed_ && vertexBuffer_)
    {
        ComputeBoundingBox(false);
    }
    const double distance =
        std::sqrt(position_[0] * position_[0] + position_[1] * position_[1] + position_[2] * position_[2]);
    // The origin of the device's coordinates lies within the object's radius, so it counts as seen
    // without projecting any corner.
    if (boundingRadius_ > distance)
    {
        return true;
    }
    if (!device_)
    {
        return false;
    }
    const gfx::Matrix placement =
        gfx::Multiply(PlacementMatrix(false),
                      gfx::Translation(float(position_[0]), float(position_[1]), float(position_[2])));
    gfx::Vector3 sum{0, 0, 0};
    double sx = 0;
    double sy = 0;
    double sz = 0;
    for (const gfx::Vector3& corner : boxCorners_)
    {
        // One corner on the screen is enough. If none is, the mean of the eight is tried, for an
        // object so near that its corners all lie outside the picture while its middle is in it.
        const gfx::Vector3 world = gfx::TransformCoord(corner, placement);
        if (device_->WorldToScreen(world.x, world.y, world.z, sx, sy, sz))
        {
            return true;
        }
        sum += world;
    }
    const gfx::Vector3 mean = sum / 8.0f;
    return device_->WorldToScreen(mean.x, mean.y, mean.z, sx, sy, sz);
}
