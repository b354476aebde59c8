/*
 * Base fixture for tests that need the whole document view with the library loaded, drawing to a
 * surface whose size the derived class passes in. SetUp makes the surface, loads the library
 * lists, and only then attaches the view to the document and window and starts its device.
 * TearDown stops the worker first and unloads the library last, once the view is detached.
 */
#pragma once

#include "app/ApplicationVersion.h"
#include "app/TrackDoc.h"
#include "library/LibraryIndex.h"
#include "library/LibraryLists.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/SurfaceViewWindow.h"
#include "render/TrackView.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/UnloadLibrary.h"

#include <gtest/gtest.h>

#include <memory>

// The program's view of a document, with the starter library loaded, drawing
// on the OpenGL back end off screen.
class OffscreenLibraryView : public ::testing::Test
{
protected:
    OffscreenLibraryView(int width, int height) : width_(width), height_(height) {}

    void SetUp() override
    {
        surface = CreateOffscreenSurface(width_, height_);
        ASSERT_TRUE(surface) << "no surfaceless EGL display with GL 2.1; scripts/setup installs Mesa's";
        platform::ProgramSettingsStore() = platform::SettingsStore();
        ReadProgramVersion();
        LoadLibraryLists();
        window = std::make_unique<SurfaceViewWindow>(*surface);
        document.AddView(&view);
        view.SetWindow(window.get());
        view.InitD3D(0);
        ASSERT_NE(view.GetDevice(), nullptr);
    }

    void TearDown() override
    {
        view.StopWorker();
        document.RemoveView(&view);
        view.SetWindow(nullptr);
        UnloadLibrary();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    // Members are built in this order and destroyed in reverse. The environment is in place before
    // the document and view exist, and the document and factory outlive the view that holds their
    // addresses.
    ScopedEnvironment home{ProgramFolderVariable, VIREON_PROGRAM_FOLDER};
    platform::ScriptedHost host;
    std::unique_ptr<platform::gfx::EglSurface> surface;
    std::unique_ptr<SurfaceViewWindow> window;
    platform::gfx::GlDeviceFactory factory;
    cTrackDoc document;
    CTrackView view{&document, &factory};

private:
    int width_;
    int height_;
};
