#pragma once

#include "library/ModelCacheFile.h"

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

// Triangles that share vertex format, texture and flags; each group becomes
// one render object when the cache is loaded.
struct cMeshGroup
{
    std::string text;
    std::uint32_t vertexFormat = 0;
    bool transparent = false;
    bool indexed = false;
    bool label = false;
    std::int32_t gloss = 0;
    // Indexed groups keep their vertices in the order they were read. The
    // others list their triangles from the last made to the first, each in
    // its own order: they are kept here the other way round, last vertex
    // first, and written backwards. A deque grows in small blocks and never
    // moves what it holds, which matters for models of many triangles.
    std::deque<CompiledVertex> vertices;
    // Three vertex numbers a triangle, for an indexed group.
    std::vector<std::uint16_t> indices;
    std::int32_t primitiveCount = 0;

    // A triangle in front of those made before it.
    void AddTriangle(const CompiledVertex& a, const CompiledVertex& b, const CompiledVertex& c);
    cMeshGroupHeader Header() const;
    void Write(cModelCacheWriter& writer) const;
};

// The groups of one compilation in their write order: transparent groups
// are linked in at the end, every other at the front.
class cMeshGroupList
{
public:
    // The group to add geometry to: the first with the same format, flags,
    // gloss and text that is no label group, else a new one. Label groups
    // are never shared.
    cMeshGroup& FindOrAdd(std::uint32_t vertexFormat, bool transparent, bool indexed, const std::string& text,
                          bool label, std::int32_t gloss);
    // Always a new group.
    cMeshGroup& Add(std::uint32_t vertexFormat, bool transparent, bool indexed, const std::string& text,
                    std::int32_t gloss);

    // The groups with vertices, in three runs: opaque labels, other opaque
    // groups, transparent groups. A sub-model writes its opaque groups in
    // one run.
    void WriteSection(cModelCacheWriter& writer, bool subModel) const;
    // What WriteSection will write.
    std::size_t SectionSize() const;
    void Clear() { groups_.clear(); }
    const std::list<cMeshGroup>& Groups() const { return groups_; }

private:
    cMeshGroup& Link(cMeshGroup group);

    std::list<cMeshGroup> groups_;
};
