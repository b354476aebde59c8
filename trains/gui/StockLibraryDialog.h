#pragma once

#include "library/gui/PickDialog.h"
#include "render/LibraryWindow.h"

#include <wx/timer.h>

#include <string>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxStaticBitmap;
enum class LibraryKind;

// The library browser: the rolling stock (or scenery) index as a folder
// tree, the description and credit of the model chosen, and the model (or
// the train it forms) turning slowly in the pane. The tree holds names
// only; the model is looked up in the index whenever it is shown or drawn,
// so a reloaded index never leaves the window on entries that are gone.
class dStockBase : public dPickDialog
{
public:
    enum
    {
        IdLinearPicture = 1199,
    };
    // The pane turns the model once per render.
    static constexpr float TurnPerRender = 0.01f;
    static constexpr int TimerPeriod = 30;

    LibraryKind GetKind() const { return kind_; }
    void DrawPreview(cPickPreview& preview) override;
    // Lays the controls out for the client size; a height below 100 is
    // taken as 100.
    void LayOut(int width, int height);
    // Looks the chosen name up and shows its texts, and the linear picture
    // for a model laid along the track.
    void ShowSelection();
    // What the tree reports when an item is chosen, folders too.
    void Choose(const std::string& name);
    // In the reduced edition the tree gives way to the pictures of the
    // reduced edition's stock list (128 pixels square; an item without a
    // picture is listed with none); a picture chosen chooses its model.
    void LoadCadetStockList();
    wxListCtrl* GetCadetList() const { return cadetList_; }
    const std::vector<std::string>& GetCadetModels() const { return cadetModels_; }

    std::string currentName;
    std::string description;
    std::string credit;
    float angle = 0.0f;

protected:
    dStockBase(wxWindow* parent, LibraryKind kind, CTrackView* parentView, long style);
    virtual void OnCadetItemChosen(const std::string& model) { Choose(model); }

    wxStaticBitmap* linearPicture_ = nullptr;

private:
    void FillTree();
    // Once the window shows: every row of the tree measured before it is
    // first drawn.
    void MeasureTreeRows();

    LibraryKind kind_;
    wxTimer timer_;
    wxListCtrl* cadetList_ = nullptr;
    std::vector<std::string> cadetModels_;
};

// The modeless library window of the view: closing only hides it. A drag
// from its tree onto the view places the chosen model there.
class dStock final : public dStockBase, public LibraryWindow
{
public:
    dStock(wxWindow* parent, LibraryKind kind, CTrackView* parentView);
    ~dStock() override;

    // LibraryWindow
    std::string GetChosenModel() const override { return currentName; }
    bool IsWaitingForPlacement() const override { return waiting_; }
    void StopWaitingForPlacement() override { waiting_ = false; }
    void Dismiss() override;
    // The flag a press on the tree sets for the drag it starts.
    void StartWaitingForPlacement() { waiting_ = true; }

private:
    void OnBeginDrag(const std::string& name);
    // The train goes where the view is clicked next.
    void OnCadetItemChosen(const std::string& model) override;

    bool waiting_ = false;
};

// The same window run modally by dialogs that need a model name; after OK
// `currentName` is the choice. Closing the window cancels.
class dStockModal final : public dStockBase
{
public:
    dStockModal(wxWindow* parent, LibraryKind kind, CTrackView* parentView);
};

// "Show Rolling Stock Library" and "Show Scenery Library": the view's
// window of that kind, made on first use, shown and raised.
dStock& ShowLibraryWindow(wxWindow* parent, CTrackView& view, LibraryKind kind);
