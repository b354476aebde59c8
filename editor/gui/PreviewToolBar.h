#pragma once

class wxFrame;
class wxToolBar;

// The preview window's commands: its tool bar's buttons, less 20000 as the
// editor's command ids are.
enum PreviewCommand
{
    ID_PREVIEW_SELECTION_OVERLAY = 12775,
    ID_PREVIEW_TRACK_UNDER_MODEL = 12776,
    ID_PREVIEW_CAB1 = 12800,
    ID_PREVIEW_CAB2 = 12801,
    ID_PREVIEW_DIRECTIONAL_LIGHTING = 12803,
    ID_PREVIEW_REFRESH = 12808,
    ID_PREVIEW_STOP_ANIMATION = 12809,
    ID_PREVIEW_STEP_ANIMATION = 12810,
    ID_PREVIEW_RUN_ANIMATION = 12811,
    ID_PREVIEW_DIM_LIGHTING = 12812,
    ID_PREVIEW_MEDIUM_LIGHTING = 12813,
    ID_PREVIEW_BRIGHT_LIGHTING = 12814,
    ID_PREVIEW_UNUSED_1 = 12816,
    ID_PREVIEW_UNUSED_2 = 12817,
    ID_PREVIEW_WIREFRAME = 12818,
    ID_PREVIEW_TEST_CONTROLS = 12821,
};

// Makes the frame's tool bar with the buttons in their order, their tips
// and pictures; the two buttons without a command show disabled.
wxToolBar* CreatePreviewToolBar(wxFrame& frame);
