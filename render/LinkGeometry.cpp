/*
 * Turns a link into chains of render objects: buffers are created and locked here, and the queued
 * geometry tasks carry the pointers and measurements for filling them. BuildLinkGeometry drives
 * the work, settling track type, junction state and texture before it runs the passes for strips,
 * flowing strips, sleepers, masts and wires, and scenery in that order. Each pass takes the object
 * it may fill and returns the one the next pass goes on with, so a single chain grows from one
 * head. Rails of a link with a junction end go to a second chain with four key frames instead,
 * unless tweening is disabled.
 */
#include "render/LinkGeometry.h"

#include "common/ProgramFolder.h"
#include "common/ProgramLog.h"
#include "common/TextureRegistry.h"
#include "library/LibraryPaths.h"
#include "library/ModelPart.h"
#include "library/OHLEList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/core/TruncatedInt.h"
#include "render/Device.h"
#include "render/GeometryTask.h"
#include "render/RenderObject.h"
#include "terrain/SceneryItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

// The two vertex layouts the template copies accept; LockTemplateVertices refuses a model in any
// other. Both are allocated with the same Stride, so a buffer's size depends on its vertex count
// alone.
constexpr std::uint32_t TexturedFormat = 0x112;
constexpr std::uint32_t ColourFormat = 0xD2;
constexpr int Stride = 32;
constexpr int TriangleList = 4;
// Read with two different fallbacks: CatenaryAt takes 10 for a type without this parameter, so
// that it doesn't lower the minimum, while BuildWires takes 1 for the link's own type.
constexpr std::uint8_t SupportWireKey = 170;
constexpr std::uint8_t StaggerKey = 173;
constexpr std::int32_t NoOhleTypeId = 1;
constexpr float DefaultCatenaryLimit = 10.0f;
// Two ends with two point settings each give four combinations, and each frame has a buffer of its
// own to lock and fill.
constexpr int KeyFrames = 4;

// What the passes of one build share. The texture reference behind textureIndex belongs to
// BuildLinkGeometry, which releases it after the last pass; a pass only sets it on its objects.
struct PassContext
{
    cLink& link;
    const LinkBuildSettings& settings;
    cTrackType& trackType;
    // -1 without a texture.
    int textureIndex = -1;
    // Length of link that one texture repeat covers, already fitted to the link when the first
    // pass runs.
    float repeat = 1.0f;
};

// Starts a task with the link's curve, headings, cant and junction flags copied in. The flags come
// from the render state, so UpdateJunctionState has to run before the first task is made.
std::unique_ptr<GeometryTask> NewTask(const cLink& link, GeometryKind kind)
{
    auto task = std::make_unique<GeometryTask>();
    task->kind = kind;
    DescribeLinkForTask(link, *task);
    return task;
}

// Picks the cross-section parts that one strip pass extrudes. Flow parts go to a pass of their own
// because their task has another kind. The rule for rails mirrors the condition under which
// BuildLinkGeometry calls BuildJunction: change one without the other and rails are drawn twice or
// not at all.
std::vector<StripPart> SelectParts(const cTrackType& type, bool flowing, bool junctionEnd, bool disableTween)
{
    std::vector<StripPart> parts;
    for (const cModelPart* part = type.GetFirstPart(); part; part = part->next)
    {
        bool taken = false;
        if (flowing)
        {
            taken = part->kind == cModelPart::Flow;
        }
        else if (disableTween)
        {
            // Without key frames there is no junction chain to draw the
            // rails. Included models are repeated, never extruded.
            taken = part->kind != cModelPart::Component;
        }
        else
        {
            // Rails are left out as soon as either end is a junction, since BuildJunction then
            // draws them over the whole length of the link.
            taken = part->kind == cModelPart::Fill || part->kind == cModelPart::Conductor ||
                    part->kind == cModelPart::Sleeper || (part->kind == cModelPart::Rail && !junctionEnd);
        }
        if (taken)
        {
            parts.push_back(StripPartOf(*part));
        }
    }
    return parts;
}

