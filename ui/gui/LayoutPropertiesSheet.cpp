/*
 * Builds the four pages of the layout's property sheet and carries their values between the
 * document and the controls. OnLayoutProperties fills each page's members, runs the sheet and,
 * after OK, writes the members back; Cancel skips all of the writing. Each page binds its controls
 * to its members by id, and its Browse and Change buttons work on those members: they take in what
 * was typed, let the person choose, and show the result. Display ranges live in a program-wide
 * record instead of the document. Flags are ints in the document and bools on the pages.
 */
#include "ui/gui/LayoutPropertiesSheet.h"

#include "app/DisplayRanges.h"
#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "library/gui/TypePickers.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/gui/ModalRunner.h"
#include "render/TrackView.h"
#include "trains/gui/StockLibraryDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <optional>

namespace
{

// The longest file name the choosers are handed.
constexpr std::size_t MostFileNameChars = 250;

// A height of -1 leaves the height to the control's own best size.
wxTextCtrl* Edit(wxWindow* parent, int id, int width = 80, long style = 0)
{
    return new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1), style);
}

// Read only, because the name must be one that a picker supplied; the button beside the box is the
// way to change it.
wxTextCtrl* NameBox(wxWindow* parent, int id)
{
    return Edit(parent, id, 200, wxTE_READONLY);
}

// A caption, a control and whatever follows it on the row.
void AddRow(wxWindow* parent, wxFlexGridSizer* grid, const char* caption, wxWindow* control,
            wxWindow* after = nullptr)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
    // The grids have three columns and fill cell by cell, so a row without a third control still
    // needs an empty cell. Without it the next caption would land in this row's last column.
    if (after != nullptr)
        grid->Add(after, 0, wxALIGN_CENTRE_VERTICAL);
    else
        grid->AddSpacer(0);
}

wxStaticText* Unit(wxWindow* parent, const char* text)
{
    return new wxStaticText(parent, wxID_ANY, text);
}

// The file's name alone, as the layout keeps it.
std::string ChosenFileName(const std::string& path)
{
    // The dialogs answer with a full UTF-8 path, while the layout keeps names in code page 1252:
    // "/x/sky/blue.jpg" becomes "blue.jpg".
    return platform::Utf8ToCp1252(std::filesystem::path(path).filename().string());
}

// Where the choosers start; the folder belongs to the program, not to the layout.
std::string ProgramSubfolder(const char* name)
{
    return (std::filesystem::path(GetProgramFolder()) / name).string();
}

// Counted in bytes: a name of 300 is cut to its first 250, and a shorter one passes whole.
std::string Proposed(const std::string& name)
{
    return name.substr(0, MostFileNameChars);
}

// Any nonzero flag is a tick; OnLayoutProperties writes ticks back as exactly 1.
bool IsSet(int flag)
{
    return flag != 0;
}

} // namespace

