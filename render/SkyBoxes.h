#pragma once

#include <filesystem>
#include <functional>

class xDirectX;
class xObject;

// Three boxes of sky around the camera, for day, twilight and night, each
// showing its own band of the layout's sky texture, cross-faded and turned
// with the clock.
class cSkyBoxes
{
public:
    cSkyBoxes() = default;
    ~cSkyBoxes();
    cSkyBoxes(const cSkyBoxes&) = delete;
    cSkyBoxes& operator=(const cSkyBoxes&) = delete;

    // Makes the boxes when they are missing, or anew after a device reset
    // released them (stopping the worker first, which may be filling
    // them). True when the three exist afterwards.
    // `texture` is asked for only when boxes are made.
    using TextureSource = std::function<std::filesystem::path()>;
    bool Create(xDirectX& device, const TextureSource& texture, const std::function<void()>& stopWorker);
    // Draws the boxes that show at this minute of the day, centred on the
    // camera.
    void Update(xDirectX& device, const TextureSource& texture, const std::function<void()>& stopWorker,
                int minutesOfDay, int start, int end);
    // A new layout builds them from its own texture.
    void Delete();

    bool Exists() const { return day_ != nullptr; }
    // The next update makes the boxes again, from the layout's texture as it
    // is then.
    void MarkReleased();

private:
    xObject* day_ = nullptr;
    xObject* twilight_ = nullptr;
    xObject* night_ = nullptr;
};

// The layout's sky texture in the program's "sky" folder; empty when the
// name would reach outside it or no such file is there.
std::filesystem::path SkyTexturePath(const std::string& name);
