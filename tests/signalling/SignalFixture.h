#pragma once

#include "app/LayoutGlobals.h"
#include "library/SignalList.h"
#include "signalling/Signal.h"
#include "tests/features/FeatureFixture.h"
#include "tests/signalling/SignalTypeFromModel.h"

#include <string>

// A document with hand-placed nodes and signal types made from model text;
// the types leave the program's list when the test ends.
class SignalFixture : public FeatureFixture
{
protected:
    SignalFixture() { LayoutFileVersion = CurrentLayoutFileVersion; }
    ~SignalFixture() override
    {
        SignalTypeList.Clear();
        SaveFixedOnly = false;
        LayoutFileVersion = CurrentLayoutFileVersion;
    }

    // A type of that name read from the keywords of a signal model.
    cSignalType& AddType(const std::string& name, const std::string& model)
    {
        return AddSignalTypeFromModel(name, model);
    }

    // A signal on a node of its own at (x, y); the node owns it.
    cSignal* AddSignal(float x, float y)
    {
        AddNode(x, y);
        return new cSignal(&Document(), x, y);
    }
};
