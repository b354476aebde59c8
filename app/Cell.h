#pragma once

#include "network/NetworkPool.h"
#include "platform/core/Archive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{
class Canvas;
} // namespace platform

class CVRNMap;
class cNode;
class cSceneryItem;
class cTrackDoc;
class cTreeItem;
struct AreaOperation;
struct PrintInfo;
struct PrintSetup;
class wxWindow;

// One 10 x 10 unit cell of the cell map: the track nodes, scenery items,
// trees and label that stand in its area. The cell owns its node chain
// (linked through the nodes' next-in-cell pointers), its scenery chain and
// its tree list.
class cCell : public platform::Serializable, public PooledInNetwork<cCell>
{
public:
    static const platform::RuntimeClass Class;

    // Older programs read no more nodes than this from one cell record; a
    // longer chain is written as several records of the same cell.
    static constexpr int MaxNodesPerRecord = 102;

    // Flags byte of the cell record.
    static constexpr std::uint8_t LabelFollows = 0x01;
    static constexpr std::uint8_t BadFileFlag = 0x02;
    static constexpr std::uint8_t NodesFollow = 0x04;
    static constexpr std::uint8_t SceneryFollows = 0x08;

    // A cell of a map keeps the map node over it told of its label.
    explicit cCell(CVRNMap* map = nullptr);
    // Frees the nodes too, which they allow only while the whole layout is
    // freed (BulkDeleteFlag).
    ~cCell() override;
    cCell(const cCell&) = delete;
    cCell& operator=(const cCell&) = delete;

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // The record without a document: nodes read this way belong to none.
    void Serialize(platform::Archive& archive) override { Serialize(archive, nullptr); }
    // Storing writes the first record (RecordCount() tells how many the cell
    // needs); loading reads one record and adds its contents to what the cell
    // holds. A damaged record raises ArchiveError; what was read of it by
    // then is freed and the cell keeps what it held before.
    void Serialize(platform::Archive& archive, cTrackDoc* document);
    // The records needed to store the whole node chain, at least one.
    int RecordCount() const;
    // Record `part` (0 to RecordCount() - 1): the first carries the label,
    // the scenery and the first MaxNodesPerRecord nodes, each later one only
    // the next MaxNodesPerRecord nodes.
    void StoreRecord(platform::Archive& archive, cTrackDoc* document, int part);

    // No node, no label, and no scenery other than tree-type items; trees and
    // the to-do mark do not count. Empty cells are not stored.
    bool IsEmpty() const;
    // Anything at all stands in the cell: node, label, scenery item, tree or
    // to-do mark. A cell without content may be freed.
    bool HasContent() const;

    cNode* GetFirstNode() const { return firstNode_; }
    // Takes ownership and puts the node first. A node that is already in the
    // chain only beeps.
    void AddNode(cNode* node);
    // Takes the node out of the chain and clears its next-in-cell pointer; the
    // caller owns it again. A node that is not in this cell's chain is left
    // as it is (it may be another cell's) and the answer is false.
    bool UnlinkNode(cNode* node);
    // Unlinks the node, takes it out of the network and hands it to the
    // document, which frees it with the layout. Nothing happens to a node
    // that is not in this cell's chain.
    void DeleteNode(cTrackDoc& document, cNode* node);

    // A label's text as it arrives from a file: the part before its first
    // 0 byte, which is all a label shows and all a differential carries.
    static std::string LabelText(std::string_view text);
    bool HasLabel() const { return label_.has_value(); }
    // Empty when the cell has no label.
    const std::string& GetLabel() const;
    // The label becomes the text's `LabelText`; a text of nothing takes the
    // label away, so that the layout holds no label its differential could
    // not carry.
    void SetLabel(const std::string& text);
    void RemoveLabel();
    // "Edit Text" on the label: OK with a text sets it, OK with none removes
    // the label.
    void EditLabel(wxWindow* parent);

    bool HasToDoMark() const { return toDoMark_ != 0; }
    void SetToDoMark(bool marked) { toDoMark_ = marked ? 1 : 0; }

    cSceneryItem* GetFirstScenery() const { return scenery_.get(); }
    // On the printed plan, the cell's centre given: its label, its nodes and
    // a mark where it holds scenery.
    void DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup, float centreX,
                    float centreY) const;
    // A tree-type item becomes a tree record; any other item goes in right
    // after the first item, or becomes the first.
    void AddScenery(std::unique_ptr<cSceneryItem> item);
    // Takes the item out of the chain and hands it back with its next pointer
    // cleared; none when the item is not in the chain.
    std::unique_ptr<cSceneryItem> RemoveScenery(cSceneryItem* item);
    cTreeItem* GetFirstTree() const { return trees_.get(); }
    // Goes in right after the first tree, or becomes the first.
    void AddTree(std::unique_ptr<cTreeItem> tree);
    // Hands over the whole tree list, leaving the cell without trees.
    std::unique_ptr<cTreeItem> TakeTrees();
    // Frees the scenery chain and the tree list.
    void ClearScenery();

    // The first item whose plan distance to (x, y) is below `distance`; with
    // `fromFront` each item is measured from 5 units behind it.
    cSceneryItem* FindSceneryNear(float x, float y, bool fromFront, float distance) const;
    // The first item within 0.1 of (x, y) with that type name and an angle
    // within 0.1.
    cSceneryItem* FindSceneryAt(float x, float y, float angle, const std::string& typeName,
                                cTrackDoc& document) const;

    // Gives every ordinary item whose lowered type name appears in the lowered
    // `nameMap` as "name>" the type named after the ">" (up to the first
    // control character, trimmed), entered in the document's table.
    void RemapSceneryTypes(cTrackDoc& document, const std::string& nameMap);

    // The cell's share of an area operation; (centreX, centreY) is the
    // cell's centre.
    void ApplyArea(cTrackDoc& document, const AreaOperation& area, float centreX, float centreY);

    // Stores the tree list, when there is one.
    void SerializeTrees(platform::Archive& archive);

    // The library items of the cell: its scenery models with their textures
    // and the models they place, then what its nodes' links use.
    void CollectLibraryItems(std::string& sceneryList, cTrackDoc& document, std::string& ohleList,
                             std::string& trackList, std::string& textureList) const;

    // "Text" line of the label, then the lines of the nodes; (x, y) are the
    // cell's indices.
    void ExportText(std::string& text, std::uint16_t x, std::uint16_t y) const;

private:
    void StoreNodes(platform::Archive& archive, cTrackDoc* document, int first);
    void MoveTreesOutOfScenery();
    cNode* LastNode() const;
    void ReportLabelChange(bool hadLabel);

    CVRNMap* map_;
    std::optional<std::string> label_;
    cNode* firstNode_ = nullptr;
    int toDoMark_ = 0;
    std::unique_ptr<cSceneryItem> scenery_;
    std::unique_ptr<cTreeItem> trees_;
};
