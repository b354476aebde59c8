/*
 * Turns compiled models into the bytes of a cache file and back, and decides where such a file
 * lies and whether it is still current. cModelCacheWriter appends records to one buffer in the
 * order its caller chooses, while cModelCacheReader moves a position through the bytes and puts it
 * back when a record fails. ParseModelCache drives the reader: header, main section, then
 * sub-models until the end marker. Writer and reader share the field offsets, so a change to one
 * needs the same change in the other. ModelCachePath and IsModelCacheStale work on paths and file
 * times and need no parsed cache.
 */
#include "library/ModelCacheFile.h"

#include "library/CacheBytes.h"
#include "library/LibraryPaths.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <system_error>

namespace
{

constexpr char Magic[4] = {'V', 'R', 'N', 'S'};
constexpr std::size_t GroupHeaderSize = 8 * 4;

// The caller sizes the vector first and provides 32 bytes for each vertex: position at 0, normal
// at 12, the two last words at 24 and 28. ReadGroup needs this only where the machine's byte order
// differs from the file's.
void DecodeVertices(const unsigned char* at, std::vector<CompiledVertex>& vertices)
{
    for (CompiledVertex& vertex : vertices)
    {
        for (std::size_t i = 0; i < 3; ++i)
        {
            vertex.position[i] = GetFloat(at + 4 * i);
            vertex.normal[i] = GetFloat(at + 12 + 4 * i);
        }
        vertex.word6 = static_cast<std::uint32_t>(GetLittleEndian(at + 24, 4));
        vertex.word7 = static_cast<std::uint32_t>(GetLittleEndian(at + 28, 4));
        at += model_cache::VertexStride;
    }
}

} // namespace

// Keeps the bits of u and v, not their rounded values, so that both vertex formats share the same
// two words and U and V get back exactly what was put in.
CompiledVertex CompiledVertex::Textured(const std::array<float, 3>& position, const std::array<float, 3>& normal,
                                        float u, float v)
{
    return {position, normal, std::bit_cast<std::uint32_t>(u), std::bit_cast<std::uint32_t>(v)};
}

CompiledVertex CompiledVertex::Coloured(const std::array<float, 3>& position, const std::array<float, 3>& normal,
                                        std::uint32_t diffuse, std::uint32_t specular)
{
    return {position, normal, diffuse, specular};
}

// Meaningful only for a textured vertex; in a coloured one the same word holds the diffuse colour.
float CompiledVertex::U() const
{
    return std::bit_cast<float>(word6);
}

float CompiledVertex::V() const
{
    return std::bit_cast<float>(word7);
}

void cModelCacheWriter::WriteHeader()
{
    bytes_.append(Magic, sizeof Magic);
    WriteInt32(model_cache::Version);
}

