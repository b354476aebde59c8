/*
 * Routes edited text to the model object that owns it, and opens that owner's editor through a
 * maker installed at run time, so this code needs no user interface of its own.
 */
#include "script/ScriptEditorWindow.h"

#include "app/TrackDoc.h"
#include "signalling/LeverFrame.h"
#include "signalling/Panel.h"
#include "trains/Train.h"

namespace
{

ScriptEditorMaker& Maker()
{
    // Built on first use, so a maker set during another file's static initialisation still finds
    // the object constructed.
    static ScriptEditorMaker maker;
    return maker;
}

} // namespace

void ApplyScriptEditorText(const ScriptEditorOwner& owner, const std::string& text)
{
    if (owner.diagramMode)
    {
        if (owner.document)
            owner.document->SetDiagramText(text);
        return;
    }
    if (owner.vehicle)
        owner.vehicle->ReplaceScript(text);
    if (owner.leverFrame)
        owner.leverFrame->LoadScript(text);
    if (owner.document)
    {
        owner.document->SetDocumentScript(text);
        owner.document->SetModifiedFlag();
    }
    if (owner.panel)
        owner.panel->LoadScript(text);
}

void SetScriptEditorMaker(ScriptEditorMaker maker)
{
    Maker() = std::move(maker);
}

void OpenScriptEditor(std::unique_ptr<ScriptEditorWindow>& editor, const ScriptEditorOwner& owner,
                      const std::string& text)
{
    // An installed maker may still return null, hence the second test below.
    if (!editor && Maker())
        editor = Maker()(owner);
    if (editor)
        editor->Open(text);
}
