/*
 * Takes the xDirectX wrapper from creation to destruction over recording surfaces and a recording
 * device. The creation tests bring their own factory, which can refuse hardware or software
 * processing, while the DeviceTest ones start from the fixture's working directX and window. They
 * follow the camera and projection, text, frames and swap chains, and the linked list that ties
 * xObjects to their device. A reset or the device's end releases an object's buffers; after a
 * successful reset the object can build them again.
 */
#include "render/Device.h"

#include "tests/render/RecordingDirectX.h"

namespace gfx = platform::gfx;

using DeviceTest = RecordingDirectX;

TEST(DeviceCreateTest, RefusedHardwareProcessingFallsBackToSoftwareAndKeepsTheFlag)
{
    platform::ScriptedHost host;
    gfx::RecordingSurface window(320, 200);
    gfx::RecordingDeviceFactory factory;
    // Software stays allowed, so Create succeeds on its second request. The factory's log proves
    // the order, and the host's empty message list shows that the user is not told.
    factory.refuseHardware = true;
    xDirectX directX;
    ASSERT_EQ(directX.Create(factory, &window), 0);
    EXPECT_TRUE(directX.GetSoftwareVertexProcessing());
    EXPECT_EQ(factory.requests, (std::vector<gfx::VertexProcessing>{gfx::VertexProcessing::Hardware,
                                                                    gfx::VertexProcessing::Software}));
    std::string status;
    EXPECT_TRUE(directX.GetStatusText(status));
    EXPECT_EQ(status, "DX9 OK");
    EXPECT_TRUE(host.RecordedMessages().empty());
}

TEST(DeviceCreateTest, NoDeviceAtAllSaysSoAndLeavesEveryCallHarmless)
{
    platform::ScriptedHost host;
    gfx::RecordingSurface window(320, 200);
    gfx::RecordingDeviceFactory factory;
    factory.refuseHardware = factory.refuseSoftware = true;
    xDirectX directX;
    std::string status;
    // The status tells two failures apart: before Create there is no Direct3D at all, and after
    // the refused Create there is Direct3D but no device.
    EXPECT_FALSE(directX.GetStatusText(status));
    EXPECT_EQ(status, "DX9 failed: Null D3D");

    EXPECT_EQ(directX.Create(factory, &window), gfx::result::Fail);
    EXPECT_EQ(host.LastMessage().text, "DX9");
    EXPECT_EQ(host.LastMessage().caption, "Create Device Failed");
    EXPECT_FALSE(directX.GetStatusText(status));
    EXPECT_EQ(status, "DX9 failed: Null device");
    EXPECT_EQ(directX.BeginFrame(), -1);
    EXPECT_EQ(directX.EndFrame(), -1);
    EXPECT_EQ(directX.ResetDevice(&window), -1);
    double x, y, z;
    // Here 0 means that no point was found, whereas 0 is success for BeginFrame and EndFrame. x, y
    // and z were never initialised, so they must not be read after it.
    EXPECT_EQ(directX.ScreenToWorld(x, y, z, 10, 10), 0);
    xObject* object = directX.NewObject();
    EXPECT_EQ(object->CreateVertexBuffer(3, 32, 0x112), -1);
    // Without a device but with its xDirectX still alive, an object answers 0. One that has
    // outlived its xDirectX answers -1, as a later test shows.
    EXPECT_EQ(object->Render(-1, nullptr, nullptr, false, 0.0f), 0);
    delete object;
}

TEST_F(DeviceTest, CreateSetsTheDefaultCameraAndStates)
{
    double x, y, z;
    directX->GetCameraPosition(x, y, z);
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{0, 3, -5}));
    directX->GetCameraTarget(x, y, z);
    EXPECT_DOUBLE_EQ(y, -10000.0);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::ZEnable), 1u);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::Ambient), 0x40u);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::Lighting), 0u);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::AlphaTestEnable), 1u);
    // The head is an object too, so a count is one higher than the number of objects made.
    EXPECT_EQ(directX->GetObjectCount(), 1) << "the list head";
    EXPECT_TRUE(directX->SupportsTweening() == false) << "the recording device claims no tweening";
}