void cModelCacheWriter::WriteInt32(std::int32_t value)
{
    unsigned char bytes[4];
    PutInt32(bytes, value);
    bytes_.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The eight fields stand in the order in which ReadGroup picks them up at offsets 0 to 28. The
// text length is in bytes, and the text has no terminator.
void cModelCacheWriter::WriteGroupStart(const cMeshGroupHeader& header, std::string_view text)
{
    WriteInt32(header.primitiveType);
    WriteInt32(header.primitiveCount);
    WriteInt32(static_cast<std::int32_t>(header.vertexFormat));
    WriteInt32(header.stride);
    WriteInt32(static_cast<std::int32_t>(header.vertexCount));
    WriteInt32(header.gloss);
    WriteInt32(header.label);
    WriteInt32(static_cast<std::int32_t>(text.size()));
    bytes_.append(text);
}

// WriteVertex and ReadGroup copy whole vertices as raw memory, so the struct must be exactly 12 +
// 12 + 4 + 4 = 32 bytes without padding.
static_assert(sizeof(CompiledVertex) == model_cache::VertexStride);

void cModelCacheWriter::WriteVertex(const CompiledVertex& vertex)
{
    // On a little-endian machine the struct in memory already equals the record, so one append
    // replaces the field by field encoding below.
    if constexpr (std::endian::native == std::endian::little)
    {
        bytes_.append(reinterpret_cast<const char*>(&vertex), sizeof vertex);
        return;
    }
    unsigned char bytes[model_cache::VertexStride];
    for (std::size_t i = 0; i < 3; ++i)
    {
        PutFloat(bytes + 4 * i, vertex.position[i]);
        PutFloat(bytes + 12 + 4 * i, vertex.normal[i]);
    }
    PutLittleEndian(bytes + 24, vertex.word6, 4);
    PutLittleEndian(bytes + 28, vertex.word7, 4);
    bytes_.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void cModelCacheWriter::WriteIndices(std::span<const std::uint16_t> indices)
{
    // Counts indices, not triangles: two triangles write 6, followed by 12 bytes.
    WriteInt32(static_cast<std::int32_t>(indices.size()));
    for (const std::uint16_t index : indices)
    {
        unsigned char bytes[2];
        PutLittleEndian(bytes, index, 2);
        bytes_.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
}

void cModelCacheWriter::WritePlacement(const cPartPlacement& placement)
{
    const auto block = placement.Encode();
    bytes_.append(reinterpret_cast<const char*>(block.data()), block.size());
}

void cModelCacheWriter::WriteSubModelStart(std::string_view name)
{
    WriteInt32(1);
    // The field is zeroed first, so a short name is padded with zeros and one cut at MaxNameLength
    // still ends in a terminator, which ReadSubModelStart insists on.
    char field[model_cache::SubModelNameSize] = {};
    std::memcpy(field, name.data(), std::min(name.size(), cPartPlacement::MaxNameLength));
    bytes_.append(field, sizeof field);
}

// Stands where the marker 1 of another sub-model would stand, and so ends the list.
void cModelCacheWriter::WriteEnd()
{
    WriteInt32(0);
}

// Hands out a pointer into the buffer without copying and moves on. Comparing with what is left,
// rather than adding to the position, keeps a huge size from overflowing. On failure neither
// position nor pointer changes.
bool cModelCacheReader::Take(std::size_t size, const unsigned char*& at)
{
    if (size > Left())
        return false;
    at = reinterpret_cast<const unsigned char*>(bytes_.data() + position_);
    position_ += size;
    return true;
}

bool cModelCacheReader::TakeInt32(std::int32_t& value)
{
    const unsigned char* at = nullptr;
    if (!Take(4, at))
        return false;
    value = GetInt32(at);
    return true;
}

// Reports the version without judging it; comparing it with the current one is left to
// IsModelCacheStale.
bool cModelCacheReader::ReadHeader(std::int32_t& version)
{
    const std::size_t start = position_;
    const unsigned char* at = nullptr;
    if (!Take(sizeof Magic, at) || std::memcmp(at, Magic, sizeof Magic) != 0 || !TakeInt32(version))
    {
        position_ = start;
        return false;
    }
    return true;
}

// Checks the sizes in the order in which they become known, so that no vector grows beyond what
// the remaining bytes can fill. A failure restores the position, but the group may be left partly
// filled.
bool cModelCacheReader::ReadGroup(cCachedGroup& group)
{
    const std::size_t start = position_;
    const auto fail = [&]
    {
        position_ = start;
        return false;
    };
    const unsigned char* at = nullptr;
    if (!Take(GroupHeaderSize, at))
        return fail();
    cMeshGroupHeader& header = group.header;
    header.primitiveType = GetInt32(at);
    header.primitiveCount = GetInt32(at + 4);
    header.vertexFormat = static_cast<std::uint32_t>(GetInt32(at + 8));
    header.stride = GetInt32(at + 12);
    const std::int32_t vertexCount = GetInt32(at + 16);
    header.gloss = GetInt32(at + 20);
    header.label = GetInt32(at + 24);
    const std::int32_t textLength = GetInt32(at + 28);
    // Negative counts must be refused before the casts to unsigned below, which would turn them
    // into huge sizes.
    if (header.primitiveType != model_cache::TriangleList || header.stride != model_cache::VertexStride ||
        (header.vertexFormat != model_cache::TexturedFormat && header.vertexFormat != model_cache::ColouredFormat) ||
        header.primitiveCount < 0 || vertexCount < 0 || textLength < 0)
        return fail();
    header.vertexCount = static_cast<std::uint32_t>(vertexCount);
    // The index count still has to follow the vertices.
    const std::uint64_t vertexBytes = std::uint64_t{header.vertexCount} * model_cache::VertexStride;
    // The sum is taken in 64 bits, since a vertex count near the int32 limit times 32 would not
    // fit in 32. Once it passes, the takes of text, vertices and index count cannot fail, which is
    // why their results are not looked at.
    if (static_cast<std::uint64_t>(textLength) + vertexBytes + 4 > Left())
        return fail();
    Take(static_cast<std::size_t>(textLength), at);
    group.text.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(textLength));
    Take(static_cast<std::size_t>(vertexBytes), at);
    group.vertices.resize(header.vertexCount);
    if constexpr (std::endian::native == std::endian::little)
    {
        // An empty vector may give a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (vertexBytes > 0)
            std::memcpy(group.vertices.data(), at, static_cast<std::size_t>(vertexBytes));
    }
    else
    {
        DecodeVertices(at, group.vertices);
    }
    std::int32_t indexCount = 0;
    TakeInt32(indexCount);
    if (indexCount < 0 || std::uint64_t{static_cast<std::uint32_t>(indexCount)} * 2 > Left())
        return fail();
    // Each primitive is three vertices, straight or through the indices.
    const std::uint64_t needed = std::uint64_t{static_cast<std::uint32_t>(header.primitiveCount)} * 3;
    // Two primitives need 6 entries: 4 vertices without indices are refused, while 4 vertices with
    // 6 indices pass.
    if (needed > (indexCount == 0 ? std::uint64_t{header.vertexCount} : static_cast<std::uint64_t>(indexCount)))
        return fail();
    Take(static_cast<std::size_t>(indexCount) * 2, at);
    group.indices.resize(static_cast<std::size_t>(indexCount));
    for (std::uint16_t& index : group.indices)
    {
        index = static_cast<std::uint16_t>(GetLittleEndian(at, 2));
        // An index equal to the vertex count is already one past the last vertex: with 4 vertices,
        // 3 is the highest allowed.
        if (index >= header.vertexCount)
            return fail();
        at += 2;
    }
    return true;
}

// A block that Decode refuses is given back as well, so the position is the same as after a block
// cut short.
bool cModelCacheReader::ReadPlacement(cPartPlacement& placement)
{
    const std::size_t start = position_;
    const unsigned char* at = nullptr;
    if (!Take(cPartPlacement::BlockSize, at) || !placement.Decode(at))
    {
        position_ = start;
        return false;
    }
    return true;
}

// Replaces whatever the section held. After a failure the position is back at the section's start,
// though groups read so far may remain in it.
bool cModelCacheReader::ReadSection(cCachedSection& section)
{
    const std::size_t start = position_;
    const auto fail = [&]
    {
        position_ = start;
        return false;
    };
    // The smallest group takes 32 + 4 = 36 bytes, so a count of 10 needs at least 360 bytes left.
    // This bounds the reserve below by the file's size.
    std::int32_t groupCount = 0;
    // Every group record is at least its header and its index count.
    if (!TakeInt32(groupCount) || groupCount < 0 ||
        std::uint64_t{static_cast<std::uint32_t>(groupCount)} * (GroupHeaderSize + 4) > Left())
        return fail();
    section.groups.clear();
    section.groups.reserve(static_cast<std::size_t>(groupCount));
    for (std::int32_t i = 0; i < groupCount; ++i)
    {
        if (!ReadGroup(section.groups.emplace_back()))
            return fail();
    }
    section.placements.clear();
    // Bytes that end right after the groups mean no placements; a count cut off partway still
    // fails below.
    if (AtEnd())
        return true;
    std::int32_t placementCount = 0;
    if (!TakeInt32(placementCount) || placementCount < 0 ||
        std::uint64_t{static_cast<std::uint32_t>(placementCount)} * cPartPlacement::BlockSize > Left())
        return fail();
    section.placements.resize(static_cast<std::size_t>(placementCount));
    for (cPartPlacement& placement : section.placements)
    {
        if (!ReadPlacement(placement))
            return fail();
    }
    return true;
}

// Success and the presence of a name are separate answers: false means damaged bytes, true without
// a name means there are no more sub-models. Any marker other than 0 is taken as the start of one.
bool cModelCacheReader::ReadSubModelStart(std::optional<std::string>& name)
{
    name.reset();
    if (AtEnd())
        return true;
    const std::size_t start = position_;
    std::int32_t marker = 0;
    // A failed take has not moved the position, so there is nothing to restore here.
    if (!TakeInt32(marker))
        return false;
    if (marker == 0)
        return true;
    const unsigned char* at = nullptr;
    const void* terminator = nullptr;
    // At most 127 characters, as the compiler writes them: the terminator
    // stands within the first 128 bytes of the field.
    if (!Take(model_cache::SubModelNameSize, at) ||
        (terminator = std::memchr(at, 0, cPartPlacement::MaxNameLength + 1)) == nullptr)
    {
        position_ = start;
        return false;
    }
    name.emplace(reinterpret_cast<const char*>(at), static_cast<const unsigned char*>(terminator) - at);
    return true;
}

// One bad record rejects the whole cache, so a caller never gets a model with parts left out.
// Reading stops at the end marker, and bytes after it are not looked at.
std::optional<cModelCache> ParseModelCache(std::string_view bytes)
{
    cModelCacheReader reader(bytes);
    cModelCache cache;
    if (!reader.ReadHeader(cache.version) || !reader.ReadSection(cache.main))
        return std::nullopt;
    for (;;)
    {
        std::optional<std::string> name;
        if (!reader.ReadSubModelStart(name))
            return std::nullopt;
        if (!name)
            return cache;
        cCachedSubModel& subModel = cache.subModels.emplace_back();
        subModel.name = std::move(*name);
        if (!reader.ReadSection(subModel.section))
            return std::nullopt;
    }
}

std::optional<cModelCache> ReadModelCacheFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file.is_open())
        return std::nullopt;
    // The file was opened at its end, so tellg gives the size; its failure value of -1 becomes 0.
    // An empty buffer then fails on the magic in ParseModelCache.
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A read that came up short leaves only the bytes that arrived, so the parser does not take
    // the zero filling for data.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return ParseModelCache(bytes);
}