// Lays the controls out first and ties them to the members last, since binding goes by the ids the
// controls were created with.
dPropertyGen::dPropertyGen(wxWindow* parent) : PropertyPage(parent, "General Properties")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(new wxCheckBox(this, IdMetric, "Metric"), 0, wxALL, 8);

    auto* toDo = new wxStaticBoxSizer(wxHORIZONTAL, this, "External Todo list");
    // Controls inside a framed group are made as children of its static box, not of the page, as
    // wxWidgets advises; the other groups in these pages do the same.
    wxWindow* toDoBox = toDo->GetStaticBox();
    toDo->Add(Edit(toDoBox, IdToDoFile, 240), 1, wxEXPAND | wxRIGHT, 4);
    toDo->Add(new wxButton(toDoBox, IdBrowseToDoFile, "Browse"));
    layout->Add(toDo, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* lighting = new wxStaticBoxSizer(wxVERTICAL, this, "Lighting");
    wxWindow* lightingBox = lighting->GetStaticBox();
    auto* hours = new wxFlexGridSizer(3, 4, 8);
    AddRow(lightingBox, hours, "Sunrise", Edit(lightingBox, IdSunrise));
    AddRow(lightingBox, hours, "Sunset", Edit(lightingBox, IdSunset));
    lighting->Add(hours);
    layout->Add(lighting, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* timetable = new wxStaticBoxSizer(wxVERTICAL, this, "Timetable");
    wxWindow* timetableBox = timetable->GetStaticBox();
    auto* window = new wxFlexGridSizer(3, 4, 8);
    AddRow(timetableBox, window, "Default Window:", Edit(timetableBox, IdTimetableWindow));
    timetable->Add(window);
    layout->Add(timetable, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* sky = new wxFlexGridSizer(3, 4, 8);
    AddRow(this, sky, "Sky texture", Edit(this, IdSkyTexture, 200),
           new wxButton(this, IdBrowseSky, "Browse"));
    layout->Add(sky, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);

    // From here each value moves between control and member in both directions: into the controls
    // when the page is shown, and back into the members when it is accepted or a button handler
    // asks.
    Bind(IdMetric, metric);
    BindFileName(IdToDoFile, toDoFile);
    Bind(IdSunrise, sunrise);
    Bind(IdSunset, sunset);
    Bind(IdTimetableWindow, timetableWindow);
    Bind(IdSkyTexture, skyTexture);
    // This is the wxWidgets event Bind with the button's id last, not the value binding used
    // above.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseToDoFile(); }, IdBrowseToDoFile);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseSky(); }, IdBrowseSky);
}

void dPropertyGen::BrowseToDoFile()
{
    // Takes in what has been typed on the whole page. The transfer back at the end rewrites every
    // bound control from the members, so without this step unsaved edits in the other fields would
    // be lost.
    TransferDataFromWindow();
    platform::FileDialogRequest request;
    request.title = "Choose external list file";
    request.filter = "Text Files|*TXT";
    request.defaultExtension = "TXT";
    // A save dialog, because the list may name a file that does not exist yet.
    if (const std::optional<std::string> path = platform::CurrentHost().ChooseSaveFile(request))
    {
        // The whole path is kept here, unlike the texture names, since the list may lie in any
        // folder.
        toDoFile = *path;
        TransferDataToWindow();
    }
}

void dPropertyGen::BrowseSky()
{
    // As in BrowseToDoFile, the typed values are saved first so that showing the choice does not
    // undo them.
    TransferDataFromWindow();
    platform::FileDialogRequest request;
    request.title = "Choose sky texture";
    request.filter = "JPEG|*.jpg|Bitmaps|*.bmp";
    request.defaultExtension = "jpg";
    request.startFolder = ProgramSubfolder("sky");
    // The present name is proposed, turned into the dialog's UTF-8 and cut to the length limit.
    request.fileName = Proposed(platform::Cp1252ToUtf8(skyTexture));
    if (const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request))
    {
        // Only the name is stored, so a file picked from some other folder is not remembered with
        // its folder.
        skyTexture = ChosenFileName(*path);
        TransferDataToWindow();
    }
}

// Two groups, one for the terrain and one for the ground plane. Both texture rows share one browse
// function and differ in the member they pass to it.
dProperyScenery::dProperyScenery(wxWindow* parent) : PropertyPage(parent, "Scenery properties")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    auto* terrain = new wxStaticBoxSizer(wxVERTICAL, this, "Terrain");
    wxWindow* terrainBox = terrain->GetStaticBox();
    auto* textures = new wxFlexGridSizer(3, 4, 8);
    AddRow(terrainBox, textures, "Default Texture", Edit(terrainBox, IdGrassTexture, 200),
           new wxButton(terrainBox, IdBrowseGrass, "Browse"));
    AddRow(terrainBox, textures, "\"Rock cutting\" texture", Edit(terrainBox, IdRockTexture, 200),
           new wxButton(terrainBox, IdBrowseRock, "Browse"));
    terrain->Add(textures);
    terrain->Add(new wxCheckBox(terrainBox, IdStoreTerrain, "Save triangulation"), 0, wxTOP, 4);
    layout->Add(terrain, 0, wxEXPAND | wxALL, 8);

    auto* plane = new wxStaticBoxSizer(wxVERTICAL, this, "Ground Plain");
    wxWindow* planeBox = plane->GetStaticBox();
    plane->Add(new wxCheckBox(planeBox, IdGroundPlane, "Show Ground Plain"), 0, wxBOTTOM, 4);
    plane->Add(new wxCheckBox(planeBox, IdAutoLevel, "AutoLevel"), 0, wxBOTTOM, 4);
    plane->Add(new wxCheckBox(planeBox, IdSeaPlane, "Blue \"sea\" plain"), 0, wxBOTTOM, 4);
    auto* level = new wxFlexGridSizer(3, 4, 8);
    AddRow(planeBox, level, "Level", Edit(planeBox, IdSeaLevel));
    plane->Add(level);
    layout->Add(plane, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);

    Bind(IdGrassTexture, grassTexture);
    Bind(IdRockTexture, rockTexture);
    Bind(IdStoreTerrain, storeTerrain);
    Bind(IdGroundPlane, groundPlane);
    Bind(IdAutoLevel, autoLevel);
    Bind(IdSeaPlane, seaPlane);
    Bind(IdSeaLevel, seaLevel);
    // The lambda passes the member by reference, so the chosen name lands in the very member bound
    // to the box beside the button.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseTexture(grassTexture); }, IdBrowseGrass);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseTexture(rockTexture); }, IdBrowseRock);
}

