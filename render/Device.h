#pragma once

#include "platform/gfx/Device.h"
#include "platform/gfx/Font.h"
#include "platform/input/Joystick.h"
#include "platform/sound/OpenAlSoundSlots.h"
#include "render/TextureCache.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class xObject;

// A text and where it goes for xDirectX::DrawTextInRect.
struct TextRecord
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::uint32_t colour = 0;
    std::string text;
};

// The one object the view draws its 3D scene through: the device, the
// camera, the projection, the texture cache and the list of every render
// object. Without a device every drawing call does nothing.
class xDirectX
{
public:
    xDirectX();
    ~xDirectX();
    xDirectX(const xDirectX&) = delete;
    xDirectX& operator=(const xDirectX&) = delete;

    // 0, or E_FAIL when no device can be made for the window.
    platform::gfx::Result Create(platform::gfx::DeviceFactory& factory, platform::gfx::Surface* window);
    // After the window changed size; render objects lose their buffers and
    // rebuild them. Returns the device's loss codes as they come.
    platform::gfx::Result ResetDevice(platform::gfx::Surface* window);

    platform::gfx::Device* GetDevice() const { return device_.get(); }
    xTextureCache& GetTextureCache() { return textureCache_; }

    xObject* NewObject();
    void OnObjectDeleted();
    xObject* GetFirstObject() const { return head_; }
    int GetObjectCount() const { return objectCount_; }
    // Taken while the list is relinked and by the worker while it steps from
    // one object to the next, so it never follows a link being changed.
    std::mutex& GetObjectListMutex() { return objectListMutex_; }
    // Signalled, with the list mutex, when the worker lets go of an object.
    std::condition_variable& GetObjectIdleCondition() { return objectIdle_; }
    bool IsObjectListChanged() const { return objectListChanged_.load(std::memory_order_acquire); }
    void ClearObjectListChanged() { objectListChanged_.store(false, std::memory_order_release); }

    void SetCameraPosition(double x, double y, double z);
    void SetCameraTarget(double x, double y, double z);
    int SetCameraTilt(double tilt);
    void GetCameraPosition(double& x, double& y, double& z) const;
    void GetCameraTarget(double& x, double& y, double& z) const;

    void UpdateProjection();
    void SetOrthoProjection(double width);
    void GetProjection(platform::gfx::Matrix& matrix) const;
    void SetProjection(const platform::gfx::Matrix& matrix);

    void SetClearColour(std::uint32_t argb) { clearColour_ = argb; }
    platform::gfx::Result BeginFrame();
    platform::gfx::Result EndFrame();
    // A preview window that shares the device: its surface, or null without
    // a device.
    platform::gfx::Surface* CreateSwapChain(platform::gfx::Surface* window);
    // The references left, always 0: the window owns its surface.
    int ReleaseSwapChain(platform::gfx::Surface* chain);
    platform::gfx::Result BeginSwapChainFrame(platform::gfx::Surface* chain);
    platform::gfx::Result EndSwapChainFrame(platform::gfx::Surface* chain);

    int DrawText(int x, int y, std::uint32_t colour, const std::string& text);
    int DrawTextInRect(const TextRecord& record);
    bool HasFont() const { return font_ != nullptr; }

    bool WorldToScreen(double x, double y, double z, double& sx, double& sy, double& sz) const;
    bool ModelToScreen(double x, double y, double z, double& sx, double& sy, double& sz) const;
    // The point at the window point on the far plane, or at `depth` (0 the
    // near plane, 1 the far one).
    int ScreenToWorld(double& x, double& y, double& z, int windowX, int windowY, double depth = 1.0) const;

    bool GetStatusText(std::string& text) const;
    bool SupportsTweening() const;
    // The statistics overlay shows this; it has always been 0.
    int GetLightCount() const { return 0; }
    void SetOverlayMode(bool on);
    platform::gfx::Caps GetCaps() const;
    void CountDrawnObject() { ++drawnCount_; }
    int GetDrawnCount() const { return drawnCount_; }

    bool GetSoftwareVertexProcessing() const { return softwareVertexProcessing_; }
    void SetSoftwareVertexProcessing(bool on) { softwareVertexProcessing_ = on; }
    std::uint64_t GetAvailableTextureMemory() const;
    // Objects with several texture stages are drawn once per stage.
    bool GetMultiPassTerrainTexture() const { return multiPassTerrainTexture_; }
    void SetMultiPassTerrainTexture(bool on) { multiPassTerrainTexture_ = on; }

