#include "library/ModelPart.h"

#include <new>
#include <utility>

namespace
{

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer must see each part freed.
constexpr bool Kept = false;
#else
constexpr bool Kept = true;
#endif
constexpr std::size_t MostKept = 4096;

struct FreeSlot
{
    FreeSlot* next;
};

// Plain values without a destructor, so that parts freed by other objects'
// destructors as the thread or the program ends still find them usable.
struct KeptSlots
{
    FreeSlot* first = nullptr;
    std::size_t count = 0;
    bool ended = false;
};

thread_local KeptSlots keptSlots;

// Made on a thread's first kept slot; gives them all back to the heap as the
// thread ends, after which parts go straight to the heap.
struct KeptSlotsEnd
{
    KeptSlotsEnd() = default;
    KeptSlotsEnd(const KeptSlotsEnd&) = delete;
    KeptSlotsEnd& operator=(const KeptSlotsEnd&) = delete;
    ~KeptSlotsEnd()
    {
        keptSlots.ended = true;
        while (keptSlots.first != nullptr)
        {
            FreeSlot* slot = keptSlots.first;
            keptSlots.first = slot->next;
            ::operator delete(slot);
        }
        keptSlots.count = 0;
    }
};

} // namespace

void* cModelPart::operator new(std::size_t size)
{
    KeptSlots& kept = keptSlots;
    if (size != sizeof(cModelPart) || kept.first == nullptr)
        return ::operator new(size);
    FreeSlot* slot = kept.first;
    kept.first = slot->next;
    --kept.count;
    return slot;
}

void cModelPart::operator delete(void* memory, std::size_t size) noexcept
{
    if (memory == nullptr)
        return;
    KeptSlots& kept = keptSlots;
    if (!Kept || size != sizeof(cModelPart) || kept.ended || kept.count >= MostKept)
    {
        ::operator delete(memory);
        return;
    }
    if (kept.count == 0)
    {
        thread_local KeptSlotsEnd end;
        static_cast<void>(end);
    }
    kept.first = new (memory) FreeSlot{kept.first};
    ++kept.count;
}

cModelPartList::~cModelPartList()
{
    Clear();
}

cModelPartList::cModelPartList(cModelPartList&& other) noexcept
    : head_(std::exchange(other.head_, nullptr)), tail_(std::exchange(other.tail_, nullptr)),
      count_(std::exchange(other.count_, 0))
{
}

cModelPartList& cModelPartList::operator=(cModelPartList&& other) noexcept
{
    if (this != &other)
    {
        Clear();
        head_ = std::exchange(other.head_, nullptr);
        tail_ = std::exchange(other.tail_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

void cModelPartList::PushFront(std::unique_ptr<cModelPart> part)
{
    cModelPart* raw = part.release();
    raw->next = head_;
    head_ = raw;
    if (tail_ == nullptr)
        tail_ = raw;
    ++count_;
}

void cModelPartList::PushBack(std::unique_ptr<cModelPart> part)
{
    cModelPart* raw = part.release();
    raw->next = nullptr;
    if (tail_ != nullptr)
        tail_->next = raw;
    else
        head_ = raw;
    tail_ = raw;
    ++count_;
}

void cModelPartList::Splice(cModelPartList&& other)
{
    if (other.head_ == nullptr)
        return;
    if (tail_ != nullptr)
        tail_->next = other.head_;
    else
        head_ = other.head_;
    tail_ = other.tail_;
    count_ += other.count_;
    other.head_ = other.tail_ = nullptr;
    other.count_ = 0;
}

void cModelPartList::Clear()
{
    while (head_ != nullptr)
    {
        cModelPart* part = head_;
        head_ = part->next;
        delete part;
    }
    tail_ = nullptr;
    count_ = 0;
}

std::unique_ptr<cModelPart> cModelPart::Create(float gloss)
{
    // Every member has its own initializer, so default initialization gives
    // the same part as make_unique's value initialization without first
    // clearing the whole object, which took a string instruction slow to start.
    std::unique_ptr<cModelPart> part(new cModelPart);
    part->gloss = gloss;
    return part;
}

std::unique_ptr<cModelPart> cModelPart::CopyFace() const
{
    auto copy = std::make_unique<cModelPart>();
    copy->kind = kind;
    copy->vertices = vertices;
    copy->normal = normal;
    copy->colour = colour;
    copy->gloss = gloss;
    copy->cwMarks = cwMarks;
    if (textureCoordinates)
        copy->textureCoordinates = std::make_unique<std::array<float, 8>>(*textureCoordinates);
    copy->angle = angle;
    copy->stripVertexCount = 0;
    copy->linkSectionFrom = linkSectionFrom;
    copy->linkSectionTo = linkSectionTo;
    copy->material = material;
    copy->texture = texture;
    copy->textureColour = textureColour;
    copy->textureParams = textureParams;
    copy->name = name;
    copy->flipped = flipped;
    copy->faceFlags = faceFlags;
    return copy;
}