// `name` must be one of this page's bound members: it is refreshed by the first transfer, read for
// the proposal, and shown again by the last transfer. A copy would lose the choice.
void dProperyScenery::BrowseTexture(std::string& name)
{
    TransferDataFromWindow();
    platform::FileDialogRequest request;
    request.title = "Create Package:";
    request.filter = "Textures|*.bmp";
    request.defaultExtension = "bmp";
    request.startFolder = ProgramSubfolder("textures");
    request.fileName = Proposed(platform::Cp1252ToUtf8(name));
    // On cancel the member keeps what was typed, and the box already shows the same.
    if (const std::optional<std::string> path = platform::CurrentHost().ChooseOpenFile(request))
    {
        name = ChosenFileName(*path);
        TransferDataToWindow();
    }
}

// All seven ranges are entered in metres and share the same limits; the 3D track tick below them
// is a document setting, not a range.
dPropertyDispRange::dPropertyDispRange(wxWindow* parent) : PropertyPage(parent, "Display Properties")
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    auto* ranges = new wxStaticBoxSizer(wxVERTICAL, this, "Display Range");
    wxWindow* box = ranges->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 4, 8);
    AddRow(box, grid, "Track", Edit(box, IdTrack));
    AddRow(box, grid, "Trains", Edit(box, IdTrains));
    AddRow(box, grid, "Signals", Edit(box, IdSignals));
    AddRow(box, grid, "OHLE", Edit(box, IdOhle));
    AddRow(box, grid, "Scenery", Edit(box, IdScenery));
    AddRow(box, grid, "Terrain", Edit(box, IdTerrain));
    AddRow(box, grid, "Steam", Edit(box, IdSteam));
    ranges->Add(grid);
    ranges->Add(new wxStaticText(box, wxID_ANY, "all in metres"), 0, wxTOP, 4);
    layout->Add(ranges, 0, wxEXPAND | wxALL, 8);
    layout->Add(new wxCheckBox(this, Id3DTrack, "Use 3D Track model"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);

    // The limits run from 0 to MostDisplayRange and are converted to float, because the members
    // are floats.
    Bind(IdTrack, track, 0.0f, static_cast<float>(MostDisplayRange));
    Bind(IdTrains, trains, 0.0f, static_cast<float>(MostDisplayRange));
    Bind(IdSignals, signals, 0.0f, static_cast<float>(MostDisplayRange));
    Bind(IdOhle, ohle, 0.0f, static_cast<float>(MostDisplayRange));
    Bind(IdScenery, scenery, 0.0f, static_cast<float>(MostDisplayRange));
    Bind(IdTerrain, terrain, 0.0f, static_cast<float>(MostDisplayRange));
    Bind(IdSteam, steam, 0.0f, static_cast<float>(MostDisplayRange));
    Bind(Id3DTrack, track3D);
}

