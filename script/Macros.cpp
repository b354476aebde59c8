/*
 * Fills the macro popup and runs the document macros listed in it. One running count, shared by
 * the script's functions and the folder's files, gives each entry both its command id and its slot
 * in the path table, so a command leads back to what it runs.
 */
#include "script/Macros.h"

#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "platform/core/DirectoryListing.h"
#include "script/Script.h"

MacroPathTable& MacroPaths()
{
    static MacroPathTable paths;
    return paths;
}

std::filesystem::path MacroFolder()
{
    return std::filesystem::path(GetProgramFolder()) / "Macros";
}

void RefillMacroMenu(MacroMenu& menu, cTrackDoc& document, const std::filesystem::path& folder)
{
    menu.Clear();
    MacroPathTable& paths = MacroPaths();
    int count = 0;
    document.AddMacroMenu(menu, paths, count);
    // The count carries on from the document macros: after two of them the first file gets slot 2
    // and command 33323.
    for (const std::string& name : platform::ListDirectory(folder, "*.cpp"))
    {
        if (count >= MacroCount)
            break;
        const std::filesystem::path path = folder / name;
        menu.AppendFile(MacroCommandFirst + count, path.stem().string());
        paths[static_cast<std::size_t>(count)] = path.string();
        ++count;
    }
}

std::string MacroMenuText(const std::string& functionName)
{
    constexpr std::string_view Prefix = "Macro_";
    if (!functionName.starts_with(Prefix))
        return {};
    std::string name = functionName.substr(Prefix.size());
    // A "(" right after the prefix belongs to the name: "Macro_(x)" shows "(x)".
    const std::size_t open = name.find('(');
    if (open != std::string::npos && open > 0)
        name.resize(open);
    // The lead-in keeps the result non-empty for every macro, even for "Macro_" alone, so callers
    // can take an empty text to mean "not a macro".
    return "Document: " + name;
}

namespace
{
constexpr std::string_view DocumentMacroMark = "\\doc\\";
}

void cScript::AddMacroMenu(MacroMenu& menu, MacroPathTable& paths, int& count)
{
    for (const std::shared_ptr<ScriptFunction>& function : functions_)
    {
        if (count >= MacroCount)
            return;
        const std::string text = MacroMenuText(function->name);
        if (text.empty())
            continue;
        menu.AppendMacro(MacroCommandFirst + count, text);
        paths[static_cast<std::size_t>(count)] = std::string(DocumentMacroMark) + function->name;
        ++count;
    }
}

void cScript::RunMacro(const std::string& reference)
{
    // A reference without the mark, such as a macro file's path, runs nothing here.
    if (!reference.starts_with(DocumentMacroMark))
        return;
    const std::string_view name = std::string_view(reference).substr(DocumentMacroMark.size());
    // The menu's own test is applied again, so "\doc\OnTimer()" runs nothing even when the script
    // has that function.
    if (MacroMenuText(std::string(name)).empty())
        return;
    if (const std::shared_ptr<const ScriptFunction> function = FindFunction(name))
        Run(function, nullptr, {});
}
