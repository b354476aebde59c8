/*
 * Turns a compiled model cache into render objects. Load makes the head section and then each
 * sub-model through FillSection, which puts every mesh group in an object of its own by way of
 * FillGroup and takes over the part placements. If a buffer fails, Load gives null and the
 * half-built model is released with its pointer. Once all sections stand, each one's object is
 * told its model and section number for the animated parts. Questions about release and bounding
 * box go to the head object alone.
 */
#include "render/CachedModel.h"

#include "common/ProgramFolder.h"
#include "common/ProgramLog.h"
#include "render/Device.h"

#include <cstring>

namespace
{

static_assert(sizeof(CompiledVertex) == model_cache::VertexStride,
              "vertices are copied to the buffer as they stand");

// The texture cache index, or -1. The name comes from a model file: it is
// looked for only below the cache's folder and the Textures folder, never
// relative to the current folder; a leading separator does not make it
// absolute.
int LoadModelTexture(xTextureCache& textures, const std::string& name, const std::filesystem::path& cacheFile)
{
    // A name of nothing but separators leaves the path empty. The cache still receives the name as
    // the model gave it, separators included.
    const std::size_t start = name.find_first_not_of("/\\");
    const std::string path = start == std::string::npos
                                 ? std::string()
                                 : ResolveTexturePath(cacheFile.string(), name.substr(start));
    // Without a file the cache can still hold the name from another model.
    const int index = textures.Load(path, name);
    // A missing texture is logged but does not fail the model; the group just gets index -1.
    if (index < 0 && LoggingEnabled())
        LogDiagnostic("Texture loading error: " + name);
    return index;
}

bool FillGroup(xObject& object, const cCachedGroup& group, xTextureCache& textures,
               const std::filesystem::path& cacheFile)
{
    const cMeshGroupHeader& header = group.header;
    object.SetPrimitiveType(header.primitiveType);
    object.SetPrimitiveCount(header.primitiveCount);
    object.SetFVF(header.vertexFormat);
    object.SetSpecular(header.gloss);
    // A label group's text is what it shows, so no texture is looked up for it.
    if (header.label != 0)
    {
        object.SetLabel(group.text);
    }
    else if (!group.text.empty())
    {
        const std::string name = ModelTextureName(group.text);
        const std::size_t mark = name.find("%n");
        // The mark counts only after at least one other character: "wall%n.bmp" finds it at 4 and
        // turns substitution on, "%n.bmp" finds it at 0 and does not.
        object.SetNumberSubstitution(mark != std::string::npos && mark > 0);
        object.SetModelTexture(LoadModelTexture(textures, name, cacheFile));
    }

    if (!group.vertices.empty())
    {
        const int count = static_cast<int>(group.vertices.size());
        void* data = nullptr;
        // The buffer is sized by the header's stride but the copy by CompiledVertex, so the two
        // must agree. A group without vertices skips this and is no failure.
        if (object.CreateVertexBuffer(count, header.stride, header.vertexFormat) != 0 ||
            object.LockBuffer(data, -1) != 0)
            return false;
        std::memcpy(data, group.vertices.data(), group.vertices.size() * sizeof(CompiledVertex));
        object.UnlockBuffer(-1);
    }
    object.SetIndexCount(static_cast<int>(group.indices.size()));
    if (!group.indices.empty())
    {
        std::uint16_t* indices = nullptr;
        if (object.CreateIndexBuffer(static_cast<int>(group.indices.size())) != 0 ||
            object.LockIndexBuffer(indices) != 0 || !indices)
            return false;
        // Indices are 16 bits wide, so a group can address vertices 0 to 65535 at most.
        std::memcpy(indices, group.indices.data(), group.indices.size() * sizeof(std::uint16_t));
        object.UnlockIndexBuffer();
    }
    return true;
}

// The first group fills the section's own object, and each later one a child of the object before
// it, so three groups make a chain of object, child and grandchild. A section without groups keeps
// its bare object and still succeeds.
bool FillSection(xCachedModel::Section& section, const cCachedSection& cached, xTextureCache& textures,
                 const std::filesystem::path& cacheFile)
{
    xObject* part = section.object.get();
    for (std::size_t i = 0; i < cached.groups.size(); ++i)
    {
        if (i > 0)
            part = part->AddChild();
        if (!part || !FillGroup(*part, cached.groups[i], textures, cacheFile))
            return false;
    }
    section.placements.reserve(cached.placements.size());
    for (const cPartPlacement& record : cached.placements)
        section.placements.push_back({record, nullptr});
    return true;
}

} // namespace

std::string ModelTextureName(std::string_view groupText)
{
    const std::size_t slash = groupText.find('/');
    // Only the first part goes: "a/b/c.bmp" becomes "b/c.bmp". "/c.bmp" stays whole here, and
    // LoadModelTexture drops its leading separator.
    if (slash != std::string_view::npos && slash > 0)
        groupText.remove_prefix(slash + 1);
    return std::string(groupText);
}

std::unique_ptr<xCachedModel> xCachedModel::Load(xDirectX& device, const cModelCache& compiled,
                                                 const std::filesystem::path& cacheFile)
{
    std::unique_ptr<xCachedModel> model(new xCachedModel());
    xTextureCache& textures = device.GetTextureCache();
    model->main_.object.reset(device.NewObject());
    if (!FillSection(model->main_, compiled.main, textures, cacheFile))
        return nullptr;
    model->subObjects_.reserve(compiled.subModels.size());
    for (const cCachedSubModel& subModel : compiled.subModels)
    {
        Section& section = model->subObjects_.emplace_back();
        section.object.reset(device.NewObject());
        section.object->SetName(subModel.name);
        section.object->SetRelativeTransform(true);
        if (!FillSection(section, subModel.section, textures, cacheFile))
            return nullptr;
        // The sub-objects carry the head's text too, for their boards, and
        // keep a plate of their own; only their own label groups draw with a
        // plate's texture.
        if (section.object->GetLabelText().empty())
            section.object->SetLabelText(model->main_.object->GetLabelText());
    }
    // The objects get a plain pointer to the model that owns them. The model lives on the heap, so
    // handing on the unique_ptr does not move it.
    model->main_.object->SetAnimatedParts(model.get(), -1);
    for (std::size_t i = 0; i < model->subObjects_.size(); ++i)
        model->subObjects_[i].object->SetAnimatedParts(model.get(), static_cast<int>(i));
    return model;
}

bool xCachedModel::IsReleased() const
{
    return main_.object->IsReleased();
}

bool xCachedModel::HasBoundingBox() const
{
    return main_.object->HasBoundingBox();
}

bool xCachedModel::ComputeBoundingBox()
{
    return main_.object->ComputeBoundingBox(false) == 0;
}

void xCachedModel::CopyBoundingBox(const cModelObject& other)
{
    // A model object of another kind is passed over, and this model keeps the box it had.
    if (const auto* drawn = dynamic_cast<const xCachedModel*>(&other))
        main_.object->CopyBoundingBox(drawn->GetRoot());
}

// Names are compared exactly, and the first match wins if two sub-objects share one. The model
// still owns the result.
xObject* xCachedModel::FindSubObject(std::string_view name) const
{
    for (const Section& section : subObjects_)
    {
        if (section.object->GetName() == name)
            return section.object.get();
    }
    return nullptr;
}

std::unique_ptr<cModelObject> xCachedModelMaker::MakeFromCache(const cModelCache& compiled,
                                                               const std::filesystem::path& cacheFile)
{
    return xCachedModel::Load(device_, compiled, cacheFile);
}