// Extrudes the parts along the link on the object, with the texture in
// stage 0 when there is one. The track's own strips note its junction ends.
xObject* QueueStrips(PassContext& context, xObject* current, std::vector<StripPart> parts, GeometryKind kind,
                     int textureIndex, float repeat, bool ofTrackType)
{
    const LinkRenderState& state = context.link.GetRenderState();
    const int segments = context.link.GetSegmentCount();
    const int perSegment = static_cast<int>(parts.size());
    // Each part takes four vertices and six indices, two triangles, per segment: 3 parts on 10
    // segments make 120 vertices and 180 indices. No parts or no segments give zero, and the pass
    // then moves on without a buffer.
    const int vertices = perSegment * 4 * segments;
    const int indices = perSegment * 6 * segments;
    if (vertices <= 0)
    {
        return current->AddChild();
    }
    void* data = nullptr;
    std::uint16_t* indexData = nullptr;
    // A failure here costs only these strips: the caller still gets a fresh child to go on with,
    // and no task has been made yet.
    if (current->CreateVertexBuffer(vertices, Stride, TexturedFormat) != 0 ||
        current->LockBuffer(data, -1) != 0)
    {
        return current->AddChild();
    }
    if (textureIndex >= 0)
    {
        current->SetTextureIndex(textureIndex, 0);
    }
    auto task = NewTask(context.link, kind);
    task->count = vertices;
    task->secondCount = segments;
    task->capacity = perSegment;
    task->indexCapacity = indices;
    task->outputs[0] = static_cast<std::uint8_t*>(data);
    task->value1 = repeat;
    if (ofTrackType)
    {
        // The order is crossed on purpose of the task's layout: flag1 carries the junction at the
        // end node and flag2 the one at the start node, as in BuildJunction. Scenery strips leave
        // both at their defaults.
        task->flag1 = state.junction[1];
        task->flag2 = state.junction[0];
    }
    task->parts = std::move(parts);
    // The vertex buffer is locked by now, so it has to be unlocked before giving up. The task dies
    // unqueued with its pointer, and nothing writes to the buffer afterwards.
    if (current->CreateIndexBuffer(indices) != 0 || current->LockIndexBuffer(indexData) != 0)
    {
        current->UnlockBuffer(-1);
        return current->AddChild();
    }
    task->outputIndices = indexData;
    current->QueueTask(std::move(task));
    return current->AddChild();
}

// The extruded cross-section (or the flowing water) of the track type.
xObject* BuildStrips(PassContext& context, xObject* current, bool flowing)
{
    if (!current)
    {
        platform::ShowMessage("Null PXOB");
        return nullptr;
    }
    const LinkRenderState& state = context.link.GetRenderState();
    const bool junctionEnd = state.junction[0] || state.junction[1];
    return QueueStrips(context, current,
                       SelectParts(context.trackType, flowing, junctionEnd, context.settings.disableTween),
                       flowing ? GeometryKind::FlowStrips : GeometryKind::TrackStrips, context.textureIndex,
                       context.repeat, true);
}

// Repeats the sleeper model of the track type along the link in one buffer. When there is nothing
// to place, the object comes back untouched, so the next pass fills it instead of leaving a gap in
// the chain.
xObject* BuildSleepers(PassContext& context, xObject* current)
{
    cTrackType& type = context.trackType;
    cLibraryEntry* model =
        context.settings.findSceneryModel ? type.GetSleeperModel(context.settings.findSceneryModel) : nullptr;
    xObject* object = model && context.settings.modelObject ? context.settings.modelObject(*model) : nullptr;
    if (!object || type.GetSleeperSpacing() <= 0)
    {
        return current;
    }
    const int v = object->GetVertexCount();
    // Rounded to the nearest whole number of sleepers: 50 m at a spacing of 0.7 m is 71.4 and
    // gives 71. The spacing was checked above, so the division never sees zero.
    const int n = static_cast<int>(context.link.GetLength() / type.GetSleeperSpacing() + 0.5f);
    // The task is given no indices and its vertices are drawn as a triangle list, so a model of
    // another format or primitive type can't be copied and is refused with a beep.
    if (object->GetFVF() != TexturedFormat || object->GetPrimitiveType() != TriangleList)
    {
        platform::CurrentHost().Beep();
        return current;
    }
    // Worked out in 64 bits so that a long link with a detailed model can't overflow before the
    // limit is tested. The buffer has room for two copies more than the n that are asked for.
    const long long bytes = (static_cast<long long>(n) + 2) * v * Stride;
    if (n <= 0 || bytes >= context.settings.device->GetCaps().maxVertexIndex)
    {
        return current;
    }
    if (context.textureIndex >= 0)
    {
        current->SetTextureIndex(context.textureIndex, 0);
    }
    if (current->CreateVertexBuffer((n + 2) * v, Stride, TexturedFormat) != 0)
    {
        if (LoggingEnabled())
        {
            LogTraceMessage("cLink::BuildVBSleepers", __LINE__, "BuildVBSleepers: Create VB failed");
            char line[96];
            std::snprintf(line, sizeof line, "Len %lf size %ld", double(context.link.GetLength()),
                          long((n + 2) * v));
            LogTraceMessage("cLink::BuildVBSleepers", __LINE__, line);
        }
        return current->AddChild();
    }
    void* own = nullptr;
    void* source = nullptr;
    const bool ownLocked = current->LockBuffer(own, -1) == 0;
    const bool sourceLocked = object->LockBuffer(source, -1) == 0;
    // Both buffers are unlocked whichever lock failed, and the half-prepared one is dropped so
    // that the object doesn't stay in the chain with unfilled vertices.
    if (!ownLocked || !sourceLocked)
    {
        current->UnlockBuffer(-1);
        object->UnlockBuffer(-1);
        current->DropBuffers();
        return current->AddChild();
    }
    auto task = NewTask(context.link, GeometryKind::Sleepers);
    task->count = n;
    task->secondCount = v;
    task->capacity = n * v;
    // The task holds raw pointers into both locked buffers, the one to fill and the model to copy
    // from. Neither may be unlocked here once the task is queued.
    task->outputs[0] = static_cast<std::uint8_t*>(own);
    task->outputs[1] = static_cast<std::uint8_t*>(source);
    task->templateObject = object;
    task->templateFormat = object->GetFVF();
    task->templatePrimitiveType = object->GetPrimitiveType();
    current->QueueTask(std::move(task));
    current->SetPrimitiveType(TriangleList);
    return current->AddChild();
}

