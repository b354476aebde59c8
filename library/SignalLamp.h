#pragma once

#include "library/ModelPart.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One state of a lamp or arm: the aspect bits it stands for and what it
// shows then.
struct cSignalLampState
{
    // High byte from the letters before the ".", low byte from those after.
    std::uint16_t mask = 0;
    // The red of a lamp (its low byte), or the angle of an arm in degrees.
    std::int16_t value = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // 0 steady, 1 lit in the second half of each second, 2 in the first.
    std::uint8_t flash = 0;
};

// One lamp or arm of a signal model, read from its "lamp" or "arm" section,
// and the chain of those that follow it in the same section.
class cSignalLamp
{
public:
    enum Kind
    {
        Lamp = 0,
        Arm = 1,
    };

    explicit cSignalLamp(int kind);
    ~cSignalLamp();
    cSignalLamp(const cSignalLamp&) = delete;
    cSignalLamp& operator=(const cSignalLamp&) = delete;

    // Reads definitions from the cursor, which stands after the "lamp" or
    // "arm" that opened this one; each further "lamp" or "arm" starts the
    // next definition of the chain. Stops on "[end]" (left on it), NUL or the
    // end of the text. The script blocks are translated and appended to
    // `lampScript`; without one (the lamps of other models) they are
    // dropped.
    void CompileSignalDefinition(const char*& cursor, const char* end, float unitScale,
                                 std::string* lampScript);

    // The folder of the signal file; later definitions of the chain take it
    // too.
    void SetFolder(const std::string& path);
    const std::string& GetFolder() const { return folder_; }

    // 0 for a lamp; for an arm the sign of the first state with an angle.
    int GetArmDirection() const;

    cSignalLamp* GetNext() const { return next_; }
    int GetKind() const { return kind_; }
    int GetId() const { return id_; }
    bool HasPStates() const { return hasPStates_; }
    const std::array<float, 3>& GetPivot() const { return pivot_; }
    int GetAxis() const { return axis_; }
    int GetSkinTexture() const { return skinTexture_; }
    const cModelPartList& GetFills() const { return fills_; }
    // Highest mask first; states of equal masks in the order read.
    const std::vector<cSignalLampState>& GetStates() const { return states_; }

private:
    void ReadArmHeader(const char*& cursor, const char* end, float unitScale);
    void ReadFillPolygon(const char*& cursor, const char* end, float unitScale);
    void ReadState(const char*& cursor, const char* end);
    void ReadSkin(const char*& cursor, const char* end, bool& textEnded);
    void AddState(const cSignalLampState& state);

    cModelPartList fills_;
    cSignalLamp* next_ = nullptr;
    std::vector<cSignalLampState> states_;
    std::string folder_;
    bool hasPStates_ = false;
    int kind_;
    std::array<float, 3> pivot_{};
    // 0 x, 1 y, 2 z; an arm whose header names none turns about x.
    int axis_ = 0;
    int skinTexture_ = 0;
    int id_ = 0;
};

// The translation of one script block of a lamp section: the lamp and arm
// calls address definition `id`, the "#" tests become the signal's.
std::string TranslateLampBlock(std::string block, int id);
