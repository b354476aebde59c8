#pragma once

#include <functional>
#include <memory>
#include <string>

class CTrain;

// The working diagram editor as its train sees it: the window's fields,
// read when the window's text is taken into the train and filled when the
// train's diagram is shown. The train owns its open editor.
class DiagramEditor
{
public:
    virtual ~DiagramEditor() = default;

    // Whether the diagram is a section of the layout notes (the Document
    // box), and the section's name.
    virtual bool IsDocumentDiagram() const = 0;
    virtual void SetDocumentDiagram(bool document) = 0;
    virtual std::string GetSection() const = 0;
    virtual void SetSection(const std::string& name) = 0;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetCurrentLine(const std::string& line) = 0;
    virtual void SetRoute(const std::string& route) = 0;
};

// Makes the editor window of a train; the program installs its own, and
// without one the train opens none.
using DiagramEditorMaker = std::function<std::unique_ptr<DiagramEditor>(CTrain& train)>;
void SetDiagramEditorMaker(DiagramEditorMaker maker);