// Locks the object's vertex buffer and the template's into the task by the
// template's vertex format. False when the task has to be dropped.
bool LockTemplateVertices(xObject* current, xObject* templateObject, int vertices, GeometryTask& task,
                          const char* box, const char* logText)
{
    // The new buffer takes over the template's format, because the copies keep its vertex layout.
    // The format also decides which pair of task pointers is set: the textured pair in outputs, or
    // the colour pair.
    const std::uint32_t format = templateObject->GetFVF();
    if (format != TexturedFormat && format != ColourFormat)
    {
        platform::CurrentHost().Beep();
        platform::ShowMessage(box);
        LogDiagnostic(logText);
        return false;
    }
    void* own = nullptr;
    void* source = nullptr;
    // The calls run in this order and stop at the first failure. Both objects are then unlocked,
    // so the caller has no lock to undo after a false.
    if (current->CreateVertexBuffer(vertices, Stride, format) != 0 || current->LockBuffer(own, -1) != 0 ||
        templateObject->LockBuffer(source, -1) != 0)
    {
        current->UnlockBuffer(-1);
        templateObject->UnlockBuffer(-1);
        return false;
    }
    if (format == TexturedFormat)
    {
        task.outputs[0] = static_cast<std::uint8_t*>(own);
        task.outputs[1] = static_cast<std::uint8_t*>(source);
    }
    else
    {
        task.colourOutput = static_cast<std::uint8_t*>(own);
        task.colourTemplate = static_cast<const std::uint8_t*>(source);
    }
    task.templateObject = templateObject;
    task.templateFormat = format;
    task.templatePrimitiveType = templateObject->GetPrimitiveType();
    return true;
}

// False when a lock failed; every lock the task held is undone then.
bool LockTemplateIndices(xObject* current, xObject* templateObject, int indices, GeometryTask& task)
{
    // A template without indices is no failure: the task keeps its index fields at their defaults
    // and can be queued with the vertices alone.
    const int perInstance = templateObject->GetIndexCount();
    if (perInstance <= 0)
    {
        return true;
    }
    std::uint16_t* own = nullptr;
    std::uint16_t* source = nullptr;
    // The template's indices are locked only once the new index buffer is, so on failure there is
    // at most one index lock to undo. The two vertex locks released below were taken by
    // LockTemplateVertices, which therefore has to succeed first.
    const bool ownLocked = current->CreateIndexBuffer(indices) == 0 && current->LockIndexBuffer(own) == 0;
    const bool sourceLocked = ownLocked && templateObject->LockIndexBuffer(source) == 0;
    if (!sourceLocked)
    {
        if (ownLocked)
        {
            current->UnlockIndexBuffer();
        }
        current->UnlockBuffer(-1);
        templateObject->UnlockBuffer(-1);
        return false;
    }
    task.indexCapacity = indices;
    task.templateIndices = source;
    task.outputIndices = own;
    task.templateIndexCount = perInstance;
    return true;
}

// Null both for the id that stands for no type and for an id the list doesn't know; callers treat
// the two alike and build nothing.
cOHLEType* OhleTypeOf(const cLink& link)
{
    return link.GetOhleTypeId() == NoOhleTypeId ? nullptr : OhleTypeList.FindById(link.GetOhleTypeId());
}

