#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

class cXmlNode;

namespace platform::sound
{
class SoundSlots;
}

// A point in layout metres: plan x and y, and height.
struct SoundPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float height = 0.0f;
};

// What the sound of one vehicle reads from the vehicle, its train, its
// stock and the view; the train fills it before each update.
struct TrainSoundInputs
{
    // The stock model's <sound> section; none without one.
    const cXmlNode* section = nullptr;
    // Holds "sound" with the stock's wave files.
    std::string programFolder;
    // The program's sound switch.
    bool soundOn = true;
    bool roadVehicle = false;
    bool hasPower = false;
    bool steamEngine = false;
    // Stock plays "whistle" rather than "horn" by default.
    bool whistle = false;
    bool awsAcknowledge = false;
    // Metres run between two exhaust beats.
    float beatDistance = 0.0f;
    // Metres per second; the train's speed is its head's.
    float speed = 0.0f;
    float maxSpeed = 0.0f;
    // Cab controls in percent: power and master controller.
    int powerControl = 0;
    int masterControl = 0;
    // The train's parameter array; the schemes read and keep some of their
    // state in it (see TrainSound).
    std::span<float> params;
    SoundPoint bogieCentre;
    SoundPoint cameraEye;
    // Plan headings in radians: the vehicle's end, and its two bogies.
    float endHeading = 0.0f;
    std::array<float, 2> bogieHeadings{};
    // The view rides in this vehicle's cab / follows this train.
    bool inCab = false;
    bool followed = false;
    // The view runs the simulation ahead: what happens meanwhile is not
    // heard, then or afterwards.
    bool runningAhead = false;
    // Percent of darkness under the vehicle: tunnels are above 25.
    int darkness = 0;
};

// One-shot sounds of a train.
enum class TrainSoundKind
{
    BrakeRelease = 0,
    Horn = 1,
    AwsBell = 2,
    AwsCaution = 3,
    BrakeApply = 4,
    DoorsOpen = 5,
    DoorsClose = 6,
    AwsCautionLoop = 7,
    AwsCautionEnd = 8,
    GuardsWhistle = 9,
    Couple = 10,
};

// The sounds of one vehicle: engine and running streams chosen and
// cross-faded by a value of the train, following the stock's <sound>
// section, and one-shot sounds on request. The vehicle's 16 sound slots
// hold device slot numbers; channels 2i and 2i+1 belong to stream i, 6 to
// the horn, 7 to controller and rack noises, 8 to 11 to tunnel echoes and
// 12 to brakes, doors, AWS and effects. Only vehicles within AudibleRange
// of the camera are heard.
//
// Train parameters used: 1, 2 brake values, 5 rack mode, 6 wheel slip,
// 7 engine revolutions; kept here: 13 last master controller position,
// 14 smoothed power, 15 start-up timer, 22 AWS timer. The last rack mode is
// kept in the sound itself: parameter 12 holds the permitted speed, which
// the program's driver sets every tick.
class TrainSound
{
public:
    static constexpr int SlotCount = 16;
    static constexpr float AudibleRange = 500.0f;
    static constexpr std::uint8_t NoFile = 255;

    TrainSound() { ResetSlots(); }

    // One tick of this vehicle's sound. Without a device nothing happens.
    void Update(float dt, TrainSoundInputs& in, platform::sound::SoundSlots* device);
    // Plays a one-shot (or looping) sound of the vehicle; nothing while the
    // view runs ahead.
    void Play(TrainSoundKind kind, bool loop, TrainSoundInputs& in, platform::sound::SoundSlots& device);
    // Without a device the horn sounds on the next update. Asked for while
    // the view runs ahead, it never sounds.
    void SoundHorn(TrainSoundInputs& in, platform::sound::SoundSlots* device);
    bool IsHornRequested() const { return hornRequest_; }
    // The horn started and has not been stopped since.
    bool IsHornSounding() const { return hornSounding_; }
    // Cuts the horn short and drops a request not yet sounded.
    void StopHorn(platform::sound::SoundSlots* device);
    // The second request is kept for the cab and has no sound of its own.
    void RequestSecond() { secondRequest_ = true; }
    // The cab's AWS indication when the train passes an AWS point; shows
    // "AWSCAUTION" or "AWS BELL".
    void AwsIndication(bool caution, TrainSoundInputs& in, platform::sound::SoundSlots* device);
    // Silences and releases every slot the vehicle holds.
    void Release(platform::sound::SoundSlots& device);
    void ResetSlots();

    int GetSlot(int index) const { return slots_.at(static_cast<std::size_t>(index)); }
    std::uint8_t GetSlotState(int index) const { return states_.at(static_cast<std::size_t>(index)); }
    float GetDistanceSinceBeat() const { return sinceBeat_; }

private:
    struct Stream;

    void UpdateStreams(float dt, TrainSoundInputs& in, platform::sound::SoundSlots& device);
    void RunStream(int index, const cXmlNode& node, float dt, TrainSoundInputs& in,
                   platform::sound::SoundSlots& device, Stream& stream);
    void TwoChannels(int index, const Stream& stream, const TrainSoundInputs& in,
                     platform::sound::SoundSlots& device);
    void SteamChannels(int index, const Stream& stream, float dt, const TrainSoundInputs& in,
                       platform::sound::SoundSlots& device);
    void LoopChannel(int channel, const std::string& path, std::uint8_t file, float startVolume,
                     platform::sound::SoundSlots& device);
    // Plays at full volume and the file's own rate, placed at the vehicle.
    void OneShot(int channel, const std::string& path, const TrainSoundInputs& in,
                 platform::sound::SoundSlots& device, bool loop = false);
    void ReleaseChannel(int channel, platform::sound::SoundSlots& device);
    void RunEffect(const cXmlNode& effect, const TrainSoundInputs& in, platform::sound::SoundSlots& device);
    void TunnelEchoes(const TrainSoundInputs& in, platform::sound::SoundSlots& device);
    void PlaceSlots(const TrainSoundInputs& in, platform::sound::SoundSlots& device);

    std::array<int, SlotCount> slots_{};
    std::array<std::uint8_t, SlotCount> states_{};
    bool hornRequest_ = false;
    bool hornSounding_ = false;
    bool secondRequest_ = false;
    float sinceBeat_ = 0.0f;
    float previousSpeed_ = 0.0f;
    // The rack mode the running sound's files were chosen for.
    bool onRack_ = false;
    // Stream 0's files and mix, which the tunnel echoes repeat.
    std::string stream0Set_;
    bool stream0TwoChannel_ = false;
    float stream0Weight_ = 0.0f;
};

// Where a wave file that the stock names lies below the program folder:
// "sound\<name>.wav", or "sound\<name><number>.wav" with a number. Empty
// for a name that would reach outside the sound folder.
std::string TrainSoundPath(const std::string& programFolder, const std::string& name, int number = -1);
