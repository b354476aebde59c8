/*
 * Checks the registry that lets scripts hold numbers instead of pointers to layout objects. IdOf
 * gives an object an id and repeats it for as long as the object is known, and Find turns the id
 * back into a pointer only for the same kind. Once an object is forgotten its id stays dead, even
 * if the address is used again. The second test goes through the shared registry, where destroying
 * a panel or train has to end its id.
 */
#include "script/ScriptObjects.h"

#include "signalling/Panel.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ScriptObjectsTest, IdsFindOnlyLiveObjectsOfTheirKind)
{
    ScriptObjects objects;
    // IdOf accepts any address, so plain ints are enough here.
    int train = 0;
    int node = 0;
    const std::uint64_t trainId = objects.IdOf(ScriptObjects::Kind::Train, &train);
    const std::uint64_t nodeId = objects.IdOf(ScriptObjects::Kind::Node, &node);

    EXPECT_NE(trainId, 0u);
    EXPECT_NE(trainId, nodeId);
    EXPECT_EQ(objects.IdOf(ScriptObjects::Kind::Train, &train), trainId);
    EXPECT_EQ(objects.IdOf(ScriptObjects::Kind::Train, nullptr), 0u);
    EXPECT_EQ(objects.Find(ScriptObjects::Kind::Train, trainId), &train);
    EXPECT_EQ(objects.Find(ScriptObjects::Kind::Signal, trainId), nullptr);
    EXPECT_EQ(objects.Find(ScriptObjects::Kind::Train, 0), nullptr);
    EXPECT_EQ(objects.Find(ScriptObjects::Kind::Train, 123456789), nullptr);

    // An object made again at the same address is a new object to scripts.
    objects.Forget(&train);
    EXPECT_EQ(objects.Find(ScriptObjects::Kind::Train, trainId), nullptr);
    const std::uint64_t again = objects.IdOf(ScriptObjects::Kind::Train, &train);
    EXPECT_NE(again, trainId);
    EXPECT_EQ(objects.Find(ScriptObjects::Kind::Train, trainId), nullptr);
    EXPECT_EQ(objects.Find(ScriptObjects::Kind::Node, nodeId), &node);
}

TEST(ScriptObjectsTest, LayoutObjectsForgetTheirIdsAsTheyGo)
{
    auto panel = std::make_unique<cPanel>(nullptr, "Box");
    auto train = std::make_unique<CTrain>(nullptr, "Coach", 0.0f, 0.0f, 0.0f);
    const std::uint64_t panelId = TheScriptObjects().IdOf(ScriptObjects::Kind::Panel, panel.get());
    const std::uint64_t trainId = TheScriptObjects().IdOf(ScriptObjects::Kind::Train, train.get());
    EXPECT_EQ(TheScriptObjects().Find(ScriptObjects::Kind::Panel, panelId), panel.get());
    // The ids were taken as numbers beforehand, so they can still be looked up once the objects
    // are gone.
    panel.reset();
    train.reset();
    EXPECT_EQ(TheScriptObjects().Find(ScriptObjects::Kind::Panel, panelId), nullptr);
    EXPECT_EQ(TheScriptObjects().Find(ScriptObjects::Kind::Train, trainId), nullptr);
}