// Copies every part of the mast model, then every part of the arm model, each into an object of
// its own because each part has its own texture. A part with an unusable format or a failed vertex
// lock is passed over; a failed index lock ends the whole method, arms included.
xObject* BuildMastsAndArms(PassContext& context, xObject* current, cOHLEType& ohle, int posts)
{
    xObject* masts = context.settings.modelObject ? context.settings.modelObject(ohle) : nullptr;
    for (xObject* part = masts; part && posts != 0; part = part->GetNextPart())
    {
        const int v = part->GetVertexCount();
        // An empty mast part is skipped and the rest still drawn, unlike in the loop over the arms
        // below, which ends at the first empty part.
        if (v == 0)
        {
            continue;
        }
        current->SetTexture("", part->GetTextureName(), 0);
        auto task = NewTask(context.link, GeometryKind::OhleMasts);
        task->count = posts;
        task->secondCount = v;
        task->capacity = (posts + 2) * v;
        // Room for two masts beyond the count: 3 posts of a 40-vertex part get 200 vertices. The
        // task's capacity is the same product, and the two have to stay equal so that filling
        // keeps within the buffer.
        if (!LockTemplateVertices(current, part, (posts + 2) * v, *task, "3 __FILE__ __LINE__",
                                  "BuildVB::Default"))
        {
            current = current->AddChild();
            continue;
        }
        if (!LockTemplateIndices(current, part, (posts + 2) * part->GetIndexCount(), *task))
        {
            return current;
        }
        current->QueueTask(std::move(task));
        current = current->AddChild();
    }

    bool reversed = false;
    // Also sets `reversed`, which selects the task kind for the arms, so it has to be called
    // before the loop.
    cOHLEType* armType = ohle.FindWireComponent(reversed);
    xObject* arms =
        armType && context.settings.modelObject ? context.settings.modelObject(*armType) : nullptr;
    for (xObject* part = arms; part && part->GetVertexCount() != 0; part = part->GetNextPart())
    {
        const int v = part->GetVertexCount();
        current->SetTexture("", part->GetTextureName(), 0);
        auto task = NewTask(context.link, reversed ? GeometryKind::OhleArmsReversed : GeometryKind::OhleArms);
        task->count = posts;
        task->secondCount = v;
        task->capacity = posts * v + 1;
        if (!LockTemplateVertices(current, part, posts * v + 1, *task, "4 __FILE__ __LINE__",
                                  "BuildVB::Default.2"))
        {
            // The buffer may already exist when the lock fails, so it is dropped before the chain
            // moves on.
            current->DropBuffers();
            current = current->AddChild();
            continue;
        }
        if (!LockTemplateIndices(current, part, (posts + 1) * part->GetIndexCount(), *task))
        {
            return current;
        }
        current->QueueTask(std::move(task));
        current = current->AddChild();
    }
    return current;
}

// The lowest catenary height of the wired links at a node, 10 at most.
float CatenaryAt(const cNode& node)
{
    float height = DefaultCatenaryLimit;
    for (int end = 0; end < 2; ++end)
    {
        // Looks at both sides of the node, four slots each. Wired links of 5.5 and 4.8 give 4.8;
        // empty slots and links without wires don't count.
        for (int slot = 0; slot < 4; ++slot)
        {
            const cLink* other = node.GetLink(end, slot);
            const cOHLEType* type = other && other->HasOhle() ? OhleTypeOf(*other) : nullptr;
            if (type)
            {
                height = std::min(height, type->GetParam(SupportWireKey, DefaultCatenaryLimit));
            }
        }
    }
    return height;
}

// Queues the wires in one untextured colour buffer. The vertex count comes from MeasureOhle, and
// the task gets the same spans and subdivisions that count was made from; a different pair would
// no longer match the buffer.
xObject* BuildWires(PassContext& context, xObject* current, const cOHLEType& ohle, const OhleLayout& layout)
{
    if (current->CreateVertexBuffer(layout.wireVertices, Stride, ColourFormat) != 0)
    {
        return current->AddChild();
    }
    auto task = NewTask(context.link, GeometryKind::Wires);
    task->count = layout.subSegments;
    task->secondCount = layout.spans;
    task->capacity = layout.wireVertices;
    task->value1 = ohle.GetParam(StaggerKey, 0.25f);
    task->value2 = ohle.GetParam(SupportWireKey, 1.0f);
    // Taken from the node rather than from this link's type, so that links meeting at a node get
    // the same height there and their wires join.
    task->value3 = CatenaryAt(*context.link.GetStartNode());
    task->value4 = CatenaryAt(*context.link.GetEndNode());
    void* data = nullptr;
    if (current->LockBuffer(data, -1) != 0)
    {
        current->UnlockBuffer(-1);
        return current->AddChild();
    }
    task->colourOutput = static_cast<std::uint8_t*>(data);
    current->QueueTask(std::move(task));
    return current->AddChild();
}

