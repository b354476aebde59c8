#pragma once

#include "platform/core/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class Canvas;
} // namespace platform

class cNode;
class cTrackDoc;
class FeatureDrawer;
class LayoutView;
class CTrain;
class cXmlNode;
struct LayoutTransform;
struct PrintInfo;
struct PrintSetup;

// Given to the constructor of a kind that works out its label (and the like)
// from where it is placed, when the feature is made at 0, 0 only to read a
// layout record: the record brings those values, so nothing is looked up.
struct ReadingRecord
{
};

// Base of everything placed at a track node that acts on passing trains. The
// features of one node form a chain, and each feature owns the rest of the
// chain behind it. Kinds the simulation steps keep their document here and
// stand in the document's active-feature list while they live; the others
// keep their document in a field of their own and leave this one empty.
//
// The virtual operations follow one fixed order, which kinds keep when they
// replace some of them.
class cFeature : public platform::Serializable
{
public:
    static const platform::RuntimeClass Class;

    explicit cFeature(cTrackDoc* document = nullptr);
    // Leaves the document's active-feature list, then frees the chain behind.
    ~cFeature() override;
    cFeature(const cFeature&) = delete;
    cFeature& operator=(const cFeature&) = delete;

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    // Features travel through ReadWriteFeature, never as tagged objects:
    // nothing is stored here.
    void Serialize(platform::Archive& archive) override;