TEST_F(DeviceTest, PointsBehindTheCameraAreOffScreenWithDepthAboveOne)
{
    directX->UpdateProjection();
    directX->SetCameraPosition(0, 0, -10);
    directX->SetCameraTarget(0, 0, 0);
    double sx, sy, sz;
    // The origin is 10 straight ahead of the camera, so it lands in the middle of the window, at
    // (320, 240).
    EXPECT_TRUE(directX->WorldToScreen(0, 0, 0, sx, sy, sz));
    EXPECT_NEAR(sx, 320, 1e-3);
    EXPECT_NEAR(sy, 240, 1e-3);
    EXPECT_LT(sz, 1.0);
    EXPECT_FALSE(directX->WorldToScreen(0, 0, -20, sx, sy, sz));
    // Perspective depth is Q x (1 - near / z), with Q slightly above 1. At z = -10 the bracket
    // exceeds 1 too, so a point behind the camera fails the upper bound and not the lower one.
    EXPECT_GT(sz, 1.0);
    EXPECT_FALSE(directX->WorldToScreen(1000, 0, 0, sx, sy, sz)) << "beside the window";

    // The far plane under the window's centre lies straight ahead (as near
    // as float depth allows that far out).
    double x, y, z;
    ASSERT_EQ(directX->ScreenToWorld(x, y, z, 320, 240), 1);
    EXPECT_NEAR(x, 0, 1e-1);
    EXPECT_NEAR(y, 0, 1e-1);
    // The far plane is 15000 from a camera standing at -10, which puts the point at 14990. The
    // tolerance is half a percent of that.
    EXPECT_NEAR(z, 15000 - 10, 75);

    // Under the orthographic plan projection a point behind the camera has
    // a depth below 0, and is off screen too.
    directX->SetOrthoProjection(200.0);
    EXPECT_TRUE(directX->WorldToScreen(0, 0, 0, sx, sy, sz));
    EXPECT_FALSE(directX->WorldToScreen(0, 0, -20, sx, sy, sz));
    // Orthographic depth is linear in z, with no division to flip it, so 10 behind the camera
    // comes out below 0. The visibility test therefore needs both bounds.
    EXPECT_LT(sz, 0.0);
}

TEST_F(DeviceTest, TiltRollsTheCameraAtTheNextMove)
{
    directX->SetCameraPosition(0, 0, -10);
    directX->SetCameraTarget(0, 0, 0);
    const gfx::Matrix level = Device().GetTransform(gfx::TransformKind::View);
    EXPECT_EQ(directX->SetCameraTilt(0.3), 0);
    EXPECT_EQ(Device().GetTransform(gfx::TransformKind::View), level) << "the tilt waits for a move";
    // Target and position are the same as before, so only the tilt can account for the changed
    // matrix.
    directX->SetCameraTarget(0, 0, 0);
    EXPECT_NE(Device().GetTransform(gfx::TransformKind::View), level);
}

TEST_F(DeviceTest, LostResetReturnsTheCodeAndTheNextResetRestoresTheDefaults)
{
    xObject* object = NewMesh(0x112, 32, 2);
    void* data = nullptr;
    // The buffer is not unlocked before the reset, so it is released while still locked.
    object->LockBuffer(data, -1);
    directX->SetCameraPosition(7, 7, 7);

    Device().resetResult = gfx::result::DeviceLost;
    EXPECT_EQ(directX->ResetDevice(&window), gfx::result::DeviceLost);
    // The buffers go even though the reset fails. Direct3D 9 refuses to reset while default-pool
    // resources exist, so holding on to them would block the later attempts as well.
    EXPECT_TRUE(object->IsReleased());
    EXPECT_EQ(object->GetVertexBuffer(), nullptr);
    EXPECT_EQ(object->GetIndexBuffer(), nullptr);
    double x, y, z;
    directX->GetCameraPosition(x, y, z);
    EXPECT_EQ(x, 7) << "a lost reset changes nothing more";

    Device().resetResult = gfx::result::Ok;
    window.Resize(800, 400);
    EXPECT_EQ(directX->ResetDevice(&window), gfx::result::Ok);
    directX->GetCameraPosition(x, y, z);
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{0, 3, -5}));
    const gfx::Matrix projection = Device().GetTransform(gfx::TransformKind::Projection);
    // 800 x 400 is twice as wide as high, so the horizontal scale is half the vertical one.
    EXPECT_FLOAT_EQ(projection[0][0], projection[1][1] / 2.0f) << "the new window's aspect";

    // The object builds its buffers again.
    EXPECT_EQ(object->CreateVertexBuffer(6, 32, 0x112), 0);
    EXPECT_FALSE(object->IsReleased());
    delete object;
}

