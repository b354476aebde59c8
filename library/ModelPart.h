#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The extra values of an angle-bracket texture; what they mean is the
// renderer's business, the reader only keeps them.
struct cTextureParams
{
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint8_t byteParam = 0;
    std::string text;
    std::uint32_t third = 0;
};

// One vertex of a vertex-buffer block (the model editor's reader only).
struct cBufferVertex
{
    float position[3] = {};
    float normal[3] = {};
    // The packed colour of a coloured buffer, else 0.
    std::uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
};

class cModelPart;

// A singly linked list of parts that owns them. New parts of a model go to
// the front, so a model's list holds its parts in the reverse order of the
// text; strip vertices go to the back. Freed without recursion, as a model
// may hold many thousands of parts.
class cModelPartList
{
public:
    cModelPartList() = default;
    ~cModelPartList();
    cModelPartList(cModelPartList&& other) noexcept;
    cModelPartList& operator=(cModelPartList&& other) noexcept;
    cModelPartList(const cModelPartList&) = delete;
    cModelPartList& operator=(const cModelPartList&) = delete;

    void PushFront(std::unique_ptr<cModelPart> part);
    void PushBack(std::unique_ptr<cModelPart> part);
    // Moves every part of `other` to the tail, in their order.
    void Splice(cModelPartList&& other);
    void Clear();

    cModelPart* First() const { return head_; }
    std::size_t Count() const { return count_; }
    bool Empty() const { return head_ == nullptr; }

private:
    cModelPart* head_ = nullptr;
    cModelPart* tail_ = nullptr;
    std::size_t count_ = 0;
};

// One part of a library model: a polygon, a strip, a reference to another
// model, a bogie, door, pantograph, hotspot and the like. The twelve vertex
// floats are the corners P0 to P3 of a polygon; other kinds keep their own
// values in them (positions, lengths, control numbers).
class cModelPart
{
public:
    enum Kind : std::uint8_t
    {
        Fill = 1,
        Strip = 2,
        Rail = 3,
        Sleeper = 4,
        Component = 5,
        Motion1 = 7,
        Motion2 = 8,
        Motion3 = 9,
        Tilt = 10,
        Bogie = 11,
        HeadLight = 12,
        TailLight = 13,
        SubUnit = 14,
        Pantograph = 15,
        Head = 16,
        Arm = 17,
        LinkFill = 18,
        Motion2b = 19,
        Door = 20,
        Pipe = 21,
        Billboard = 22,
        PanArm = 23,
        TrolleyUnit = 24,
        ControlX = 25,
        ControlY = 26,
        ControlZ = 27,
        Conductor = 34,
        Motion4 = 35,
        Hotspot = 50,
        InstrumentGauge = 54,
        VertexBuffer = 62,
        TriangleList = 64,
        Suspend = 65,
        Flow = 67,
        DoorSet = 68,
    };

    // Face flags a fill asks of the code that completes it.
    static constexpr std::uint8_t ReverseFace = 0x01;
    static constexpr std::uint8_t DoubleSided = 0x02;
    static constexpr std::uint8_t AtMark = 0x04;

    // A model is read and freed whole, its parts by the thousand: freed
    // parts' memory is kept by the thread and given to the next parts made
    // (a few thousand at most, the rest going back to the heap), so that
    // most parts cost no call to the general allocator.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    // Every field zero, the kind a component and the gloss the reader's.
    static std::unique_ptr<cModelPart> Create(float gloss);
    // A copy for the back of a double-sided face: its own texture
    // coordinates, the same texture parameters (shared, not copied), not in
    // any list and without strip vertices.
    std::unique_ptr<cModelPart> CopyFace() const;

    float* Corner(int index) { return &vertices[static_cast<std::size_t>(index) * 3]; }
    const float* Corner(int index) const { return &vertices[static_cast<std::size_t>(index) * 3]; }

    std::uint8_t kind = Component;
    std::array<float, 12> vertices{};
    std::array<float, 3> normal{};
    std::array<std::uint8_t, 4> colour{};
    float gloss = 0.0f;
    // Bit 2n marks a "cw" on corner n's x, bit 2n + 1 on its z.
    std::uint8_t cwMarks = 0;
    // Four (u, v) pairs, or none.
    std::unique_ptr<std::array<float, 8>> textureCoordinates;
    float angle = 0.0f;
    // The next part of the list that holds this one; the list owns it.
    cModelPart* next = nullptr;
    cModelPartList stripVertices;
    // The number of strip vertices, or the function number of a cab control.
    std::uint16_t stripVertexCount = 0;
    std::int16_t linkSectionFrom = 0;
    std::int16_t linkSectionTo = 0;
    std::int8_t material = 0;
    std::uint16_t texture = 0;
    std::array<std::uint8_t, 4> textureColour{};
    std::shared_ptr<cTextureParams> textureParams;
    std::string name;
    std::int32_t flipped = 0;
    std::uint8_t faceFlags = 0;
    std::vector<cBufferVertex> bufferVertices;
    std::vector<std::uint16_t> triangleIndices;
};