    // After a layout has loaded; answers 1.
    virtual int Connect();
    // The type name as a counted string.
    virtual void WriteTypeName(platform::Archive& archive);
    // The feature's line of a copied node text; nothing in the base.
    virtual void AppendListLine(std::string& text);
    // After the node's connections and curves were recomputed.
    virtual void ReleaseCache();
    // What every arriving train is given: pantographs, doors, engine.
    virtual void ApplyCommonEffects(CTrain* train);
    // A train at the node: `arriving` is 1 on the step that brings it there,
    // 0 while it stays. The answer goes back to the train.
    virtual int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view);

    // One feature record of the layout file. Storing writes this feature.
    // Loading is called on a temporary feature with no document and no
    // successor: it reads the tag, creates the kind and reads its body, and
    // puts the new feature at the head of the node's chain. A tag no kind
    // answers to, or a kind that could not be made, raises ArchiveError
    // naming the tag; nothing is left behind.
    virtual void ReadWriteFeature(platform::Archive& archive, cNode* node, cTrackDoc* document);
    // The kind's own fields.
    virtual void SerializeBody(platform::Archive& archive, cTrackDoc* document);
    // One record of a node's position-file pass. Storing writes this
    // feature's running state. Loading is called on ONE temporary feature
    // for all the records of one node's pass: each record goes to the first
    // feature of its type in the node's chain that has not had one yet in
    // this pass. A record that finds no such feature is read into a spare
    // of its kind and dropped, so that the records after it stay in step;
    // a tag no kind answers to raises ArchiveError.
    virtual void ReadWriteFeatureLinks(platform::Archive& archive, cNode* node, cTrackDoc* document);
    // The running state kept in position files; nothing in the base.
    virtual void SerializeLinks(platform::Archive& archive, cTrackDoc* document);
    // Just before a layout, position or differential file is written.
    virtual void Relink();

    // The feature element of the differential file, appended to `output`:
    // the opening and common lines, a kind's own lines, the closing line.
    // Texts are written escaped.
    virtual void WriteFeatureXmlEnd(std::string& output);
    // The opening line and the common lines.
    virtual void WriteFeatureXml(std::string& output);
    // Takes the values of a merged feature element.
    virtual void ReadXml(const cXmlNode& element);
    // The common elements: updn (kept when absent), only, except, route
    // and label.
    virtual void ReadFeatureXml(const cXmlNode& element);
    // Same kind (both type names are lowered on the way), direction, filter,
    // route list and label. Position and arrival effects do not count.
    virtual bool IsEqual(cFeature& other);

    // The train is going away.
    virtual void ForgetTrain(CTrain* train);
    // The train's look-ahead found this feature at (x, y).
    virtual void OnLookAhead(float x, float y, CTrain* train, int upDown, const std::string& route);
    // Gives the train a speed target of `speed` miles per hour at (x, y)
    // when the route filter lets it; an empty route stands for the train's.
    virtual void AddTrainTarget(std::int16_t speed, float x, float y, CTrain* train, int upDown,
                                const std::string& route, const std::string& targetName);
    // Once each whole simulated second.
    virtual void PeriodicUpdate(LayoutView* view);
    // The node moved to (x, y).
    virtual void MoveTo(float x, float y);
    // Once each tick of the simulation.
    virtual void Tick(LayoutView* view, float elapsedSeconds);

    // Whether the feature acts for a train of that route and direction: the
    // direction must equal updn; then "only" wants the train named by the
    // list, "except" wants it not named, and without either every train
    // passes. The list names a train by route word, prefix item ("exp*"),
    // "{road}", "{timetabled}" or a condition in braces.
    virtual bool MatchRoute(const std::string& route, int upDown, CTrain* train);
    // MatchRoute with the train's own route and direction.
    virtual bool MatchTrain(CTrain* train);
    // Stops, reversers and uncouplers ask whether they are to act for a
    // train that has its query flag set, and keep the answer in their
    // route filter.
    virtual void ContextAction(CTrain* train, LayoutView* view, int, int);
    // Transform on this feature and every one behind it.
    virtual void TransformChain(const LayoutTransform& transform);
    // The layout is shifted, scaled or rotated; nothing in the base.
    virtual void Transform(const LayoutTransform& transform);
    // 0 for everything but signals.
    virtual int GetSignalValue();
    virtual void GetPosition(float& x, float& y) const;
    virtual void SetPosition(float x, float y);
    // Once a frame for each feature of a node in drawing range; kinds that
    // show a model hand themselves to the drawer.
    virtual void BuildGeometry(FeatureDrawer& drawer, int pass, cNode* node);
    // The feature's symbol on the printed plan at its node (x, y), its name
    // (textX, textY) pixels off the node's point.
    virtual void DrawOnPlan(platform::Canvas& canvas, const PrintInfo& info, const PrintSetup& setup, float x, float y,
                            int textX, int textY);

    // The type name equals `name` without regard to case. The name itself is
    // left as it is: it is stored with the layout, which must not change
    // with every comparison made before a save.
    bool IsType(const std::string& name);
    const std::string& GetTypeName() const { return typeName_; }

    cFeature* GetNext() const { return next_; }
    // Replaces the next pointer without freeing what it pointed to.
    void SetNext(cFeature* feature) { next_ = feature; }
    // Called on the head of a chain: unlinks `feature` from the chain behind
    // the head (the node removes the head itself). An absent feature leaves
    // the chain as it is.
    void RemoveFromChain(cFeature* feature);
    // Leaves the document's active-feature list and marks it modified.
    void UnregisterFromDocument();

    // Replaces the route name `from` by `to` in the route list (see
    // ReplaceWord).
    void RenameRoute(const std::string& from, const std::string& to);

    cTrackDoc* GetDocument() const { return document_; }

    // A feature read without a label takes the name of the place nearest
    // it, once the whole map is read: the map's place names come after its
    // nodes.
    void TakeAwaitedPlaceName(cTrackDoc& document);

    // The values a feature's page edits.
    int GetExcept() const { return except_; }
    void SetExcept(int except) { except_ = except; }
    int GetOnly() const { return only_; }
    void SetOnly(int only) { only_ = only; }
    const std::string& GetRouteList() const { return routeList_; }
    void SetRouteList(const std::string& list) { routeList_ = list; }
    int GetUpDn() const { return updn_; }
    void SetUpDn(int updn) { updn_ = updn; }
    const std::string& GetLabel() const { return label_; }
    void SetLabel(const std::string& label) { label_ = label; }
    int GetDoorLeft() const { return doorLeft_; }
    int GetDoorRight() const { return doorRight_; }
    void SetDoors(int left, int right);
    int GetLowerPantograph() const { return lowerPantograph_; }
    int GetRaisePantograph() const { return raisePantograph_; }
    void SetPantographChange(int lower, int raise);
    int GetEngineOff() const { return engineOff_; }
    void SetEngineOff(int engineOff) { engineOff_ = engineOff; }
    int GetUpDirection() const { return upDirection_; }
    void SetUpDirection(int upDirection) { upDirection_ = upDirection; }
    float GetHeight() const { return height_; }

protected:
    // For kinds that name themselves after their place: a record read into a
    // document with an empty label waits for TakeAwaitedPlaceName.
    void AwaitPlaceNameIfUnnamed(const cTrackDoc* document);

    // The kind's name ("Stop", "Reverse", ...), compared with the factory's
    // tags without regard to case.
    std::string typeName_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    // The node's height, set by the drawing of the kinds that show a model.
    float height_ = 0.0f;
    std::int32_t except_ = 0;
    std::int32_t only_ = 0;
    // Comma-separated route names and filter words.
    std::string routeList_;
    std::int32_t doorLeft_ = 0;
    std::int32_t doorRight_ = 0;
    std::int32_t lowerPantograph_ = 0;
    std::int32_t raisePantograph_ = 0;
    std::int32_t engineOff_ = 0;
    // The train direction the feature answers to.
    std::int32_t updn_ = 1;
    // Usually the name of the nearest place.
    std::string label_;
    std::int32_t upDirection_ = 0;
    cTrackDoc* document_ = nullptr;

private:
    cFeature* next_ = nullptr;
    bool awaitsPlaceName_ = false;
    // Only on the temporary that reads one node's position-file pass: the
    // features that have had their record.
    std::vector<const cFeature*> linkRecordsServed_;
};
