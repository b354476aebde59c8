#pragma once

#include "library/ModelState.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class CTrackView;
class cLibraryEntry;
class cPickPreview;
class cSignalType;
class wxStaticText;
class wxTreeCtrl;
class wxTreeEvent;

namespace platform
{
class GlCanvasSurface;
}

// The base of the model pickers: a tree of one library list, the
// description and credit of the model chosen, and a 3D pane drawn through
// the view's device. Opened without a view the pane stays empty.
class dPickDialog : public wxDialog
{
public:
    enum
    {
        IdPane = 1001,
        IdCredit = 1051,
        IdDescription = 1052,
        IdTree = 1093,
    };

    dPickDialog(wxWindow* parent, const wxString& title, CTrackView* parentView,
                long style = wxDEFAULT_DIALOG_STYLE);
    ~dPickDialog() override;

    // The picker's drawing of its current model; nothing in the base.
    virtual void DrawPreview(cPickPreview&) {}
    // Through the view's device into the pane being rendered.
    void DrawStockPreview(cLibraryEntry& entry, float angle, cModelState& state);
    void DrawSignalPreview(const cSignalType& type);

    CTrackView* GetParentView() const { return parentView_; }
    platform::GlCanvasSurface* GetPane() const { return pane_.get(); }
    cPickPreview* GetPreview() const { return preview_.get(); }
    cModelState& GetModelState() { return modelState_; }
    wxTreeCtrl* GetTree() const { return tree_; }

protected:
    // The tree (1093), the two texts (1052 above 1051) and, for type
    // pickers, "Ok" and "Cancel" below.
    void CreateControls(bool typeButtons);
    // The pane (1001) at its place in client pixels, shown.
    void CreatePane(const wxPoint& topLeft, const wxSize& size);
    void CreatePreview();
    // Lets go of the pane's swap chain.
    void DeletePreview();
    // False when nothing was drawn.
    bool RenderPreview();
    void SetTexts(const std::string& upper, const std::string& lower);
    // Item texts of the tree are kept in the program's 8-bit form.
    std::string ItemText(const wxTreeEvent& event) const;

    wxStaticText* upperText_ = nullptr;
    wxStaticText* lowerText_ = nullptr;

private:
    CTrackView* parentView_;
    wxTreeCtrl* tree_ = nullptr;
    cModelState modelState_;
    std::unique_ptr<platform::GlCanvasSurface> pane_;
    std::unique_ptr<cPickPreview> preview_;
};
