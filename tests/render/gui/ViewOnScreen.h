#pragma once

#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "library/LibraryLists.h"
#include "platform/core/SettingsStore.h"
#include "render/TrackView.h"
#include "render/gui/TrackViewCanvas.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/UnloadLibrary.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <array>

struct Rgb
{
    int r, g, b;
};

// Reads what the last frame drew at the window point, counted from the top.
inline Rgb PixelAt(TrackViewCanvas& canvas, int x, int yFromTop)
{
    canvas.MakeCurrent();
    std::array<unsigned char, 4> pixel{};
    glReadBuffer(GL_BACK);
    glReadPixels(x, canvas.Height() - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return {pixel[0], pixel[1], pixel[2]};
}

// The day sky is blue above all.
inline bool IsSky(Rgb c)
{
    return c.b > c.r + 20 && c.b >= c.g;
}

// The grass texture is green above all.
inline bool IsGrass(Rgb c)
{
    return c.g > c.r + 20 && c.g > c.b + 20;
}

// The program's 3D view on a GL canvas in a frame on the screen, with the
// starter library of the program folder: the sample layout opens on it.
class ViewOnScreen : public ::testing::Test
{
protected:
    ViewOnScreen()
    {
        platform::ProgramSettingsStore() = platform::SettingsStore();
        // The sample layout carries this build's number, and its train the
        // starter library's stock, which the program loads at start-up.
        ReadProgramVersion();
        LoadLibraryLists();
        document_.AddView(&view_);
    }
    ~ViewOnScreen() override
    {
        document_.RemoveView(&view_);
        // Deleted at once, so the canvas stops its timer before events are
        // pumped: on a slow build each frame outlasts the timer's period and
        // the queue would never run dry.
        delete frame_;
        platform::PumpEvents();
        ProgramBuild = 0;
        UnloadLibrary();
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    // The view's canvas in the frame, which the fixture deletes.
    void PutViewIn(wxFrame* frame)
    {
        frame_ = frame;
        canvas_ = new TrackViewCanvas(frame, view_);
    }
    // Once the view has its device.
    void OpenSampleLayout()
    {
        ASSERT_TRUE(platform::WaitForEachRound([this] { return view_.GetDevice() != nullptr; }))
            << "the view made no device once its window showed";
        ASSERT_TRUE(document_.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host_.Messages());
    }
    // Draws a frame now.
    void DrawFrame()
    {
        canvas_->MakeCurrent();
        view_.OnDraw();
    }

    ScopedEnvironment home_{ProgramFolderVariable, VIREON_PROGRAM_FOLDER};
    platform::ScriptedHost host_;
    cTrackDoc document_;
    CTrackView view_{&document_};
    wxFrame* frame_ = nullptr;
    TrackViewCanvas* canvas_ = nullptr;
};
