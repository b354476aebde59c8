#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class cLibraryEntry;

// What one drawn model instance remembers between frames: the values the
// model renderer animates it by, its two door sides, its tilt and the state
// records of its animated parts. Every vehicle holds one, and so does each
// model picker for its preview. The meaning of the render values belongs to
// the renderer; this record only keeps them, resets them and copies them.
class cModelState
{
public:
    // The state record of one animated part, made and read by the renderer.
    struct PartState
    {
        virtual ~PartState() = default;
    };

    cModelState();
    // Beeps when a model was found holding itself.
    ~cModelState();
    cModelState(const cModelState&) = delete;
    cModelState& operator=(const cModelState&) = delete;

    // Every value back to how a new instance starts; the render flag and the
    // owner link keep what they hold, and the part states and the models
    // being drawn are dropped.
    void Reset();
    // Takes the other instance's values, but not its second and third
    // angles, its part counter or its part states.
    void CopyFrom(const cModelState& other);

    float renderValue1 = 0.0f;
    float renderValue2 = 0.0f;
    float renderValue3 = 5.0f;
    float renderValue4 = 5.0f;
    float renderValue5 = 0.0f;
    float renderValue6 = 0.0f;
    float renderValue7 = 8.0f;
    // Percentages, 100 full: the front and rear pantograph positions of a
    // vehicle.
    std::uint8_t level1 = 100;
    std::uint8_t level2 = 100;
    // How far a vehicle's doors stand open, in percent.
    float doorPosition = 0.0f;
    // Non-zero for each side of the model whose doors open; the doors of a
    // side that is 0 stay shut whatever the position.
    std::int32_t doorSide1 = 1;
    std::int32_t doorSide2 = 1;
    std::int32_t renderFlag = 0;
    float renderValue9 = 0.0f;
    // The body's lean into a turn, in radians; added to the cab camera's
    // roll where the model asks for it. The lean follows a target with a
    // velocity of its own.
    float tiltAngle = 0.0f;
    float angle2 = 0.0f;
    float angle3 = 0.0f;
    // The vehicle that carries an articulated part, whose link lighting the
    // part is drawn with; 0 until a part is drawn.
    std::intptr_t ownerLink = 0;
    std::int32_t partValue = 0;
    float partPosition1 = 0.0f;
    float partPosition2 = 0.0f;
    float partPosition3 = 0.0f;
    std::int32_t partCounter = 0;
    std::vector<std::unique_ptr<PartState>> partStates;
    // The models being drawn, outermost first, so that a model holding
    // itself is drawn once; the flag says one was met again. The model
    // editor's previews keep them.
    std::vector<const cLibraryEntry*> modelsDrawn;
    std::int32_t recursion = 0;
};