bool IsCopyableFormat(std::uint32_t format)
{
    return format == TexturedFormat || format == ColourFormat;
}

// Moves on to a child only when the object already has vertices. An empty one is reused, which
// lets a pass that placed nothing leave no empty object behind.
xObject* ContinueWhenFilled(xObject* current)
{
    return current->GetVertexCount() > 0 ? current->AddChild() : current;
}

// A model repeated along the link: an include stands its x across the track
// and its z above it, a copy every y metres. Without a texture of the
// placing model's own the copies wear the included model's. False when a
// lock failed, which ends the scenery pass.
bool BuildLinearInclude(PassContext& context, xObject*& current, const cModelPart& include, int textureIndex)
{
    const float spacing = include.Corner(0)[1];
    const LinkBuildSettings& settings = context.settings;
    // A spacing of nothing would ask for endless copies: such an include is
    // placed nowhere.
    cLibraryEntry* model =
        spacing > 0 && settings.findSceneryModel ? settings.findSceneryModel(include.name) : nullptr;
    xObject* object = model && settings.modelObject ? settings.modelObject(*model) : nullptr;
    if (!object || object->GetVertexCount() <= 0)
    {
        return true;
    }
    const int v = object->GetVertexCount();
    // Counted as a double because a tiny spacing gives more copies than an int holds; the
    // conversion below waits until the limit is checked. 100 m at 30 m is 3.3 and gives 3.
    const double copies = std::floor(context.link.GetLength() / spacing + 0.5);
    // A model file's spacing may ask for more copies than the device can
    // index; such an include is left out.
    if ((copies + 2) * v > double(settings.device->GetCaps().maxVertexIndex) + 1)
    {
        return true;
    }
    const int n = static_cast<int>(copies);
    current = ContinueWhenFilled(current);
    if (textureIndex >= 0)
    {
        current->SetTextureIndex(textureIndex, 0);
    }
    else
    {
        current->SetTexture("", object->GetTextureName(), 0);
    }
    auto task = NewTask(context.link, GeometryKind::LinearInclude);
    task->count = n;
    task->secondCount = v;
    // One copy more than the rounded count, for both ends of the link: with n of 3, four copies
    // are drawn from a buffer that has room for five.
    task->capacity = (n + 1) * v;
    task->value1 = include.Corner(0)[0];
    task->value2 = include.Corner(0)[2];
    if (!LockTemplateVertices(current, object, (n + 2) * v, *task, "3 __FILE__ __LINE__", "BuildVB::Default"))
    {
        // Tells the two reasons for failure apart. A model in an unusable format is merely left
        // out and the pass goes on; with a usable format it was a buffer or lock that failed, and
        // the pass ends.
        return !IsCopyableFormat(object->GetFVF());
    }
    if (!LockTemplateIndices(current, object, (n + 2) * object->GetIndexCount(), *task))
    {
        return false;
    }
    current->QueueTask(std::move(task));
    current->SetPrimitiveCount((n + 1) * v / 3);
    current->SetPrimitiveType(TriangleList);
    current = ContinueWhenFilled(current);
    return true;
}

