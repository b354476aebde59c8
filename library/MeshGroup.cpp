/*
 * Collects a model's triangles in groups and writes them as the group part of a cache section.
 * Callers fill the groups that cMeshGroupList hands out, then WriteSection passes those with
 * vertices to cMeshGroup::Write, which sends header, text, vertices and index list to a
 * cModelCacheWriter. A group without vertices counts neither in SectionSize nor in WriteSection.
 * The placement count that follows the groups is left to the caller.
 */
#include "library/MeshGroup.h"

#include <functional>

// The vertices go in reversed because Write walks the deque backwards: triangles 1 2 3 and 4 5 6
// are kept as 3 2 1 6 5 4 and written as 4 5 6 1 2 3.
void cMeshGroup::AddTriangle(const CompiledVertex& a, const CompiledVertex& b, const CompiledVertex& c)
{
    vertices.push_back(c);
    vertices.push_back(b);
    vertices.push_back(a);
    ++primitiveCount;
}

cMeshGroupHeader cMeshGroup::Header() const
{
    cMeshGroupHeader header;
    header.primitiveCount = indexed ? static_cast<std::int32_t>(indices.size() / 3) : primitiveCount;
    header.vertexFormat = vertexFormat;
    header.vertexCount = static_cast<std::uint32_t>(vertices.size());
    header.gloss = gloss;
    header.label = label ? 1 : 0;
    return header;
}

void cMeshGroup::Write(cModelCacheWriter& writer) const
{
    writer.WriteGroupStart(Header(), text);
    if (indexed)
    {
        for (const CompiledVertex& vertex : vertices)
            writer.WriteVertex(vertex);
        writer.WriteIndices(indices);
        return;
    }
    for (auto vertex = vertices.rbegin(); vertex != vertices.rend(); ++vertex)
        writer.WriteVertex(*vertex);
    // An index count of 0 makes ReadGroup take the vertices straight, three to a primitive.
    writer.WriteInt32(0);
}

cMeshGroup& cMeshGroupList::FindOrAdd(std::uint32_t vertexFormat, bool transparent, bool indexed,
                                      const std::string& text, bool label, std::int32_t gloss)
{
    if (!label)
    {
        for (cMeshGroup& group : groups_)
        {
            if (group.vertexFormat == vertexFormat && group.transparent == transparent && group.indexed == indexed &&
                group.gloss == gloss && !group.label && group.text == text)
                return group;
        }
    }
    cMeshGroup group;
    group.vertexFormat = vertexFormat;
    group.transparent = transparent;
    group.indexed = indexed;
    group.text = text;
    group.label = label;
    group.gloss = gloss;
    return Link(std::move(group));
}

cMeshGroup& cMeshGroupList::Add(std::uint32_t vertexFormat, bool transparent, bool indexed, const std::string& text,
                                std::int32_t gloss)
{
    cMeshGroup group;
    group.vertexFormat = vertexFormat;
    group.transparent = transparent;
    group.indexed = indexed;
    group.text = text;
    group.gloss = gloss;
    return Link(std::move(group));
}

// List nodes never move, so the returned reference stays valid while more groups are linked in,
// until Clear.
cMeshGroup& cMeshGroupList::Link(cMeshGroup group)
{
    if (group.transparent)
        return groups_.emplace_back(std::move(group));
    return groups_.emplace_front(std::move(group));
}

std::size_t cMeshGroupList::SectionSize() const
{
    // The 4 is the group count. One group with 5 bytes of text, 3 vertices and no indices gives 4
    // + 32 + 5 + 96 + 4 = 141.
    std::size_t size = 4;
    for (const cMeshGroup& group : groups_)
    {
        if (!group.vertices.empty())
            size += 8 * 4 + group.text.size() + group.vertices.size() * model_cache::VertexStride + 4 +
                    group.indices.size() * 2;
    }
    return size;
}

void cMeshGroupList::WriteSection(cModelCacheWriter& writer, bool subModel) const
{
    // The count precedes the groups, so it must use the same vertex test as the runs below, or a
    // reader would lose its place.
    std::int32_t count = 0;
    for (const cMeshGroup& group : groups_)
        count += group.vertices.empty() ? 0 : 1;
    writer.WriteInt32(count);
    const auto run = [&](const std::function<bool(const cMeshGroup&)>& belongs)
    {
        for (const cMeshGroup& group : groups_)
        {
            if (!group.vertices.empty() && belongs(group))
                group.Write(writer);
        }
    };
    if (subModel)
    {
        run([](const cMeshGroup& group) { return !group.transparent; });
    }
    else
    {
        run([](const cMeshGroup& group) { return group.label && !group.transparent; });
        run([](const cMeshGroup& group) { return !group.label && !group.transparent; });
    }
    run([](const cMeshGroup& group) { return group.transparent; });
}