TEST_F(DeviceTest, TextAfterAProjectionChangeMakesTheFontAgain)
{
    EXPECT_FALSE(directX->HasFont());
    directX->DrawText(10, 20, 0xFFFFFF00, "xObjects: 0001");
    EXPECT_TRUE(directX->HasFont());
    directX->SetOrthoProjection(100);
    EXPECT_FALSE(directX->HasFont());
    directX->DrawText(10, 20, 0xFFFFFF00, "xObjects: 0001");
    EXPECT_TRUE(directX->HasFont());
    directX->DrawTextInRect({0, 0, 200, 100, 0xFFFFFFFF, "Centred and broken into lines"});
    ASSERT_EQ(Device().screenImages.size(), 3u);
    // The first two images come from the same text before and after the font was dropped, so equal
    // heights show that it was made again at the same size.
    EXPECT_EQ(Device().screenImages[0].height, Device().screenImages[1].height);
    EXPECT_EQ(Device().screenImages[2].width, 200);
}

TEST_F(DeviceTest, FramesCountDrawnObjectsFromZeroOnEverySurface)
{
    gfx::RecordingSurface preview(100, 80);
    xObject* object = NewMesh(0x112, 32, 1);
    directX->SetClearColour(0xFF102030);
    EXPECT_EQ(directX->BeginFrame(), 0);
    EXPECT_EQ(Device().lastClearColour, 0xFF102030u);
    object->Render(-1, nullptr, nullptr, false, 0.0f);
    EXPECT_EQ(directX->GetDrawnCount(), 1);
    EXPECT_EQ(directX->EndFrame(), 0);
    EXPECT_EQ(window.presents, 1);

    gfx::Surface* chain = directX->CreateSwapChain(&preview);
    // The chain is the caller's own surface and not a new one, so preview has to live until the
    // chain is released.
    ASSERT_EQ(chain, &preview);
    EXPECT_EQ(directX->BeginSwapChainFrame(chain), 0);
    // Starting a preview frame also zeroes the drawn count, so the window's count has to be read
    // before it.
    EXPECT_EQ(directX->GetDrawnCount(), 0);
    EXPECT_EQ(Device().lastClearColour, 0xFF0000FFu) << "previews clear to blue";
    EXPECT_EQ(Device().GetViewport().width, 100);
    EXPECT_EQ(directX->EndSwapChainFrame(chain), 0);
    EXPECT_EQ(preview.presents, 1);
    // Without this switch back, later drawing would go to the preview.
    EXPECT_EQ(Device().GetSurface(), &window) << "the window is the target again";
    EXPECT_EQ(directX->ReleaseSwapChain(chain), 0);
    delete object;
}

TEST_F(DeviceTest, DeletedObjectsLeaveTheListAndFlagTheChange)
{
    xObject* first = directX->NewObject();
    xObject* second = directX->NewObject();
    EXPECT_EQ(directX->GetObjectCount(), 3);
    // The list now runs head, second, first.
    EXPECT_EQ(directX->GetFirstObject()->GetListNext(), second) << "new objects go right after the head";
    EXPECT_EQ(second->GetListNext(), first);
    // Adding objects leaves the flag down; the deletion below raises it.
    EXPECT_FALSE(directX->IsObjectListChanged());
    delete second;
    EXPECT_TRUE(directX->IsObjectListChanged());
    EXPECT_EQ(directX->GetObjectCount(), 2);
    EXPECT_EQ(directX->GetFirstObject()->GetListNext(), first);
    EXPECT_EQ(first->GetListPrevious(), directX->GetFirstObject());
    directX->ClearObjectListChanged();
    delete first;
}

TEST_F(DeviceTest, ObjectsOutlivingTheDeviceAreCutLoose)
{
    xObject* survivor = NewMesh(0x112, 32, 4);
    survivor->SetTexture(WriteTexture("t.bmp", 0xFF0000), "t.bmp", 0);
    // The device goes while the mesh still holds buffers and a texture. It releases the mesh and
    // unlinks it, so the later delete finds neither a neighbour nor a device to update.
    directX.reset();
    EXPECT_TRUE(survivor->IsReleased());
    EXPECT_EQ(survivor->GetListNext(), nullptr);
    EXPECT_EQ(survivor->Render(-1, nullptr, nullptr, false, 0.0f), -1);
    delete survivor; // must not touch the gone device
}

TEST_F(DeviceTest, OverlayModeSwitchesDepthWritesAndLighting)
{
    directX->SetOverlayMode(true);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::ZWriteEnable), 0u);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::Lighting), 0u);
    directX->SetOverlayMode(false);
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::ZWriteEnable), 1u);
    // Leaving overlay mode turns lighting on, although it is off after Create: the mode sets fixed
    // values and does not restore the earlier ones.
    EXPECT_EQ(Device().GetRenderState(gfx::RenderState::Lighting), 1u);
}
