#pragma once

#include <wx/frame.h>

#include <functional>
#include <string>

class wxTextCtrl;

// A modeless editor of a script's text: "Apply" hands the edited text over.
class dPanelScriptEditor final : public wxFrame
{
public:
    enum
    {
        IdText = 1001,
        IdApply = 1002,
    };

    dPanelScriptEditor(wxWindow* parent, const std::string& title, const std::string& text,
                       std::function<void(const std::string&)> apply);

    std::string GetText() const;
    void SetText(const std::string& text);
    void Apply();

private:
    wxTextCtrl* text_;
    std::function<void(const std::string&)> apply_;
};
