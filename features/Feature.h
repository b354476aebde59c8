#pragma once

#include <string>

class cTrackDoc;
class CTrackView;

// Base of everything placed at a track node that acts on passing trains. The
// features of one node form a chain, and each feature owns the rest of the
// chain behind it. Kinds the simulation steps keep their document here and
// stand in the document's active-feature list while they live.
class cFeature
{
public:
    explicit cFeature(cTrackDoc* document = nullptr);
    // Leaves the document's active-feature list, then frees the chain behind.
    virtual ~cFeature();
    cFeature(const cFeature&) = delete;
    cFeature& operator=(const cFeature&) = delete;

    // The type name equals `name` without regard to case. The stored name is
    // lowered on the way, and is shown and stored so from then on.
    bool IsType(const std::string& name);
    const std::string& GetTypeName() const { return typeName_; }

    cFeature* GetNext() const { return next_; }
    // Replaces the next pointer without freeing what it pointed to.
    void SetNext(cFeature* feature) { next_ = feature; }

    void GetPosition(float& x, float& y) const;
    void SetPosition(float x, float y);
    cTrackDoc* GetDocument() const { return document_; }

    // After a layout has loaded; answers 1.
    virtual int Connect();
    // Just before a layout, position or differential file is written.
    virtual void Relink();
    // Once each whole simulated second.
    virtual void PeriodicUpdate(CTrackView* view);
    // Once each tick of the simulation.
    virtual void Tick(CTrackView* view, float elapsedSeconds);

protected:
    std::string typeName_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    cTrackDoc* document_ = nullptr;

private:
    cFeature* next_ = nullptr;
};