// The models repeated along the track type, then the scenery placed on the
// link: each item's model extrudes its fills along the link and repeats its
// includes.
xObject* BuildScenery(PassContext& context, xObject* current)
{
    for (const cModelPart* part = context.trackType.GetFirstPart(); part; part = part->next)
    {
        // The track type's own includes get no texture index, so they wear the texture of the
        // included model.
        if (part->kind == cModelPart::Component && !BuildLinearInclude(context, current, *part, -1))
        {
            return current;
        }
    }
    // Starts as the track's fitted length and carries over from item to item; an item that names a
    // length replaces it with that value as given, without fitting it to this link.
    float repeat = context.repeat;
    for (const cSceneryItem* item = context.link.GetFirstScenery(); item; item = item->GetNext())
    {
        cLibraryEntry* model =
            context.settings.sceneryItemModel ? context.settings.sceneryItemModel(*item) : nullptr;
        if (!model)
        {
            continue;
        }
        // The skin and the parts are read just below, so the model has to be loaded before them.
        if (!model->IsLoaded())
        {
            model->LoadModelFile(true);
        }
        int textureIndex = -1;
        // The sign of the stored id is dropped and zero means no texture. The item's fills and
        // includes then share the one texture loaded here.
        const auto textureId = static_cast<std::uint16_t>(std::abs(model->skinTexture));
        if (textureId != 0)
        {
            const TrackTexture texture = SplitTrackTexture(TheTextureRegistry().GetName(textureId));
            // A length of its own holds for the items after this one too.
            repeat = texture.repeatGiven ? texture.repeat : repeat;
            textureIndex = context.settings.device->GetTextureCache().Load(
                ResolveTexturePath(DiskFolderOf(model->GetPath()), texture.name), texture.name);
        }
        std::vector<StripPart> fills;
        for (const cModelPart* part = model->GetFirstPart(); part; part = part->next)
        {
            if (part->kind == cModelPart::Fill)
            {
                fills.push_back(StripPartOf(*part));
            }
        }
        if (!fills.empty())
        {
            // Fills of one item go into a single object. The chain first steps past an object that
            // is already filled, or the new buffer would replace its contents.
            current = QueueStrips(context, ContinueWhenFilled(current), std::move(fills),
                                  GeometryKind::TrackStrips, textureIndex, repeat, false);
        }
        bool passGoesOn = true;
        for (const cModelPart* part = model->GetFirstPart(); part && passGoesOn; part = part->next)
        {
            if (part->kind == cModelPart::Component)
            {
                passGoesOn = BuildLinearInclude(context, current, *part, textureIndex);
            }
        }
        if (textureIndex >= 0)
        {
            // Comes before the early return below, so that the reference from Load is given back
            // even when a failed lock ends the pass.
            context.settings.device->GetTextureCache().Release(textureIndex);
        }
        if (!passGoesOn)
        {
            return current;
        }
    }
    return ContinueWhenFilled(current);
}

// The rails in four key frames, one per combination of the two ends' points.
xObject* BuildJunction(PassContext& context)
{
    // Stays null when the track type has no rail, and the link then has no junction chain.
    // Otherwise the first rail's object heads the chain and the others are its children.
    xObject* head = nullptr;
    const int segments = context.link.GetSegmentCount();
    // Two vertices per segment and six more: 10 segments need 26, the same in each frame, since
    // the frames are blended vertex by vertex.
    const int vertices = 2 * segments + 6;
    const LinkRenderState& state = context.link.GetRenderState();
    for (const cModelPart* part = context.trackType.GetFirstPart(); part; part = part->next)
    {
        if (part->kind != cModelPart::Rail)
        {
            continue;
        }
        xObject* object = head ? head->AddChild() : context.settings.device->NewObject();
        head = head ? head : object;
        if (context.textureIndex >= 0)
        {
            object->SetTextureIndex(context.textureIndex, 0);
        }
        void* frames[KeyFrames] = {};
        bool locked = object->CreateTweenBuffers(KeyFrames, vertices, Stride, TexturedFormat) == 0;
        for (int frame = 0; locked && frame < KeyFrames; ++frame)
        {
            // Key frames are locked by number, where a plain vertex buffer is locked with -1. All
            // four locks must be held, as one task fills every frame.
            locked = object->LockBuffer(frames[frame], frame) == 0;
        }
        // A rail that fails gives up its buffers and the next rail is still tried. Its object
        // stays in the chain without geometry, because the others may hang from it.
        if (!locked)
        {
            for (int frame = 0; frame < KeyFrames; ++frame)
            {
                object->UnlockBuffer(frame);
            }
            object->ReleaseTweenBuffers();
            continue;
        }
        auto task = NewTask(context.link, GeometryKind::SwitchBlades);
        task->parts.push_back(StripPartOf(*part));
        task->count = segments;
        task->capacity = vertices;
        task->value1 = context.trackType.GetGauge();
        task->value2 = context.repeat;
        for (int frame = 0; frame < KeyFrames; ++frame)
        {
            task->outputs[frame] = static_cast<std::uint8_t*>(frames[frame]);
        }
        task->flag1 = state.junction[1];
        task->flag2 = state.junction[0];
        object->QueueTask(std::move(task));
    }
    return head;
}

} // namespace

