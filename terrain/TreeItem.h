#pragma once

#include <cstdint>
#include <memory>

namespace platform
{
class Archive;
}

class cSceneryItem;
class cTrackDoc;

// A placed tree. The trees of one cell form a list through their next
// pointer; a tree owns the trees listed after it. Sizes are kept in
// hundredths of a unit, as stored.
class cTreeItem
{
public:
    // Kinds run from 0 to 127: in the layout file a kind byte of 128 or more
    // ends the tree section.
    static constexpr std::uint8_t MaxKind = 127;
    // What a kind beyond MaxKind is taken for, so that the tree is kept.
    static constexpr std::uint8_t GenericKind = 14;

    // 1 unit high and wide.
    explicit cTreeItem(std::uint16_t kind);
    // Frees the rest of the list as well.
    ~cTreeItem();
    cTreeItem(const cTreeItem&) = delete;
    cTreeItem& operator=(const cTreeItem&) = delete;

    // The tree a tree-type scenery item stands for: its position, its type
    // number as the kind, p1 as its width and p2 as its height; none for an
    // item that is no tree.
    static std::unique_ptr<cTreeItem> MakeFromScenery(const cSceneryItem& item);

    void SetPosition(float x, float y, float z);
    // The heights of this tree and the trees listed after it: that of a node
    // standing within 2, else the ground's; where there is neither a tree
    // keeps its height.
    void UpdateChainHeights(cTrackDoc& document);
    // In units; stored as whole hundredths, the fraction cut. Sizes beyond
    // what 16-bit hundredths hold are clamped.
    void SetSize(float width, float height);
    float GetX() const { return x_; }
    float GetY() const { return y_; }
    float GetZ() const { return z_; }
    float GetWidth() const { return width_ / 100.0f; }
    float GetHeight() const { return height_ / 100.0f; }
    std::uint8_t GetKind() const { return kind_; }
    // Puts the record in the form it is drawn in: a kind with its top bit
    // set is taken for 1, kind 1 is the generic kind, and a bush (kind 4) is
    // half as wide as it is high.
    void Normalise();

    cTreeItem* GetNext() const { return next_; }
    // Replaces the next pointer without freeing what it pointed to.
    void SetNext(cTreeItem* tree) { next_ = tree; }
    // Inserts `tree` (and nothing listed behind it) right after this tree.
    void LinkAfter(cTreeItem* tree);

    // Storing writes this tree and every tree listed after it, each as its
    // kind byte and its record; loading reads this tree's record only (the
    // reader has taken the kind byte to construct it). Each tree counts in
    // LoadedTreeCount.
    void Serialize(platform::Archive& archive);

private:
    void SerializeRecord(platform::Archive& archive);

    std::uint8_t kind_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
    std::uint16_t width_ = 100;
    std::uint16_t height_ = 100;
    cTreeItem* next_ = nullptr;
};
