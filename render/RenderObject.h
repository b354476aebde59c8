#pragma once

#include "app/DrawnObject.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/Device.h"
#include "render/GeometryTask.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class xCachedModel;
class xDirectX;
struct VehicleRenderContext;

// The unit of drawing: one vertex buffer, optionally 16-bit indices and key
// frames for tweening, up to ten texture-cache indices, and its own
// placement, material colour, texture scrolling and bounding box. Objects
// made by xDirectX::NewObject sit in the device's list; the next part of an
// object (its chain) is owned by it and drawn after it with its transform.
//
// Buffers may be locked on the UI thread and filled by the view's worker
// until they are unlocked again on the UI thread; the device copies them to
// the graphics card when it next draws them.
class xObject : public DrawnObject
{
public:
    static constexpr int MaxStages = 10;

    explicit xObject(xDirectX* device);
    ~xObject() override;
    xObject(const xObject&) = delete;
    xObject& operator=(const xObject&) = delete;

    // --- structure ---
    xObject* AddChild();
    void InsertAfter(xObject* other);
    void Unlink();
    xObject* GetNextPart() const { return nextPart_; }
    xObject* GetListNext() const { return listNext_; }
    xObject* GetListPrevious() const { return listPrevious_; }
    bool IsChainedPart() const { return chainedPart_; }

    // --- buffers: 0, or -1 / the device's code ---
    int CreateVertexBuffer(int count, int stride, std::uint32_t format);
    int CreateTweenBuffers(int n, int count, int stride, std::uint32_t format);
    // Index -1 is the vertex buffer, 0 and above a key-frame buffer.
    int LockBuffer(void*& data, int index);
    int UnlockBuffer(int index);
    int CreateIndexBuffer(int count);
    // Nested locks lock once and hand out the same address.
    int LockIndexBuffer(std::uint16_t*& indices);
    int UnlockIndexBuffer();
    void ReleaseBuffers();
    void ReleaseTweenBuffers();
    // Lets go of the buffers of a part whose filling failed. Unlike a
    // release, which has the whole chain made anew, the part stays in its
    // chain drawing nothing, and the parts after it still draw.
    void DropBuffers();
    // Cuts this object and every object after it in the device's list loose
    // from the device, which is going away.
    void DetachAll();
    bool IsReleased() const { return released_; }
    // Whoever draws the object makes it anew at its next update.
    void MarkReleased() { released_ = true; }
    int GetTweenBufferCount() const { return static_cast<int>(tweenBuffers_.size()); }
    platform::gfx::VertexBuffer* GetVertexBuffer() const { return vertexBuffer_.get(); }
    platform::gfx::IndexBuffer* GetIndexBuffer() const { return indexBuffer_.get(); }

    // --- textures ---
    bool SetTexture(const std::string& path, const std::string& name, int stage);
    void SetTextureIndex(int index, int stage);
    int GetStageTexture(int stage) const { return stageTextures_[stage]; }
    int GetStageCount() const { return stageCount_; }
    // Takes over a reference the caller holds.
    void SetModelTexture(int index) { modelTexture_ = index; }
    int GetModelTexture() const { return modelTexture_; }
    std::string GetTextureName() const;
    void SetLabelTexture(int index);
    int GetLabelTexture() const { return labelTexture_; }
    void SetLabel(const std::string& text)
    {
        labelText_ = text;
        labelObject_ = true;
    }
    // The text alone: the object still draws with its own texture.
    void SetLabelText(const std::string& text) { labelText_ = text; }
    bool IsLabelObject() const { return labelObject_; }
    const std::string& GetLabelText() const { return labelText_; }
    std::string CollectLabelTexts() const;
    void SetNumberSubstitution(bool on) { numberSubstitution_ = on; }
    bool HasNumberSubstitution() const { return numberSubstitution_; }

    // --- placement and appearance ---
    xObject* SetPosition(double x, double y, double z);
    xObject* SetRotation(double ax, double ay, double az);
    double GetRotation(int axis) const { return rotation_[axis]; }
    void SetExtraRotation(double angle) { extraRotation_ = angle; }
    void SetScale(double scale) { scale_ = scale; }
    void SetRelativeTransform(bool on) { relativeTransform_ = on; }
    void SetColour(std::uint32_t argb) { colour_ = argb; }
    void ClearColour() { colour_ = 0; }
    void SetSpecular(int on) { specular_ = on; }
    void SetFVF(std::uint32_t format);
    std::uint32_t GetFVF() const { return format_; }
    bool HasTexturedFormat() const { return texturedFormat_; }
    void SetVertexCount(int n) { vertexCount_ = n; }
    int GetVertexCount() const { return vertexCount_; }
    void SetIndexCount(int n) { indexCount_ = n; }
    int GetIndexCount() const { return indexCount_; }
    xObject* SetPrimitiveType(int type);
    int GetPrimitiveType() const { return primitiveType_; }
    xObject* SetPrimitiveCount(int n);
    int GetPrimitiveCount() const { return primitiveCount_; }
    void SetTextureScroll(double du, double dv);
    void AdvanceTextureScroll(double seconds);
    double GetTextureOffsetU() const { return textureOffset_[0]; }
    double GetTextureOffsetV() const { return textureOffset_[1]; }
    xDirectX& GetDirectX() const { return *device_; }
    // The model whose part records move sub-objects inside this object's
    // transform: its head object's records (-1) or sub-object n's.
    void SetAnimatedParts(const xCachedModel* model, int section)
    {
        partsModel_ = model;
        partsSection_ = section;
    }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const { return name_; }