// Counts masts, wire spans and pieces per span, and sizes the wire buffer from them. For 100 m at
// 45 m: 2.2 spacings give 3 posts and 2 spans of 50 m, each in 5 pieces of about 10 m; 2 + 6 * 5 +
// 1 = 33 then makes 66 vertices.
OhleLayout MeasureOhle(float length, float postSpacing)
{
    OhleLayout layout;
    // A spacing of nothing would put the masts infinitely close: one span
    // then covers the link.
    const double spacing = postSpacing > 0 ? postSpacing : std::max(std::fabs(length), 1.0f);
    layout.posts = platform::TruncatedInt(length / spacing + 0.5) + 1;
    // At least one span and one piece, because the span count is a divisor on the next line and a
    // short link still needs its wire.
    layout.spans = std::max(1, platform::TruncatedInt(std::fabs(length) / spacing + 0.5));
    const double spanLength = length / layout.spans;
    layout.subSegments = std::max(1, platform::TruncatedInt(spanLength / 10 + 0.5));
    const int wire = layout.spans + (2 * layout.spans + 2) * layout.subSegments + 1;
    layout.wireVertices = 2 * wire;
    return layout;
}

// Splits a registered name into a repeat length and a file name: "5/Ballast.bmp" gives 5 and
// "ballast.bmp". A name without a slash, or with one in first place, is kept whole and repeatGiven
// stays unset.
TrackTexture SplitTrackTexture(const std::string& registeredName)
{
    TrackTexture texture;
    texture.name = platform::ToLower(registeredName);
    const std::size_t slash = texture.name.find('/');
    if (slash != std::string::npos && slash > 0)
    {
        const auto repeat = static_cast<float>(std::atof(texture.name.substr(0, slash).c_str()));
        // A folder before the name ("textures/ballast.bmp") reads as a
        // repeat of nothing, which would squeeze the texture without end:
        // it keeps the default length, as does a length of no number.
        if (repeat != 0.0f && std::isfinite(repeat))
            texture.repeat = repeat;
        // Set for any prefix, even one that isn't a usable number, so BuildScenery then takes the
        // default length instead of the one carried over from the item before.
        texture.repeatGiven = true;
        texture.name = texture.name.substr(slash + 1);
    }
    return texture;
}

// Stretches or shrinks the repeat so that a whole number of them covers the link and the texture
// ends on a full repeat: 103 m with a repeat of 10 m fits 10 times, which makes 10.3 m.
float FitRepeatLength(float length, float repeat)
{
    // Counted as a float: a repeat far shorter than the link fits more
    // times than an int holds.
    const float repeats = std::trunc(length / repeat + 0.5f);
    return length / repeats;
}

// Reduces a part to its cross-section: corners 0 and 1 give the two edges by x and z, and their y
// is left aside. Corner 3 holds no edge here; its z is read as the speed. Without texture
// coordinates the strip keeps its default u values.
StripPart StripPartOf(const cModelPart& part)
{
    StripPart strip;
    strip.left = part.Corner(0)[0];
    strip.leftHeight = part.Corner(0)[2];
    strip.right = part.Corner(1)[0];
    strip.rightHeight = part.Corner(1)[2];
    if (part.textureCoordinates)
    {
        strip.u0 = (*part.textureCoordinates)[0];
        strip.u1 = (*part.textureCoordinates)[1];
    }
    strip.speed = part.Corner(3)[2];
    return strip;
}

// Four control points relative to the start node, which keeps the coordinates small; point 0 is
// left as constructed. A heading of 0 points along y: with a start arm of 20, an end arm of -20
// and the end 100 m along y, the points lie at y 20, 80 and 100.
TaskCurve LinkCurve(const cLink& link)
{
    const cNode* start = link.GetStartNode();
    const cNode* end = link.GetEndNode();
    const float startArm = start->GetControlArm(&link);
    const float endArm = end->GetControlArm(&link);
    const double h0 = start->GetHeading();
    const double h1 = end->GetHeading();
    TaskCurve curve;
    curve.x[1] = static_cast<float>(startArm * std::sin(h0));
    curve.y[1] = static_cast<float>(startArm * std::cos(h0));
    curve.z[1] = static_cast<float>(startArm * std::sin(start->GetGradientAngle()));
    curve.x[3] = end->GetX() - start->GetX();
    curve.y[3] = end->GetY() - start->GetY();
    curve.z[3] = end->GetZ() - start->GetZ();
    curve.x[2] = static_cast<float>(curve.x[3] + endArm * std::sin(h1));
    curve.y[2] = static_cast<float>(curve.y[3] + endArm * std::cos(h1));
    curve.z[2] = static_cast<float>(curve.z[3] + endArm * std::sin(end->GetGradientAngle()));
    return curve;
}

