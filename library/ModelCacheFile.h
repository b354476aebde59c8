#pragma once

#include "library/PartPlacement.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The compiled model cache (".VRNS"): one model with everything it includes
// and every sub-model it places, in the binary form the renderer loads.
//
//   "VRNS", int32 version, section, { int32 1, 129-byte name, section }, int32 0
//   section: int32 group count, groups, int32 placement count, 240-byte blocks
//   group: int32 primitive type, primitive count, vertex format, stride,
//          vertex count, gloss, label flag, text length; text; vertices;
//          int32 index count; 16-bit indices

namespace model_cache
{
constexpr std::int32_t Version = 30;
constexpr std::uint32_t TexturedFormat = 0x112;
constexpr std::uint32_t ColouredFormat = 0xD2;
constexpr std::int32_t VertexStride = 32;
constexpr std::int32_t TriangleList = 4;
constexpr std::size_t SubModelNameSize = 129;
} // namespace model_cache

// One vertex as the renderer's buffers hold it: position and normal in
// render axes, then either texture u and v (textured format) or the diffuse
// and specular colours as A R G B (coloured format).
struct CompiledVertex
{
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::uint32_t word6 = 0;
    std::uint32_t word7 = 0;

    static CompiledVertex Textured(const std::array<float, 3>& position, const std::array<float, 3>& normal,
                                   float u, float v);
    static CompiledVertex Coloured(const std::array<float, 3>& position, const std::array<float, 3>& normal,
                                   std::uint32_t diffuse, std::uint32_t specular);
    float U() const;
    float V() const;

    bool operator==(const CompiledVertex&) const = default;
};

// The fixed fields of one mesh group record.
struct cMeshGroupHeader
{
    std::int32_t primitiveType = model_cache::TriangleList;
    std::int32_t primitiveCount = 0;
    std::uint32_t vertexFormat = 0;
    std::int32_t stride = model_cache::VertexStride;
    std::uint32_t vertexCount = 0;
    std::int32_t gloss = 0;
    std::int32_t label = 0;
};

// Appends the records of the file to a byte buffer; the caller keeps the
// order of the layout.
class cModelCacheWriter
{
public:
    void WriteHeader();
    void WriteInt32(std::int32_t value);
    // Header and text; the vertices and the index list follow.
    void WriteGroupStart(const cMeshGroupHeader& header, std::string_view text);
    void WriteVertex(const CompiledVertex& vertex);
    void WriteIndices(std::span<const std::uint16_t> indices);
    void WritePlacement(const cPartPlacement& placement);
    // The marker 1 and the name field of a sub-model section.
    void WriteSubModelStart(std::string_view name);
    void WriteEnd();

    // Room for that many more bytes, so that a large model's cache is not
    // copied as it grows.
    void Reserve(std::size_t more) { bytes_.reserve(bytes_.size() + more); }
    const std::string& Bytes() const { return bytes_; }
    std::string TakeBytes() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// What a group record holds, read back.
struct cCachedGroup
{
    cMeshGroupHeader header;
    std::string text;
    std::vector<CompiledVertex> vertices;
    std::vector<std::uint16_t> indices;
};

struct cCachedSection
{
    std::vector<cCachedGroup> groups;
    std::vector<cPartPlacement> placements;
};

struct cCachedSubModel
{
    std::string name;
    cCachedSection section;
};

struct cModelCache
{
    std::int32_t version = 0;
    cCachedSection main;
    std::vector<cCachedSubModel> subModels;
};

// Reads a cache record by record. Every count and length is checked against
// the bytes that are left before anything is made from it, and every group
// is checked to be drawable as it stands: a stride of 32, primitives that the
// vertices or indices hold, indices below the vertex count. A read that
// fails leaves the reader where it stood and the file is to be made again.
// A file that ends where a placement count or a sub-model marker would
// start reads as if 0 stood there.
class cModelCacheReader
{
public:
    explicit cModelCacheReader(std::string_view bytes) : bytes_(bytes) {}

    // The magic and the version; false for another magic.
    bool ReadHeader(std::int32_t& version);
    bool ReadGroup(cCachedGroup& group);
    bool ReadPlacement(cPartPlacement& placement);
    bool ReadSection(cCachedSection& section);
    // The marker before a sub-model section: true with the name for a
    // section, true with nothing at the end marker or the end of the file.
    bool ReadSubModelStart(std::optional<std::string>& name);

    bool AtEnd() const { return position_ == bytes_.size(); }

private:
    std::size_t Left() const { return bytes_.size() - position_; }
    bool Take(std::size_t size, const unsigned char*& at);
    bool TakeInt32(std::int32_t& value);

    std::string_view bytes_;
    std::size_t position_ = 0;
};

// The whole cache, or nothing when it is not one the renderer could use.
std::optional<cModelCache> ParseModelCache(std::string_view bytes);
std::optional<cModelCache> ReadModelCacheFile(const std::filesystem::path& path);

// The file name of a model's cache: the model name with ".VRNS", "/" as "~".
// A name comes from a model file, so it must not lead the cache out of its
// folder: "\" and ":" become "~" as well.
std::string ModelCacheFileName(std::string_view modelName);

// Where the cache of the named model whose model file lies at `model` is
// kept: beside the model file, or for a model below the program folder of an
// installed program, which cannot be written to, at the same path below the
// cache folder.
std::filesystem::path ModelCachePath(const std::filesystem::path& model, std::string_view modelName);

// A cache is stale when it is missing, older than its model file (equal
// times count as fresh) or of a version below the current one.
bool IsModelCacheStale(const std::filesystem::path& model, const std::filesystem::path& cache);
