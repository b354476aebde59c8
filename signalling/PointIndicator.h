#pragma once

#include "signalling/Signal.h"

// A signal that shows how the points at its node lie: every simulated second
// it clears its On bit and lights its Junction bit exactly while the points
// are reversed; its type's lamps turn that into light. It takes no part in
// routes or track circuits, and is stored exactly like a signal.
class cPointIndicator : public cSignal
{
public:
    cPointIndicator(cTrackDoc* document, float x, float y);

    int OnTrain(CTrain* train, int arriving, int upDown, LayoutView* view) override;
    void PeriodicUpdate(LayoutView* view) override;
    void Tick(LayoutView* view, float elapsedSeconds) override;
    // The file holds what the indicator shows once it has looked at its
    // points, as a load leaves it; the signal's settling would light its
    // Caution bit, which nothing of its own ever puts out.
    void Relink() override;

    // The page's model name: the type's.
    std::string OpenPage() const { return GetSignalTypeName(); }
    // With `ok` the indicator takes the type of that name; a name the
    // library lacks keeps the present type, whose lamps it needs. However
    // the page was left, it faces its node's junction again.
    void ClosePage(const std::string& typeName, bool ok);

private:
    // Faces up when end 1 of its node is a junction; false without a node.
    cNode* FaceTheJunction();
};