// The view is kept for the pickers, which are opened with it; the page itself changes nothing in
// it.
dTrackPrefs::dTrackPrefs(wxWindow* parent, CTrackView* view)
    : PropertyPage(parent, "Track Laying Defaults"), view_(view)
{
    auto* layout = new wxBoxSizer(wxVERTICAL);
    auto* track = new wxFlexGridSizer(3, 4, 8);
    AddRow(this, track, "Type", NameBox(this, IdTrackType), new wxButton(this, IdChangeTrackType, "Change"));
    AddRow(this, track, "Double Line Spacing", Edit(this, IdSpacing), Unit(this, "metres"));
    AddRow(this, track, "Cutting Width", Edit(this, IdCuttingWidth));
    layout->Add(track, 0, wxALL, 8);

    auto* electrification = new wxStaticBoxSizer(wxVERTICAL, this, "Electrification");
    wxWindow* wiresBox = electrification->GetStaticBox();
    electrification->Add(new wxCheckBox(wiresBox, IdOhle, "OHLE"), 0, wxBOTTOM, 4);
    auto* wires = new wxFlexGridSizer(3, 4, 8);
    AddRow(wiresBox, wires, "OHLE Height", Edit(wiresBox, IdOhleHeight));
    AddRow(wiresBox, wires, "Type", NameBox(wiresBox, IdOhleType),
           new wxButton(wiresBox, IdChangeOhleType, "Change"));
    AddRow(wiresBox, wires, "Post Spacing", Edit(wiresBox, IdPostSpacing));
    electrification->Add(wires);
    layout->Add(electrification, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* signalling = new wxStaticBoxSizer(wxVERTICAL, this, "Signals");
    wxWindow* signalBox = signalling->GetStaticBox();
    auto* signals = new wxFlexGridSizer(3, 4, 8);
    AddRow(signalBox, signals, "Default Type", NameBox(signalBox, IdSignalType),
           new wxButton(signalBox, IdChangeSignalType, "Type"));
    // The tick box carries its own caption and so skips AddRow; the two spacers fill the rest of
    // the three-column row.
    signals->Add(new wxCheckBox(signalBox, IdAwsRamps, "Signals have AWS ramps by default"));
    signals->AddSpacer(0);
    signals->AddSpacer(0);
    AddRow(signalBox, signals, "AWS Object", NameBox(signalBox, IdAwsObject),
           new wxButton(signalBox, IdChangeAwsObject, "Type"));
    // The empty caption keeps the distance box in the second column, under the name of the object
    // it belongs to.
    AddRow(signalBox, signals, "", Edit(signalBox, IdAwsDistance), Unit(signalBox, "metres"));
    signalling->Add(signals);
    layout->Add(signalling, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* signs = new wxFlexGridSizer(3, 4, 8);
    AddRow(this, signs, "Default Whistle Sign", NameBox(this, IdWhistleSign),
           new wxButton(this, IdChangeWhistleSign, "Type"));
    AddRow(this, signs, "Default Gradient Sign", NameBox(this, IdGradientSign),
           new wxButton(this, IdChangeGradientSign, "Type"));
    AddRow(this, signs, "Default Speed Sign", NameBox(this, IdSpeedSign),
           new wxButton(this, IdChangeSpeedSign, "Type"));
    layout->Add(signs, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(layout);

    Bind(IdTrackType, trackType);
    // Spacing and cutting width have limits; the wire height and post spacing further down are
    // bound without any.
    Bind(IdSpacing, spacing, LeastDoubleLineSpacing, MostDoubleLineSpacing);
    Bind(IdCuttingWidth, cuttingWidth, LeastCuttingWidth, MostCuttingWidth);
    Bind(IdOhle, ohle);
    Bind(IdOhleHeight, ohleHeight);
    Bind(IdOhleType, ohleType);
    Bind(IdPostSpacing, postSpacing);
    Bind(IdSignalType, signalType);
    Bind(IdAwsRamps, awsRamps);
    Bind(IdAwsObject, awsObject);
    Bind(IdAwsDistance, awsDistance);
    Bind(IdWhistleSign, whistleSign);
    Bind(IdGradientSign, gradientSign);
    Bind(IdSpeedSign, speedSign);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeTrackType(); }, IdChangeTrackType);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeOhleType(); }, IdChangeOhleType);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeSignalType(); }, IdChangeSignalType);
    // The signs and the AWS object are all scenery models, so one function serves the four buttons
    // and the member passed tells them apart.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeSceneryModel(whistleSign); }, IdChangeWhistleSign);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeSceneryModel(gradientSign); }, IdChangeGradientSign);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeSceneryModel(speedSign); }, IdChangeSpeedSign);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeSceneryModel(awsObject); }, IdChangeAwsObject);
}

void dTrackPrefs::ChangeTrackType()
{
    // Saves the typed values of the whole page before the picker opens, for the same reason as in
    // the Browse functions: the last transfer rewrites all the boxes.
    TransferDataFromWindow();
    dTrackType picker(this, view_);
    // The picker opens on the type now in the box.
    picker.selection = trackType;
    if (platform::RunModal(picker) != wxID_OK)
        return;
    trackType = picker.selection;
    TransferDataToWindow();
}

