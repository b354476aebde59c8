/*
 * Lets the user choose a type name from a linked list in a modal dialog, leaving out the folders.
 */
#pragma once

#include "platform/gui/ModalRunner.h"
#include "platform/gui/WxText.h"

#include <wx/arrstr.h>
#include <wx/choicdlg.h>

#include <optional>
#include <string>

// Picks one type of a library type list by name, the current one chosen
// first; none when cancelled.
template <class TypeList>
std::optional<std::string> PickTypeName(wxWindow* parent, const std::string& caption, const TypeList& list,
                                        const std::string& current)
{
    wxArrayString names;
    // Counts positions in names, not in the list: for a folder, A and B with B current it becomes
    // 1. If current is not found, the first name is selected.
    int chosen = 0;
    for (auto* entry = list.GetFirst(); entry != nullptr; entry = entry->GetListNext())
    {
        if (!entry->IsFolder())
        {
            if (entry->GetName() == current)
            {
                chosen = static_cast<int>(names.size());
            }
            names.Add(platform::ToWx(entry->GetName()));
        }
    }
    wxSingleChoiceDialog dialog(parent, "Choose a type", platform::ToWx(caption), names);
    if (!names.empty())
    {
        dialog.SetSelection(chosen);
    }
    // With no names there is nothing to return, even after OK.
    if (platform::RunModal(dialog) != wxID_OK || names.empty())
    {
        return std::nullopt;
    }
    return platform::FromWx(dialog.GetStringSelection());
}