    // --- geometry tasks ---
    // Attaches a task whose buffers are locked; the worker runs it.
    void QueueTask(std::unique_ptr<GeometryTask> task);
    // The task while it waits for the worker, else null.
    GeometryTask* GetTask() const;
    bool HasTask() const { return taskState_.load(std::memory_order_acquire) != TaskState::None; }
    bool HasTaskInChain() const;
    // No part of the chain waits for the worker: a finished task is handed
    // over when its part is drawn, so the chain draws whole.
    bool IsChainBuilt() const;
    // Worker thread: runs a waiting task and marks it finished; true when
    // there was one.
    bool DoThreadTask();
    // UI thread: a finished task's buffers are unlocked, its results taken
    // and the record freed; a task still waiting stays.
    void HandOverTask();
    // UI thread, before the object and its chain go: every task, finished or
    // not, is taken from the worker and its buffers unlocked.
    void HandOverChainTasks();
    // Worker thread, holding the device's list mutex.
    void SetBusy() { busy_ = true; }
    void ClearBusy() { busy_ = false; }

    // --- drawing ---
    // Alpha -1 is opaque, 0..100 a percentage. 0 when drawn, -1 released.
    int Render(int alpha, VehicleRenderContext* context, xObject* root, bool partFlag, float heightOffset);
    int RenderUntransformed(int alpha, VehicleRenderContext* context, xObject* root, bool partFlag,
                            float heightOffset);
    int RenderTween(int first, int second, float factor, int alpha);
    bool IsOnScreen();
    int ComputeBoundingBox(bool force);
    void CopyBoundingBox(const xObject& other);
    bool HasBoundingBox() const { return boxComputed_; }
    const platform::gfx::Vector3& GetBoxMinimum() const { return boxMinimum_; }
    const platform::gfx::Vector3& GetBoxMaximum() const { return boxMaximum_; }
    const std::array<platform::gfx::Vector3, 8>& GetBoxCorners() const { return boxCorners_; }
    double GetBoundingRadius() const { return boundingRadius_; }

private:
    platform::gfx::VertexBuffer* BufferAt(int index) const;
    // Waits until the worker lets go of the object and takes its task away
    // from it, so that the worker never sees the task again.
    std::unique_ptr<GeometryTask> TakeTask();
    void UnlockTaskBuffers(const GeometryTask& task);
    // Unlocks and frees a task, finished or not.
    void DropTask();
    void UnlinkLocked();
    void ApplyTaskResult(const GeometryTask& task);
    void RemoveFromList();
    void Detach();
    void StoreStageTexture(int stage, int index);
    void ReleaseTextureReferences();
    platform::gfx::Matrix PlacementMatrix(bool withScale) const;
    void SetFixedState(platform::gfx::Device& device, std::uint32_t alphaReference) const;
    int SubstituteTexture(int texture, VehicleRenderContext* context) const;
    // The start material with the texture in stage 0, or with no texture
    // and black where the vertex colours show.
    platform::gfx::Material UseTextureOrBlack(platform::gfx::Device& device, int texture) const;
    void ApplyColourAndAlpha(platform::gfx::Material& material, int alpha) const;
    void DrawStagePasses(platform::gfx::Device& device);
    void DrawBuffers(platform::gfx::Device& device, bool allowStagePasses);

    int indexLocks_ = 0;
    int stageCount_ = 0;
    std::array<int, MaxStages> stageTextures_;
    std::string name_;
    xDirectX* device_;
    xObject* nextPart_ = nullptr;
    xObject* listNext_ = nullptr;
    xObject* listPrevious_ = nullptr;
    std::string labelText_;
    // Guarded by the device's list mutex.
    bool busy_ = false;
    enum class TaskState : int
    {
        None,
        Pending,
        Finished,
    };
    // Published with release after the task or its buffers are written.
    std::atomic<TaskState> taskState_{TaskState::None};
    std::unique_ptr<GeometryTask> task_;
    bool numberSubstitution_ = false;
    const xCachedModel* partsModel_ = nullptr;
    int partsSection_ = -1;
    double position_[3] = {0, 0, 0};
    double rotation_[3] = {0, 0, 0};
    double extraRotation_ = 0;
    double boundingRadius_ = 0;
    double scale_ = 1.0;
    bool chainedPart_ = false;
    bool relativeTransform_ = false;
    bool released_ = false;
    bool boxComputed_ = false;
    std::array<platform::gfx::Vector3, 8> boxCorners_{};
    platform::gfx::Vector3 boxMinimum_{0, 0, 0};
    platform::gfx::Vector3 boxMaximum_{0, 0, 0};
    std::uint32_t format_ = 0x112;
    int stride_ = 0;
    int vertexCount_ = 0;
    int primitiveCount_ = 0;
    int indexCount_ = 0;
    std::uint32_t colour_ = 0;
    int labelTexture_ = -1;
    int specular_ = 0;
    double textureOffset_[2] = {0, 0};
    double textureScroll_[2] = {0, 0};
    bool texturedFormat_ = false;
    bool labelObject_ = false;
    std::unique_ptr<platform::gfx::VertexBuffer> vertexBuffer_;
    int modelTexture_ = -1;
    int primitiveType_ = 0;
    std::unique_ptr<platform::gfx::IndexBuffer> indexBuffer_;
    std::uint16_t* lockedIndices_ = nullptr;
    std::vector<std::unique_ptr<platform::gfx::VertexBuffer>> tweenBuffers_;
    std::unique_ptr<platform::gfx::VertexDeclaration> declaration_;
};
