#pragma once

#include "render/gui/ViewContextMenu.h"
#include "script/MacroMenu.h"

#include <functional>

class cTrackDoc;
class LayoutView;
class wxFrame;
class wxMenu;

// The Tools menu's command ids, kept below 32767 as the view's are.
namespace ScriptCommand
{
constexpr int RunScript = 33257 - CommandIdOffset;
constexpr int DocumentScript = 33312 - CommandIdOffset;
constexpr int DutyDiagrams = 33385 - CommandIdOffset;
constexpr int FirstMacro = MacroCommandFirst - CommandIdOffset;
} // namespace ScriptCommand

// The "Macros" popup as the toolkit shows it. Names come from layouts and
// file names from packages: an "&" or a tab in them makes no mnemonic or
// accelerator.
class WxMacroMenu final : public MacroMenu
{
public:
    explicit WxMacroMenu(wxMenu& menu) : menu_(menu) {}

    void Clear() override;
    void AppendMacro(int command, const std::string& text) override;
    void AppendFile(int command, const std::string& title) override;

private:
    wxMenu& menu_;
};

// The main menu's "Tools" menu: "Run Script", the "Macros" popup (filled
// anew each time the menu opens), "Document Script" and "Duty Diagrams".
// Also makes every script editor open over `owner`.
wxMenu* MakeToolsMenu(wxFrame& owner, cTrackDoc& document, std::function<LayoutView*()> view);
