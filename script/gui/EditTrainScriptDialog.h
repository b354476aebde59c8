#pragma once

#include "platform/gui/DataExchange.h"
#include "script/ScriptEditorWindow.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class wxButton;

// The modeless script editor of a train vehicle, a lever frame, the document
// or a panel, and in diagram mode the editor of the duty diagrams. "Compile"
// hands the text to the owner and leaves the window open; "Close" does the
// same and puts the window away.
class dEditTrainScript final : public wxDialog
{
public:
    enum
    {
        IdText = 1022,
        IdCompile = 1002,
    };

    dEditTrainScript(wxWindow* parent, const ScriptEditorOwner& owner);

    // Puts the owner's current text in and shows the window.
    void Open(const std::string& text);
    void SetDiagramMode(bool diagramMode);
    // The owner has gone: the text goes nowhere from now on.
    void Detach() { owner_ = {}; }

    void OnApply();
    void OnClose();

private:
    void OnSize(wxSizeEvent& event);

    // Line ends as the edit shows them; scripts keep CR LF, as the layout
    // files store them.
    std::string text_;
    ScriptEditorOwner owner_;
    wxButton* compile_;
    platform::DataExchange exchange_;
};

// The editors' maker: each opens over `parent` (the main window, which takes
// them with it when the program ends).
std::unique_ptr<ScriptEditorWindow> MakeScriptEditorWindow(wxWindow* parent, const ScriptEditorOwner& owner);
