#pragma once

#include <functional>
#include <memory>
#include <string>

class CTrain;
class cLeverFrame;
class cPanel;
class cTrackDoc;

// Whose text a script editor shows and where its text goes: exactly one of
// the four owners is set. In diagram mode the document's duty diagrams are
// edited and nothing is compiled.
struct ScriptEditorOwner
{
    CTrain* vehicle = nullptr;
    cLeverFrame* leverFrame = nullptr;
    cTrackDoc* document = nullptr;
    cPanel* panel = nullptr;
    bool diagramMode = false;
};

// Gives the edited text to the owner: the duty diagrams, or the owner's
// script replaced and compiled anew (a lever frame's text names its script
// file).
void ApplyScriptEditorText(const ScriptEditorOwner& owner, const std::string& text);

// An owner's side of its editor window. The owner keeps it while it lives;
// destroying it closes the window, which never reaches the owner again.
class ScriptEditorWindow
{
public:
    virtual ~ScriptEditorWindow() = default;

    // Puts the owner's current text in and shows the window.
    virtual void Open(const std::string& text) = 0;
    // Folds the window down to an icon, its text kept.
    virtual void Minimise() = 0;
};

// The program's windows come from the user interface; without a maker (the
// model tests) no editor opens.
using ScriptEditorMaker = std::function<std::unique_ptr<ScriptEditorWindow>(const ScriptEditorOwner&)>;
void SetScriptEditorMaker(ScriptEditorMaker maker);

// Opens the owner's editor with the text, making it when `editor` holds none.
void OpenScriptEditor(std::unique_ptr<ScriptEditorWindow>& editor, const ScriptEditorOwner& owner,
                      const std::string& text);
