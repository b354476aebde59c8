#pragma once

#include "library/MeshGroup.h"
#include "library/PartPlacement.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns one named model of a library model file, with everything it
// includes and every sub-model it places, into the compiled model cache.
// The model text is read line by line with the compiler's own rules; the
// geometry handlers and the part placement handlers live in their own
// files. Paths are the library's stored paths; nothing here changes the
// process's current folder.
class cModelCompiler
{
public:
    // Compiles into the cache file, replacing it whole. False, with no
    // cache file left, when a model file could not be read or the cache not
    // written.
    bool CompileModel(const std::string& modelFilePath, const std::string& modelName,
                      const std::filesystem::path& cacheFile);
    // The cache's bytes; nothing when a model file could not be read.
    std::optional<std::string> CompileToBytes(const std::string& modelFilePath, const std::string& modelName);

    // The stored path of the library model file that holds the named model:
    // looked up in the library of the kind of file being compiled (stock,
    // scenery or overhead line, signal); empty when none holds it.
    std::string FindModelFile(const std::string& name) const;

private:
    using Vector = std::array<double, 3>;

    // What one definition being read keeps for itself.
    struct Definition
    {
        std::string name;
        std::string path;
        const std::vector<std::string_view>* lines = nullptr;
        std::size_t next = 0;
        double unitScale = 0.03048;
        double length = 0.0;
        cMeshGroup* vertexBufferGroup = nullptr;
        // Three vertex numbers a triangle, as read, checked when the
        // definition ends.
        std::vector<std::int32_t> vertexIndices;
        Vector offset{};
        bool reversed = false;
        bool subModel = false;
        // The line being handled, after comment cutting and lower-casing.
        std::string line;
    };

    // One point of a fill or strip: position in model axes, normal,
    // texture coordinates.
    struct Corner
    {
        Vector position{};
        Vector normal{};
        double u = 0.0;
        double v = 0.0;
    };

    void Reset(const std::string& modelFilePath);
    void ParseModelDefinition(const std::string& name, const Vector& offset, bool reversed, bool subModel);
    void ReadDefinitionBody(Definition& definition);
    void Dispatch(Definition& definition, std::string& rest);
    void ApplyColourMacros(std::string& line) const;
    const std::vector<std::string_view>* ModelFileLines(const std::string& path);
    // The next line of the definition's file, or nothing at its end.
    static const std::string_view* NextLine(Definition& definition);

    void ReadSkin(const Definition& definition, std::string& rest);
    void ReadLength(Definition& definition, const std::string& rest);
    void ReadInclude(Definition& definition, std::string& rest);

    // Geometry.
    void ReadVertexBuffer(Definition& definition);
    void ReadIndexedTriangles(Definition& definition);
    void ReadFill(Definition& definition, std::string& rest);
    void ReadStrip(Definition& definition, std::string& rest);
    cMeshGroup& FindOrAddMeshGroup(std::uint32_t vertexFormat, bool skinTest, bool transparent, bool indexed,
                                   const std::string& text, bool label, std::int32_t gloss);
    cMeshGroup& AddMeshGroup(std::uint32_t vertexFormat, bool skinTest, bool transparent, bool indexed,
                             const std::string& text, std::int32_t gloss);
    CompiledVertex MakeVertex(std::uint32_t vertexFormat, const Corner& corner, std::uint32_t diffuse,
                              std::uint32_t specular) const;
    void FinishVertexBuffer(Definition& definition);

    // Part placements.
    void ReadPlacement(Definition& definition, std::string_view keyword, std::string& rest);
    void ReadLight(Definition& definition, std::string& rest);
    void ReadControl(Definition& definition, std::string& rest);
    void ReadHotspot(Definition& definition, std::string& rest);
    void ReadDoorSet(Definition& definition, std::string& rest);
    void ReadDoor(Definition& definition, std::string& rest);
    void PlaceRotatedInclude(Definition& definition, const Vector& position, std::string& rest);
    Vector ReadPosition(const Definition& definition, std::string& rest, bool floatReads = false) const;
    static Vector Placed(const Definition& definition, const Vector& position);
    double ReadLengthField(const Definition& definition, std::string& rest) const;
    double ReadPlainNumber(std::string& rest) const;
    void SkipMarker(std::string& rest) const;
    void ReadRotation(std::string& rest, cPartPlacement& placement) const;
    static std::uint8_t FixedReversed(std::string& rest);
    static std::uint8_t RelativeReversed(const Definition& definition, std::string& rest);
    void NamePlacement(cPartPlacement& placement, const std::string& rest);
    void QueueSubModel(const std::string& name);

    std::string WriteCache();

    // The compilation.
    bool floatMode_ = false;
    double modelLength_ = 0.0;
    cMeshGroupList groups_;
    std::string modelFilePath_;
    std::string skin_;
    std::vector<cPartPlacement> placements_;
    std::vector<std::string> subModelQueue_;
    std::vector<std::string> subModelsDone_;
    std::vector<std::string> colourMacros_;
    int labelCounter_ = 0;
    bool failed_ = false;
    // The definitions being read, innermost last, so that a model that
    // includes itself is caught.
    std::vector<std::string> definitionStack_;
    // The model files read so far, each read once, as lines without their
    // line feeds.
    struct ModelFile
    {
        std::string text;
        std::vector<std::string_view> lines;
    };
    std::map<std::string, ModelFile> fileLines_;
};

// The cache of a library model, compiled with the program's compiler.
bool CompileModel(const std::string& modelFilePath, const std::string& modelName,
                  const std::filesystem::path& cacheFile);