void dTrackPrefs::ChangeOhleType()
{
    TransferDataFromWindow();
    dOHLEType picker(this, view_);
    picker.selection = ohleType;
    // Leaving the picker without OK keeps the old type; nothing needs to be shown again.
    if (platform::RunModal(picker) != wxID_OK)
        return;
    ohleType = picker.selection;
    TransferDataToWindow();
}

void dTrackPrefs::ChangeSignalType()
{
    TransferDataFromWindow();
    // Unlike the track and overhead line pickers, this one is not given the present type to start
    // from.
    dSignalType picker(this, view_);
    if (platform::RunModal(picker) != wxID_OK)
        return;
    signalType = picker.selection;
    TransferDataToWindow();
}

// `name` has to be one of the page's bound members, as the last transfer shows the members and not
// this argument.
void dTrackPrefs::ChangeSceneryModel(std::string& name)
{
    TransferDataFromWindow();
    dStockModal picker(this, LibraryKind::Scenery, view_);
    // Returning here leaves `name` as the first transfer read it from its box.
    if (platform::RunModal(picker) != wxID_OK)
        return;
    name = picker.currentName;
    TransferDataToWindow();
}

// Runs the whole sheet: fill the pages, show them, and write back after OK. The write-back takes
// the values from the pages' members, so the pages have to be alive until the end of this
// function.
void CTrackView::OnLayoutProperties(wxWindow* parent)
{
    cTrackDoc* document = GetDocument();
    if (document == nullptr)
        return;
    platform::PropertySheet sheet(parent, "Layout Properties");

    // Created with `new` and never deleted here, since a wxWidgets child window is destroyed by
    // its parent. Members are filled before the sheet runs, as that is when they reach the
    // controls.
    auto* general = new dPropertyGen(sheet.PageParent());
    document->GetDaylightHours(general->sunrise, general->sunset);
    general->toDoFile = document->GetToDoFilePath();
    general->timetableWindow = document->GetTimetableWindow();
    general->metric = IsSet(document->IsMetric());
    general->skyTexture = document->GetSkyTextureName();
    sheet.AddPage(general);

    auto* scenery = new dProperyScenery(sheet.PageParent());
    // The document's int flags become ticks through IsSet and go back as 1 or 0, so a stored 5
    // would come back as 1.
    scenery->groundPlane = IsSet(document->GetShowGroundPlane());
    scenery->autoLevel = IsSet(document->GetGroundPlaneAutoLevel());
    scenery->seaPlane = IsSet(document->GetSeaPlane());
    scenery->seaLevel = document->GetSeaPlaneLevel();
    scenery->rockTexture = document->GetRockTextureName();
    scenery->grassTexture = document->GetGrassTextureName();
    scenery->storeTerrain = IsSet(document->GetStoreTerrain());
    // The terrain is drawn again from its textures whatever the sheet ends
    // with.
    document->ResetTerrainBlocks();
    sheet.AddPage(scenery);

    auto* display = new dPropertyDispRange(sheet.PageParent());
    // Read from the program-wide record, so these ranges are the ones in use now, whichever layout
    // is open.
    const auto& inForce = DisplayRangesInForce.metres;
    display->track = static_cast<float>(inForce[DisplayRanges::Track]);
    display->trains = static_cast<float>(inForce[DisplayRanges::Trains]);
    display->signals = static_cast<float>(inForce[DisplayRanges::Signals]);
    display->ohle = static_cast<float>(inForce[DisplayRanges::OverheadLine]);
    display->scenery = static_cast<float>(inForce[DisplayRanges::Scenery]);
    display->terrain = static_cast<float>(inForce[DisplayRanges::Terrain]);
    display->steam = static_cast<float>(inForce[DisplayRanges::Steam]);
    display->track3D = IsSet(document->Is3DTrack());
    sheet.AddPage(display);

    auto* laying = new dTrackPrefs(sheet.PageParent(), this);
    const TrackLayingSettings& defaults = document->GetTrackLayingDefaults();
    // The document stores a type by id and the page shows it by name; the way back after OK looks
    // the id up from the name.
    laying->trackType = TrackTypeList.GetNameById(defaults.trackTypeId);
    // The page edits the spacing and the wire height as doubles; they are narrowed to float again
    // when saved.
    laying->spacing = platform::FloatAsDouble(defaults.doubleLineSpacing);
    laying->signalType = document->GetDefaultSignalType();
    laying->awsRamps = IsSet(document->GetAwsRampsByDefault());
    laying->awsObject = document->GetAwsRampModel();
    laying->awsDistance = document->GetAwsRampDistance();
    laying->ohle = IsSet(defaults.ohle);
    laying->ohleHeight = platform::FloatAsDouble(defaults.ohleHeight);
    laying->ohleType = OhleTypeList.GetNameById(defaults.ohleTypeId);
    laying->postSpacing = defaults.postSpacing;
    // The document holds half the cutting width and the page shows all of it: a stored 4 appears
    // as 8, and 8 is saved as 4 below.
    laying->cuttingWidth = 2.0f * defaults.cutWidth;
    laying->whistleSign = document->GetDefaultWhistleBoard();
    laying->speedSign = document->GetDefaultSpeedSign();
    laying->gradientSign = document->GetDefaultGradientBoard();
    sheet.AddPage(laying);

    // Up to here the document's settings have only been read, so Cancel leaves them as they were;
    // the terrain reset above is the one step already done.
    if (platform::RunModal(sheet) != wxID_OK)
        return;

    // The pages' members hold the accepted values now, and the controls need not be asked again.
    document->SetDefaultSignalType(laying->signalType);
    document->SetAWSRampsDefault(laying->awsRamps ? 1 : 0);
    document->SetMetric(general->metric ? 1 : 0);
    document->SetUse3DTrack(display->track3D ? 1 : 0);
    document->SetGroundPlane(scenery->groundPlane ? 1 : 0);
    document->SetAutoLevel(scenery->autoLevel ? 1 : 0);
    document->SetSeaPlane(scenery->seaPlane ? 1 : 0);
    document->SetSeaLevel(scenery->seaLevel);
    document->SetRockTextureName(scenery->rockTexture);
    document->SetGrassTextureName(scenery->grassTexture);
    document->SetStoreTerrain(scenery->storeTerrain ? 1 : 0);
    document->SetDaylightHours(general->sunrise, general->sunset);
    document->SetDefaultTimetableWindow(general->timetableWindow);
    document->SetExternalToDoFile(general->toDoFile);
    document->SetSkyTextureName(general->skyTexture);
    // Must follow the new texture name, since the sky is built again from what the document holds.
    RebuildSky();

    // Only the words the page shows change; the snap flags and the rest of
    // the record stay.
    TrackLayingSettings changed = defaults;
    // Reverses the lookup made when the page was filled, so the name must be one that the list
    // knows.
    changed.trackTypeId = TrackTypeList.GetIdByName(laying->trackType);
    changed.doubleLineSpacing = static_cast<float>(laying->spacing);
    changed.ohleHeight = static_cast<float>(laying->ohleHeight);
    changed.ohle = laying->ohle ? 1 : 0;
    changed.ohleTypeId = OhleTypeList.GetIdByName(laying->ohleType);
    changed.postSpacing = laying->postSpacing;
    // Back to the half width the document keeps.
    changed.cutWidth = laying->cuttingWidth / 2.0f;
    document->SetAWSObject(laying->awsObject);
    document->SetAWSDistance(laying->awsDistance);
    // Replaces the whole record at once, so every changed field has to be in `changed` by now. The
    // AWS values above are separate document settings and not part of it.
    document->SetTrackLayingDefaults(changed);
    document->SetWhistleSign(laying->whistleSign);
    document->SetGradientSign(laying->gradientSign);
    document->SetSpeedSign(laying->speedSign);

    // A non-const reference this time: the assignments below alter the shared record itself and so
    // take effect without any call on the document.
    auto& ranges = DisplayRangesInForce.metres;
    // Each range passes through HeldDisplayRange, which turns the page's float into the form the
    // record holds.
    ranges[DisplayRanges::Track] = HeldDisplayRange(display->track);
    ranges[DisplayRanges::Trains] = HeldDisplayRange(display->trains);
    ranges[DisplayRanges::Signals] = HeldDisplayRange(display->signals);
    ranges[DisplayRanges::OverheadLine] = HeldDisplayRange(display->ohle);
    ranges[DisplayRanges::Scenery] = HeldDisplayRange(display->scenery);
    ranges[DisplayRanges::Terrain] = HeldDisplayRange(display->terrain);
    ranges[DisplayRanges::Steam] = HeldDisplayRange(display->steam);
}
