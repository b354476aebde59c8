#pragma once

#include "editor/ModelTextBuffer.h"

#include <wx/fdrepdlg.h>
#include <wx/stc/stc.h>
#include <wx/weakref.h>

#include <filesystem>
#include <memory>
#include <string>

class D3DPreview;
class dConverter;
class dxD3DApp;

// One model file as text: coloured line by line by its leading keyword, the
// library record of the model under the caret read anew after every edit,
// and the text commands of the editor. The view is its own document: it
// holds the file's path and whether the text changed since it was read or
// saved.
class CModelsmithyView : public wxStyledTextCtrl
{
public:
    explicit CModelsmithyView(wxWindow* parent);
    ~CModelsmithyView() override;

    // Reads the file into the view; false (said to the person) when it
    // cannot be read.
    bool OpenFile(const std::filesystem::path& file);
    // Saves under the given path (the view's own when empty); false when it
    // could not be written.
    bool SaveFile(const std::filesystem::path& file = {});
    // Shows the text of `other` (one buffer, edited from either), under its
    // path and with its modified state.
    void ShareTextOf(CModelsmithyView& other);
    // Another view of the same text was saved.
    void TakeSavedState(const CModelsmithyView& saved);
    const std::filesystem::path& GetPath() const { return path_; }
    // The file name, or "Untitled" for a new document.
    wxString GetTitleText() const;
    bool IsDocumentModified() const { return modified_; }
    int GetModelKind() const;
    // The model whose block holds the caret, as last read.
    const std::string& GetModelName() const { return modelName_; }

    // Selects the "name" line of the model the workspace asked for, if the
    // text holds it; the request is used up either way.
    void FindModelInText();
    // Reads the block under the caret into the library record of its model.
    void ParseDocumentModel();

    // The edit commands of the menus; every edit reads the model anew.
    void CutText();
    void PasteText();
    void UndoEdit();
    void CleanFile();
    bool CanStripSkinner();
    void StripSkinner();
    void ShowFind();
    void ShowReplace();
    // Opens the conversion calculator, or closes it when it is open.
    void ToggleConverter();
    bool HasConverter() const { return converter_ != nullptr; }
    // Opens the 3D preview of the model under the caret, or closes it when
    // it is open.
    void TogglePreview();
    void ClosePreview();
    // The preview of `other` goes over to this view and shows its model,
    // unless this view has one of its own.
    void TakePreviewOf(CModelsmithyView& other);
    D3DPreview* GetPreview() const { return preview_.get(); }
    // Outlines the fills of the selection (of the caret's line when nothing
    // is selected) over the preview's picture, placed as the preview places
    // a model of that length.
    void DrawSelectionOverlay(dxD3DApp& dx, float modelLength);

    // The lines of the text as the model commands read them.
    const cModelTextBuffer& Lines() const { return lines_; }

private:
    class LineReader : public cModelTextBuffer
    {
    public:
        explicit LineReader(const wxStyledTextCtrl& control) : control_(control) {}
        int LineCount() const override;
        std::string LineText(int line) const override;

    private:
        const wxStyledTextCtrl& control_;
    };

    void SetUpStyles();
    // Colours the lines from `first` to the line of `endPosition`, and on
    // while a changed brace state changes the lines below.
    void ColourLines(int first, int endPosition);
    void OnStyleNeeded(wxStyledTextEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnUpdateUi(wxStyledTextEvent& event);
    void OnModified(wxStyledTextEvent& event);
    void OnFind(wxFindDialogEvent& event);
    // After a typed key the undo buffer is emptied.
    void AfterTyping();
    void ReplaceLine(int line, const std::string& cp1252);
    void ShowFindDialog(bool replace);

    LineReader lines_;
    std::filesystem::path path_;
    bool modified_ = false;
    bool loading_ = false;
    bool parsePending_ = false;
    std::string modelName_;
    wxFindReplaceData findData_;
    wxWeakRef<wxFindReplaceDialog> findDialog_;
    wxWeakRef<dConverter> converter_;
    // Weak: the main frame may take the window down before the view.
    wxWeakRef<D3DPreview> preview_;
};