// For example, "cars/van" becomes "cars~van.VRNS".
std::string ModelCacheFileName(std::string_view modelName)
{
    std::string name = std::string(modelName) + ".VRNS";
    for (char& c : name)
    {
        if (c == '/' || c == '\\' || c == ':')
            c = '~';
    }
    return name;
}

std::filesystem::path ModelCachePath(const std::filesystem::path& model, std::string_view modelName)
{
    const std::string fileName = platform::Cp1252ToUtf8(ModelCacheFileName(modelName));
    std::error_code error;
    // Both folders are made absolute and normalised, because lexically_relative compares path text
    // only. With the error code a failure gives an empty path instead of throwing, and the test
    // below then falls back to the model's own folder.
    const std::filesystem::path programFolder =
        std::filesystem::absolute(platform::ProgramFolder(), error).lexically_normal();
    const std::filesystem::path relative =
        std::filesystem::absolute(model.parent_path(), error).lexically_normal().lexically_relative(programFolder);
    // A relative path that starts with ".." leads out of the program folder, so such a model keeps
    // its cache beside it.
    if (!programFolder.empty() && !relative.empty() && *relative.begin() != "..")
    {
        const std::filesystem::path copy = CacheCopyOf((relative / fileName).string());
        // A model directly in the program folder has the relative path ".", and normalising
        // removes that dot from the result.
        if (!copy.empty())
            return copy.lexically_normal();
    }
    return model.parent_path() / fileName;
}

// Whatever cannot be read counts as stale, so a failure leads to a new compilation rather than to
// the use of an unknown file. The cheap time checks come before the file is opened.
bool IsModelCacheStale(const std::filesystem::path& model, const std::filesystem::path& cache)
{
    std::error_code error;
    const auto modelTime = std::filesystem::last_write_time(model, error);
    if (error)
        return true;
    const auto cacheTime = std::filesystem::last_write_time(cache, error);
    if (error || cacheTime < modelTime)
        return true;
    std::ifstream file(cache, std::ios::binary);
    unsigned char header[8] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return true;
    // The version follows the four magic bytes. With the current version at 30, a cache of version
    // 29 is stale and one of 30 or above is not.
    return GetInt32(header + 4) < model_cache::Version;
}