    // --- scene lighting, fog and clip plane ---
    // Light 0 and the ambient level from the sun's brightness, place and
    // ambient grey, dimmed by the darkness percentage.
    void SetSunLight(float brightness, float azimuth, float elevation, int ambient, int darkness);
    void SetDarkness(int darkness);
    int GetDarkness() const { return darkness_; }
    const platform::gfx::Vector3& GetSunDirection() const { return sunDirection_; }
    // Light 1, a grey light from above; 0 or less switches it off.
    void SetFillLight(int percent);
    int GetFillLight() const { return fillLight_; }
    // Softens the sun for every device from its next update.
    static void SetLightHardness(int percent);
    // An object light (lamps, headlights) in the first free index 5..22;
    // 0 when all are taken.
    int CreateLight(platform::gfx::LightType type);
    void SetLightColours(int index, float diffuseRed, float diffuseGreen, float diffuseBlue, float ambientRed,
                         float ambientGreen, float ambientBlue, float specularRed, float specularGreen,
                         float specularBlue);
    void SetLightCone(int index, float range, float outerAngle, float innerAngle, float falloff);
    // Fails for a light that is not enabled.
    platform::gfx::Result PlaceLight(int index, double x, double y, double z, double dx, double dy, double dz);
    void DisableLight(int index);
    // Density 0 switches fog off; otherwise linear fog from 10000 / density
    // to 50000 / density.
    void SetFog(int density, std::uint32_t colour);
    void SetClipPlane(double x, double z, double angle, double tilt);
    void DisableClipPlane();

    // --- built-in meshes, made on first use ---
    // 0, or -1 when a render object could not be made.
    int BuildMarkerObjects();
    // The full-size red arrow, or the small green one.
    xObject* GetMarkerObject(bool full);
    int DrawMarker(double x, double y, double z, double heading, bool small);
    // The smoke puff; the texture is taken on the first call only.
    int DrawPuff(double x, double y, double z, double scale, int texture);
    // A filled rectangle in window pixels; -1 when its buffer cannot be
    // written.
    int DrawScreenRect(int left, int top, int right, int bottom, std::uint32_t colour);

    // --- sound slots and the game controller ---
    // Opens the sound output (the default device when none is given) with
    // its 30 slots; without an output the slots stay silent.
    void InitSound(std::unique_ptr<platform::sound::SoundOutput> output = nullptr);
    // The slots lever frames and trains play through; opened on first use.
    platform::sound::OpenAlSoundSlots& GetSound();
    // The slots lever frames ring and clatter in: the device's own unless
    // others were put in their place (a recorder, in tests).
    platform::sound::SoundSlots& GetFrameSounds();
    void SetFrameSounds(std::unique_ptr<platform::sound::SoundSlots> slots) { frameSounds_ = std::move(slots); }
    bool SoundEnabled() const { return true; }
    // Every occupied slot a quarter of a decibel quieter; once a tick while
    // the simulation is paused.
    void FadeSounds();
    // Opens the first game controller, or closes the open one: 0, or -1
    // when none could be opened.
    static int ToggleJoystick();
    static bool IsJoystickOpen();
    static bool JoystickActive() { return IsJoystickOpen(); }
    static int PollJoystick();
    static float GetJoystickAxis(int axis);
    static bool GetJoystickButton(int button);

private:
    void PlaceListener(double x, double y, double z);
    void OrientListener(double x, double y, double z);
    void DeleteBuiltInObjects();
    void ResetCamera();
    void UpdateViewMatrix();
    float AspectRatio() const;
    void ApplyDefaultStates();
    bool Project(const platform::gfx::Matrix& world, double x, double y, double z, double& sx, double& sy,
                 double& sz) const;

    bool created_ = false;
    std::unique_ptr<platform::gfx::Device> device_;
    platform::gfx::Surface* window_ = nullptr;
    platform::gfx::Vector3 eye_{0, 0, 0};
    platform::gfx::Vector3 up_{0, 0, 0};
    std::unique_ptr<platform::gfx::Font> font_;
    xTextureCache textureCache_;
    std::uint32_t clearColour_ = 0;
    double tilt_ = 0.0;
    xObject* head_ = nullptr;
    platform::gfx::Vector3 lookAt_{0, 0, 0};
    int objectCount_ = 0;
    int drawnCount_ = 0;
    bool softwareVertexProcessing_ = false;
    bool multiPassTerrainTexture_ = false;
    std::atomic<bool> objectListChanged_{false};
    std::mutex objectListMutex_;
    std::condition_variable objectIdle_;

    platform::gfx::Vector3 sunDirection_{0, 0, 0};
    int darkness_ = 0;
    int fillLight_ = 0;
    int sunAmbient_ = 0;
    float sunBrightness_ = 0.0f;
    float sunAzimuth_ = 0.0f;
    float sunElevation_ = 0.0f;

    std::unique_ptr<platform::sound::OpenAlSoundSlots> sound_;
    std::unique_ptr<platform::sound::SoundSlots> frameSounds_;

    xObject* markerArrow_ = nullptr;
    xObject* smallWhiteMarker_ = nullptr;
    xObject* smallGreenMarker_ = nullptr;
    xObject* puffMesh_ = nullptr;
    xObject* screenRect_ = nullptr;
};