void DescribeLinkForTask(const cLink& link, GeometryTask& task)
{
    const cNode* start = link.GetStartNode();
    const cNode* end = link.GetEndNode();
    task.curve = LinkCurve(link);
    task.startHeading = start->GetHeading();
    task.endHeading = end->GetHeading();
    task.leavesStartAtEndOne = start->EndOfLink(&link) == 1;
    task.startCant = start->CantForLink(&link);
    // The end node's cant changes sign while the start node's doesn't; a change to one has to keep
    // this difference.
    task.endCant = -end->CantForLink(&link);
    task.startWireHeight = start->GetWireHeight();
    task.endWireHeight = end->GetWireHeight();
    const cLink* firstAtStart = start->GetLink(0, 0);
    const cLink* firstAtEnd = end->GetLink(0, 0);
    // Of the links meeting at a node, the one in the first slot of end 0 puts up the mast, so that
    // they don't each place one on the same spot. When that slot is empty, any link at the node
    // may.
    task.mastAtStart = firstAtStart == &link || firstAtStart == nullptr;
    task.mastAtEnd = firstAtEnd == &link || firstAtEnd == nullptr;
    // The cast only gets past the accessor being non-const; the state is read here, not changed.
    const LinkRenderState& state = const_cast<cLink&>(link).GetRenderState();
    task.junctionAtStart = state.junction[0];
    task.junctionAtEnd = state.junction[1];
    task.leftAtStart = state.divergesLeft[0];
    task.leftAtEnd = state.divergesLeft[1];
}

void BuildLinkGeometry(cLink& link, const LinkBuildSettings& settings)
{
    LinkRenderState& state = link.GetRenderState();
    // A main object marks the link as built, so it has to be taken away before a rebuild can
    // happen. Without both nodes there is no curve to measure, and without a device no object to
    // create.
    if (!link.GetStartNode() || !link.GetEndNode() || state.mainObject || !settings.device)
    {
        return;
    }
    // The type stays cached in the link until the link is given another.
    if (!state.trackType)
    {
        state.trackType = TrackTypeList.FindById(link.GetTrackTypeId());
    }
    if (!state.trackType)
    {
        // Said once: the link waits for another track type instead of
        // asking again at every draw.
        if (!state.trackTypeMissing || state.missingTrackTypeId != link.GetTrackTypeId())
        {
            platform::ShowMessage("Null TrackSym");
        }
        state.trackTypeMissing = true;
        state.missingTrackTypeId = link.GetTrackTypeId();
        // Takes back the request, since nothing can be built until the type is found.
        state.buildRequested = false;
        return;
    }
    state.trackTypeMissing = false;
    if (settings.useTrackModels3D)
    {
        // Kept when the setting goes off again, until the link's type is
        // dropped.
        state.trackType = state.trackType->Get3DTrackType();
    }
    cTrackType* type = state.trackType;
    xObject* head = settings.device->NewObject();
    // Has to come before the passes: SelectParts leaves rails out by these flags and every task
    // copies them.
    link.UpdateJunctionState();

    PassContext context{link, settings, *type};
    const auto textureId = static_cast<std::uint16_t>(std::abs(type->skinTexture));
    if (textureId != 0)
    {
        const TrackTexture texture = SplitTrackTexture(TheTextureRegistry().GetName(textureId));
        context.repeat = texture.repeat;
        context.textureIndex = settings.device->GetTextureCache().Load(
            ResolveTexturePath(type->GetPath(), texture.name), texture.name);
    }
    // Done once, before the first strip pass, so that both strip passes, the junction rails and
    // the scenery start from the same fitted length.
    context.repeat = FitRepeatLength(link.GetLength(), context.repeat);

    xObject* current = BuildStrips(context, head, false);
    current = current ? BuildStrips(context, current, true) : nullptr;
    // At 10 percent or less the sleepers are left out, and the chain goes on with the same object.
    if (current && settings.resourcePercentage > 10)
    {
        current = BuildSleepers(context, current);
    }
    cOHLEType* ohle = link.HasOhle() && settings.showOhle ? OhleTypeOf(link) : nullptr;
    if (current && ohle)
    {
        // One layout serves masts, arms and wires, so that their counts agree.
        const OhleLayout layout = MeasureOhle(link.GetLength(), link.GetPostSpacing());
        current = BuildMastsAndArms(context, current, *ohle, layout.posts);
        current = BuildWires(context, current, *ohle, layout);
    }
    if (current)
    {
        BuildScenery(context, current);
    }
    // The same condition that makes SelectParts leave the rails out of the main chain.
    if ((state.junction[0] || state.junction[1]) && !settings.disableTween)
    {
        state.junctionObject.reset(BuildJunction(context));
    }
    if (context.textureIndex >= 0)
    {
        // The objects hold references of their own.
        settings.device->GetTextureCache().Release(context.textureIndex);
    }
    // Handed over last, when every pass has run; from here on the link owns the chain and further
    // calls return at the top.
    state.mainObject.reset(head);
}
