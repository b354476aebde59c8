/*
 * Lays out the print options, ties each control to a field of the caller's print settings and
 * keeps the two page counts in step with the area to be printed. Each handler follows the same
 * path: read the controls into the settings, measure the area, compute one count from the other,
 * then write the settings back to the controls. The settings are the only state, so typed values
 * reach them while the dialog is still open and not just on OK. Changing a bound has no handler of
 * its own; the new value is picked up at the next transfer from the window.
 */
#include "ui/gui/PrintDialog.h"

#include "app/OccupiedExtent.h"
#include "platform/gui/ModalRunner.h"
#include "ui/PrintSetup.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

dPrintDlg::dPrintDlg(wxWindow* parent, PrintSetup& setup)
    : ExchangeDialog(parent, wxID_ANY, "Print"), setup_(setup)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxCheckBox(this, IdWholeLayout, "Print whole layout"), 0, wxALL, 8);
    // Four columns hold two caption and edit pairs a row: X min and X max on the first, Y min and
    // Y max on the second.
    auto* bounds = new wxFlexGridSizer(4, 4, 8);
    for (const auto& [caption, id] : {std::pair{"X min", IdXMin}, {"X max", IdXMax}, {"Y min", IdYMin}, {"Y max", IdYMax}})
    {
        bounds->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTRE_VERTICAL);
        bounds->Add(new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(80, -1)));
    }
    layout->Add(bounds, 0, wxLEFT | wxRIGHT, 8);

    auto* size = new wxStaticBoxSizer(wxHORIZONTAL, this, "Output Size");
    for (const auto& [caption, id] : {std::pair{"pages across", IdPagesAcross}, {"pages down", IdPagesDown}})
    {
        // The controls inside a frame are children of the static box itself, not of the dialog, as
        // the toolkit wants for a static box sizer.
        size->Add(new wxTextCtrl(size->GetStaticBox(), id, wxEmptyString, wxDefaultPosition, wxSize(50, -1)), 0,
                  wxALL, 4);
        size->Add(new wxStaticText(size->GetStaticBox(), wxID_ANY, caption), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 8);
    }
    layout->Add(size, 0, wxEXPAND | wxALL, 8);

    auto* what = new wxStaticBoxSizer(wxVERTICAL, this, "Print What");
    auto* boxes = new wxGridSizer(2, 4, 16);
    for (const auto& [caption, id] :
         {std::pair{"Track", IdTrack}, {"Scenery", IdScenery}, {"Labels", IdLabels}, {"Signals", IdSignals},
          {"Other Features", IdOtherFeatures}, {"Terrain points", IdTerrainPoints},
          {"Terrain Triangles", IdTerrainTriangles}, {"1km Grid", Id1kmGrid}, {"100m Grid", Id100mGrid},
          {"Nodes", IdNodes}, {"Coordinates", IdCoordinates}})
        boxes->Add(new wxCheckBox(what->GetStaticBox(), id, caption));
    what->Add(boxes, 0, wxALL, 4);
    layout->Add(what, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    layout->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(layout);

    // The controls are tied to the settings by id, so an id here must match the one given to its
    // control above. The bounds take either sign, while a page count starts at 1, so the
    // proportions are not worked out from zero pages.
    Bind(IdWholeLayout, setup_.WholeLayout);
    constexpr int farthest = PrintSetup::FarthestBound;
    Bind(IdXMin, setup_.XMin, -farthest, farthest);
    Bind(IdXMax, setup_.XMax, -farthest, farthest);
    Bind(IdYMin, setup_.YMin, -farthest, farthest);
    Bind(IdYMax, setup_.YMax, -farthest, farthest);
    Bind(IdPagesAcross, setup_.PagesAcross, 1, PrintSetup::MostPagesEachWay);
    Bind(IdPagesDown, setup_.PagesDown, 1, PrintSetup::MostPagesEachWay);
    Bind(IdTrack, setup_.ShowTrack);
    Bind(IdScenery, setup_.ShowScenery);
    Bind(IdLabels, setup_.ShowLabels);
    Bind(IdSignals, setup_.ShowSignals);
    Bind(IdOtherFeatures, setup_.ShowOtherFeatures);
    Bind(IdTerrainPoints, setup_.ShowTerrainPoints);
    Bind(IdTerrainTriangles, setup_.ShowTerrainTriangles);
    Bind(Id1kmGrid, setup_.Show1kmGrid);
    Bind(Id100mGrid, setup_.Show100mGrid);
    Bind(IdNodes, setup_.ShowNodes);
    Bind(IdCoordinates, setup_.ShowCoordinates);

    // The settings go to the controls first, because OnPrintWholeLayout begins by reading the
    // controls back; in the other order the edits, created empty, would be read over the settings.
    // That call then greys the bounds and computes the pages down before the user sees the dialog.
    Bind(wxEVT_INIT_DIALOG,
         [this](wxInitDialogEvent&)
         {
             TransferDataToWindow();
             OnPrintWholeLayout();
         });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnPrintWholeLayout(); }, IdWholeLayout);
    // The counts written back change the edits without a text event, so a
    // computed count never sets off the other handler.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangePagesAcross(); }, IdPagesAcross);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangePagesDown(); }, IdPagesDown);
}

void dPrintDlg::AreaSize(int& width, int& height) const
{
    if (setup_.WholeLayout && setup_.Document != nullptr)
    {
        // The extent is measured anew at each call. Without a document the bounds are used even
        // when the whole layout is ticked.
        const OccupiedExtent extent = GetOccupiedExtent(*setup_.Document);
        width = extent.maxX - extent.minX;
        height = extent.maxY - extent.minY;
        return;
    }
    // Bounds of -500 and 1500 give a width of 2000.
    width = setup_.XMax - setup_.XMin;
    height = setup_.YMax - setup_.YMin;
}

void dPrintDlg::OnPrintWholeLayout()
{
    // The new state of the check box must be in the settings before the bounds are enabled and the
    // area is chosen, since both depend on WholeLayout.
    TransferDataFromWindow();
    for (const int id : {IdXMin, IdXMax, IdYMin, IdYMax})
        FindWindow(id)->Enable(!setup_.WholeLayout);
    int width = 0;
    int height = 0;
    AreaSize(width, height);
    // The pages across stay as the user left them, and only the pages down are recomputed for the
    // new area.
    setup_.PagesDown = PagesDownFor(width, height, setup_.PagesAcross);
    TransferDataToWindow();
}

void dPrintDlg::OnChangePagesAcross()
{
    TransferDataFromWindow();
    int width = 0;
    int height = 0;
    AreaSize(width, height);
    setup_.PagesDown = PagesDownFor(width, height, setup_.PagesAcross);
    TransferDataToWindow();
}

void dPrintDlg::OnChangePagesDown()
{
    // Mirrors OnChangePagesAcross: here the pages down are the given value and the pages across
    // are derived, so the count being typed is not the one replaced.
    TransferDataFromWindow();
    int width = 0;
    int height = 0;
    AreaSize(width, height);
    setup_.PagesAcross = PagesAcrossFor(width, height, setup_.PagesDown);
    TransferDataToWindow();
}
