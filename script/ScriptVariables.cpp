#include "script/Script.h"

#include "platform/core/Archive.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace
{

// The letter after the first "/" of an entry, 0 for none.
char EntryLetter(std::string_view entry)
{
    const std::size_t slash = entry.find('/');
    return slash != std::string_view::npos && slash + 1 < entry.size() ? entry[slash + 1] : '\0';
}

} // namespace

void cScript::AddBuiltinVariables()
{
    AddVariable("Node", 'n');
    AddVariable("Link", 'l');
    AddVariable("Train", 't');
    AddVariable("Signal", 'x');
    AddVariable("Secs", 'f');
}

int cScript::AddVariable(std::string_view name, char letter)
{
    const int index = static_cast<int>(variables_.size());
    std::string entry(name);
    entry += '/';
    entry += letter;
    variables_.push_back(std::move(entry));
    variableIndex_.emplace(std::string(name), index);
    longestName_ = std::max(longestName_, name.size());
    // A variable added after loading takes the spare cell, and the array grows
    // to keep one.
    if (!values_.empty() && values_.size() < variables_.size() + 1)
        values_.resize(variables_.size() + 1);
    return index;
}

int cScript::FindVariableEntry(std::string_view name, char& letter) const
{
    const auto found = variableIndex_.find(std::string(name));
    if (found == variableIndex_.end())
        return -1;
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(variables_[found->second].back())));
    return found->second;
}

int cScript::FindVariable(std::string_view name) const
{
    char letter = 0;
    return FindVariableEntry(name, letter);
}

char cScript::FindObjectPrefix(std::string_view text) const
{
    int first = -1;
    for (std::size_t dot = text.find('.'); dot != std::string_view::npos && dot <= longestName_;
         dot = text.find('.', dot + 1))
    {
        const int index = FindVariable(text.substr(0, dot));
        if (index >= 0 && (first < 0 || index < first))
            first = index;
    }
    return first < 0 ? '\0' : variables_[static_cast<std::size_t>(first)].back();
}

void cScript::SerializeVariables(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        for (std::size_t index = 0; index < variables_.size(); ++index)
        {
            const std::string& entry = variables_[index];
            const char letter = EntryLetter(entry);
            if (!std::isupper(static_cast<unsigned char>(letter)))
                continue;
            archive << std::uint8_t{1} << entry;
            const ScriptValue none;
            const ScriptValue& value = index < values_.size() ? values_[index] : none;
            if (letter == 'F')
                archive << value.real;
            else if (letter == 'I')
                archive << value.integer;
            else if (letter == 'S')
                archive << value.text.value_or(std::string{});
        }
        archive << std::uint8_t{0};
        return;
    }

    std::uint8_t marker = 0;
    archive >> marker;
    while (marker != 0)
    {
        std::string entry;
        archive >> entry;
        const char letter = EntryLetter(entry);
        ScriptValue stored;
        if (letter == 'F')
            archive >> stored.real;
        else if (letter == 'I')
            archive >> stored.integer;
        else if (letter == 'S')
            archive >> stored.text.emplace();
        // A value is always read to keep in step with the stream, and taken
        // only by a variable of the same name and letter: one the script no
        // longer declares, or declares otherwise, keeps its own value.
        const std::size_t slash = entry.find('/');
        const int index =
            slash == std::string::npos ? -1 : FindVariable(std::string_view(entry).substr(0, slash));
        if (index >= 0 && static_cast<std::size_t>(index) < values_.size() &&
            variables_[static_cast<std::size_t>(index)] == entry &&
            (letter == 'F' || letter == 'I' || letter == 'S'))
        {
            ScriptValue& cell = values_[static_cast<std::size_t>(index)];
            if (letter == 'F')
                cell.real = stored.real;
            else if (letter == 'I')
                cell.integer = stored.integer;
            else
                cell.text = std::move(stored.text);
        }
        archive >> marker;
    }
}

void cScript::SkipVariables(platform::Archive& archive)
{
    cScript("").SerializeVariables(archive);
}
