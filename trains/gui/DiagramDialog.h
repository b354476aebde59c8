#pragma once

#include <wx/dialog.h>

class CTrain;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

// The modeless "Edit Diagram" window of a train's working diagram. The train
// owns it through its diagram editor; "Apply" takes the window into the
// train, "Next" also steps the diagram one line, "OK" applies and closes.
class dDiagram : public wxDialog
{
public:
    static constexpr int IdText = 1022;
    static constexpr int IdTrain = 1058;
    static constexpr int IdCurrentLine = 1018;
    static constexpr int IdRoute = 1057;
    static constexpr int IdDocument = 1041;
    static constexpr int IdSection = 1134;
    static constexpr int IdNext = 1023;

    dDiagram(wxWindow* parent, CTrain& train);

    bool IsDocumentDiagram() const;
    void SetDocumentDiagram(bool document);
    std::string GetSection() const;
    void SetSection(const std::string& name);
    std::string GetText() const;
    void SetText(const std::string& text);
    void SetCurrentLine(const std::string& line);
    void SetRoute(const std::string& route);

private:
    void EnableFields();

    CTrain& train_;
    wxTextCtrl* text_;
    wxStaticText* currentLine_;
    wxStaticText* route_;
    wxCheckBox* document_;
    wxTextCtrl* section_;
};

// Makes trains open their diagrams in a dDiagram.
void InstallDiagramEditor();
