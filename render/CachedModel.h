#pragma once

#include "library/LibraryEntry.h"
#include "library/ModelCacheFile.h"
#include "library/PartPlacement.h"
#include "render/RenderObject.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class xDirectX;

// A library model's drawing, made from its compiled cache: the model's
// object with one chained part per mesh group after the first, its placed
// parts, and its named sub-objects made the same way. Every object is in the
// device's list, so that a device that goes lets go of their buffers.
class xCachedModel : public cModelObject
{
public:
    // A placed part as the cache gives it, with the render object that the
    // drawing of the part makes for itself (none after loading).
    struct Placement
    {
        cPartPlacement record;
        std::unique_ptr<xObject> object;
    };

    struct Section
    {
        std::unique_ptr<xObject> object;
        std::vector<Placement> placements;
    };

    // Null when a group's buffers cannot be made or filled. Textures are
    // looked for beside `cacheFile`, then in the program's Textures folder.
    static std::unique_ptr<xCachedModel> Load(xDirectX& device, const cModelCache& compiled,
                                              const std::filesystem::path& cacheFile);

    bool IsReleased() const override;
    bool HasBoundingBox() const override;
    bool ComputeBoundingBox() override;
    void CopyBoundingBox(const cModelObject& other) override;

    xObject& GetRoot() const { return *main_.object; }
    std::vector<Placement>& GetPlacements() { return main_.placements; }
    const std::vector<Placement>& GetPlacements() const { return main_.placements; }
    const std::vector<Section>& GetSubObjects() const { return subObjects_; }
    // The sub-object of that name, or null.
    xObject* FindSubObject(std::string_view name) const;

private:
    xCachedModel() = default;

    Section main_;
    std::vector<Section> subObjects_;
};

// What the renderer gives the library for making the drawings of its models.
class xCachedModelMaker : public cModelObjectMaker
{
public:
    explicit xCachedModelMaker(xDirectX& device) : device_(device) {}
    std::unique_ptr<cModelObject> MakeFromCache(const cModelCache& compiled,
                                                const std::filesystem::path& cacheFile) override;

private:
    xDirectX& device_;
};

// The texture a mesh group's name asks for: what follows the first '/' when
// one stands after the first character, else the whole name.
std::string ModelTextureName(std::string_view groupText);
