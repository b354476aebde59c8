/*
 * Carries values between the controls of a window and the variables of its owner, in both
 * directions. A Bind call touches no control: it stores a control id with two functions, one that
 * fills the control from the variable and one that reads it back. ToWindow runs the first of each
 * pair and FromWindow the second, in the order of the Bind calls. The functions hold references,
 * so a bound variable must live for as long as either transfer may run. A reading function returns
 * nothing when it accepts the entry, or else the message to show, and FromWindow stops at the
 * first such message.
 */
#include "platform/gui/DataExchange.h"

#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/gui/WxText.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/ctrlsub.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace platform
{

namespace
{

const char* const NotAnInteger = "Please enter an integer.";
const char* const NotANumber = "Please enter a number.";

// Only spaces and tabs at the ends go; those inside stay, so "1 2" is still no number. For " 12 "
// the first kept character is at 1 and the last at 2, which gives a length of 2.
std::string Trimmed(const std::string& text)
{
    // An entry of nothing but blanks has to leave here: the length below is reckoned from a
    // character that was found.
    const std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
    {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole entry must be the number; from_chars knows no locale and no '+'.
template <typename Number> std::optional<Number> ParseEntry(const std::string& entry)
{
    std::string text = Trimmed(entry);
    // A single leading plus is dropped, so "+5" reads as 5. "+-5" keeps its plus, and from_chars
    // then refuses it; without the look at the second character it would pass as -5. A lone "+"
    // stays and is refused too.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
    {
        text.erase(0, 1);
    }
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // An entry such as "12abc" parses as 12 but stops before the end, and a number too large for
    // the type comes back as an error; both are refused.
    if (text.empty() || error != std::errc() || stop != end)
    {
        return std::nullopt;
    }
    // from_chars takes "inf" and "nan" as floating-point numbers. They are refused here, since a
    // NaN would pass the callers' range checks: it compares neither below the minimum nor above
    // the maximum.
    if constexpr (std::is_floating_point_v<Number>)
    {
        if (!std::isfinite(value))
        {
            return std::nullopt;
        }
    }
    return value;
}

// Text entries are asked first, because a text box or combo box is a wxControl as well and would
// otherwise give its label instead of what was typed. GetLabelText leaves out the mnemonic marks
// of a label.
std::string ControlText(wxWindow& control)
{
    if (auto* entry = dynamic_cast<wxTextEntry*>(&control))
    {
        return FromWx(entry->GetValue());
    }
    if (auto* label = dynamic_cast<wxControl*>(&control))
    {
        return FromWx(label->GetLabelText());
    }
    return FromWx(control.GetLabel());
}

// Takes the kinds of control in the same order as ControlText. ChangeValue, unlike SetValue, sends
// no text event, so filling the window does not look like typing to its handlers. SetLabelText
// escapes ampersands, so that one in the text shows as itself and makes no mnemonic.
void SetControlText(wxWindow& control, const std::string& text)
{
    if (auto* entry = dynamic_cast<wxTextEntry*>(&control))
    {
        entry->ChangeValue(ToWx(text));
    }
    else if (auto* label = dynamic_cast<wxControl*>(&control))
    {
        label->SetLabelText(ToWx(text));
    }
    else
    {
        control.SetLabel(ToWx(text));
    }
}

// Null for another kind of control, after an assertion in debug builds; callers must test the
// result.
wxCheckBox* CheckBox(wxWindow& control)
{
    auto* box = dynamic_cast<wxCheckBox*>(&control);
    wxASSERT_MSG(box != nullptr, "control is no check box");
    return box;
}

wxItemContainerImmutable* Items(wxWindow& control)
{
    auto* items = dynamic_cast<wxItemContainerImmutable*>(&control);
    wxASSERT_MSG(items != nullptr, "control has no items");
    return items;
}

// The buttons of the radio group that starts with `first`, in order.
std::vector<wxRadioButton*> RadioGroup(wxWindow& first)
{
    // Stays empty when `first` is no radio button. The place of a button in this list is the index
    // that BindRadio exchanges.
    std::vector<wxRadioButton*> group;
    for (auto* button = dynamic_cast<wxRadioButton*>(&first); button != nullptr;
         button = button->GetNextInGroup())
    {
        group.push_back(button);
    }
    return group;
}

// Null for a read-only combo box as well as for other controls: only an editable one can hold text
// that is not in its list.
wxComboBox* EditableCombo(wxWindow& control)
{
    auto* combo = dynamic_cast<wxComboBox*>(&control);
    return combo != nullptr && !combo->HasFlag(wxCB_READONLY) ? combo : nullptr;
}

// A whole match, ignoring case, wins over a beginning. With the items "Paris Nord" and "Paris",
// the text "paris" gives 1, while "par" gives 0, the first item that begins with it.
int ItemMatching(const wxItemContainerImmutable& items, const std::string& text)
{
    const int exact = items.FindString(ToWx(text), false);
    // Empty text ends here, since every item begins with it and the first would be chosen.
    if (exact != wxNOT_FOUND || text.empty())
    {
        return exact;
    }
    for (unsigned int i = 0; i < items.GetCount(); ++i)
    {
        const std::string item = FromWx(items.GetString(i));
        if (item.size() >= text.size() && EqualsNoCase(std::string_view(item).substr(0, text.size()), text))
        {
            return static_cast<int>(i);
        }
    }
    return wxNOT_FOUND;
}

} // namespace

DataExchange::DataExchange(wxWindow& window) : window_(window) {}

void DataExchange::Add(int id, std::function<void(wxWindow&)> toWindow,
                       std::function<std::optional<std::string>(wxWindow&)> fromWindow)
{
    bindings_.push_back(Binding{id, std::move(toWindow), std::move(fromWindow)});
}

// Looked up anew at each transfer, so a control may be made after its Bind call. A missing one
// asserts in debug builds and gives null, which both transfers skip.
wxWindow* DataExchange::Control(int id) const
{
    wxWindow* control = window_.FindWindow(id);
    wxASSERT_MSG(control != nullptr, wxString::Format("no control with id %d", id));
    return control;
}

// A `maxChars` of 0 means no limit. The limit is set on a text entry when the window is filled,
// and the length is checked again on reading, as other controls take no such limit. Text that is
// refused leaves the variable as it was.
void DataExchange::Bind(int id, std::string& text, std::size_t maxChars)
{
    Add(
        id,
        [&text, maxChars](wxWindow& control)
        {
            auto* entry = dynamic_cast<wxTextEntry*>(&control);
            if (entry != nullptr && maxChars > 0)
            {
                entry->SetMaxLength(maxChars);
            }
            SetControlText(control, text);
        },
        [&text, maxChars](wxWindow& control) -> std::optional<std::string>
        {
            std::string entered = ControlText(control);
            if (maxChars > 0 && entered.size() > maxChars)
            {
                return Format("Please enter no more than %zu characters.", maxChars);
            }
            text = std::move(entered);
            return std::nullopt;
        });
}

// Goes through the path conversions in place of the ones for ordinary text. A control that is no
// text entry is passed over both ways, and nothing is ever refused.
void DataExchange::BindFileName(int id, std::string& path)
{
    Add(
        id,
        [&path](wxWindow& control)
        {
            if (auto* entry = dynamic_cast<wxTextEntry*>(&control))
                entry->ChangeValue(PathToWx(path));
        },
        [&path](wxWindow& control) -> std::optional<std::string>
        {
            if (auto* entry = dynamic_cast<wxTextEntry*>(&control))
                path = PathFromWx(entry->GetValue());
            return std::nullopt;
        });
}

void DataExchange::Bind(int id, int& value)
{
    Bind(id, value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Both bounds are allowed values. The entry is read as long long so that one beyond int, such as
// 3000000000, is still a number and gets the message that names the range; the cast comes only
// after that check.
void DataExchange::Bind(int id, int& value, int min, int max)
{
    Add(
        id, [&value](wxWindow& control) { SetControlText(control, Format("%d", value)); },
        [&value, min, max](wxWindow& control) -> std::optional<std::string>
        {
            const std::optional<long long> entered = ParseEntry<long long>(ControlText(control));
            if (!entered)
            {
                return NotAnInteger;
            }
            if (*entered < min || *entered > max)
            {
                return Format("Please enter an integer between %d and %d.", min, max);
            }
            value = static_cast<int>(*entered);
            return std::nullopt;
        });
}

void DataExchange::Bind(int id, float& value)
{
    Bind(id, value, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
}

// Read as double, so that 1e39, too large for a float, is answered with the range and not as
// something that is no number. Six digits show 0.1f as 0.1 and not as 0.100000001.
void DataExchange::Bind(int id, float& value, float min, float max)
{
    Add(
        id,
        [&value](wxWindow& control) { SetControlText(control, Format("%.6g", static_cast<double>(value))); },
        [&value, min, max](wxWindow& control) -> std::optional<std::string>
        {
            const std::optional<double> entered = ParseEntry<double>(ControlText(control));
            if (!entered)
            {
                return NotANumber;
            }
            if (*entered < min || *entered > max)
            {
                return Format("Please enter a number between %.6g and %.6g.", static_cast<double>(min),
                              static_cast<double>(max));
            }
            value = static_cast<float>(*entered);
            return std::nullopt;
        });
}

void DataExchange::Bind(int id, double& value)
{
    Bind(id, value, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

// Fifteen digits show 0.1 as 0.1, where seventeen would give 0.10000000000000001. An entry beyond
// double itself fails in ParseEntry and is reported as no number.
void DataExchange::Bind(int id, double& value, double min, double max)
{
    Add(
        id, [&value](wxWindow& control) { SetControlText(control, Format("%.15g", value)); },
        [&value, min, max](wxWindow& control) -> std::optional<std::string>
        {
            const std::optional<double> entered = ParseEntry<double>(ControlText(control));
            if (!entered)
            {
                return NotANumber;
            }
            if (*entered < min || *entered > max)
            {
                return Format("Please enter a number between %.15g and %.15g.", min, max);
            }
            value = *entered;
            return std::nullopt;
        });
}

// The range is checked on the wider type before the cast, which would turn 256 into 0. Text that
// is no number gets the same message.
void DataExchange::Bind(int id, std::uint8_t& value)
{
    Add(
        id, [&value](wxWindow& control) { SetControlText(control, Format("%d", value)); },
        [&value](wxWindow& control) -> std::optional<std::string>
        {
            const std::optional<long long> entered = ParseEntry<long long>(ControlText(control));
            if (!entered || *entered < 0 || *entered > 255)
            {
                return "Please enter an integer between 0 and 255.";
            }
            value = static_cast<std::uint8_t>(*entered);
            return std::nullopt;
        });
}

void DataExchange::Bind(int id, bool& checked)
{
    Add(
        id,
        [&checked](wxWindow& control)
        {
            if (wxCheckBox* box = CheckBox(control))
            {
                box->SetValue(checked);
            }
        },
        [&checked](wxWindow& control) -> std::optional<std::string>
        {
            if (wxCheckBox* box = CheckBox(control))
            {
                checked = box->GetValue();
            }
            return std::nullopt;
        });
}

// `firstId` names either a radio box or the first button of a group of separate ones.
void DataExchange::BindRadio(int firstId, int& index)
{
    Add(
        firstId,
        [&index](wxWindow& control)
        {
            if (auto* box = dynamic_cast<wxRadioBox*>(&control))
            {
                if (index >= 0 && static_cast<unsigned int>(index) < box->GetCount())
                {
                    box->SetSelection(index);
                }
                return;
            }
            // A toolkit radio group cannot be left without a choice: -1 and
            // indices beyond the group leave it as it is.
            const std::vector<wxRadioButton*> group = RadioGroup(control);
            if (index >= 0 && static_cast<std::size_t>(index) < group.size())
            {
                group[index]->SetValue(true);
            }
        },
        [&index](wxWindow& control) -> std::optional<std::string>
        {
            if (auto* box = dynamic_cast<wxRadioBox*>(&control))
            {
                index = box->GetSelection();
                return std::nullopt;
            }
            const std::vector<wxRadioButton*> group = RadioGroup(control);
            // Remains -1 when no button of the group is on.
            index = -1;
            for (std::size_t i = 0; i < group.size(); ++i)
            {
                if (group[i]->GetValue())
                {
                    index = static_cast<int>(i);
                }
            }
            return std::nullopt;
        });
}

// An index outside the list clears the selection. With five items, an index of 7 shows none chosen
// and, if nobody picks one, reads back as -1.
void DataExchange::BindSelection(int id, int& index)
{
    Add(
        id,
        [&index](wxWindow& control)
        {
            if (wxItemContainerImmutable* items = Items(control))
            {
                const bool valid = index >= 0 && static_cast<unsigned int>(index) < items->GetCount();
                items->SetSelection(valid ? index : wxNOT_FOUND);
            }
        },
        [&index](wxWindow& control) -> std::optional<std::string>
        {
            if (wxItemContainerImmutable* items = Items(control))
            {
                index = items->GetSelection();
            }
            return std::nullopt;
        });
}

// Text that matches no item goes into an editable combo box as it stands; any other list keeps the
// selection it had. As ItemMatching accepts a beginning, "par" may select "Paris", and reading
// back then stores the whole item.
void DataExchange::BindSelectedText(int id, std::string& text)
{
    Add(
        id,
        [&text](wxWindow& control)
        {
            wxItemContainerImmutable* items = Items(control);
            if (items == nullptr)
            {
                return;
            }
            const int match = ItemMatching(*items, text);
            if (match != wxNOT_FOUND)
            {
                items->SetSelection(match);
            }
            else if (wxComboBox* combo = EditableCombo(control))
            {
                combo->ChangeValue(ToWx(text));
            }
        },
        [&text](wxWindow& control) -> std::optional<std::string>
        {
            // The editable combo box comes first because it has items too, and asking for the
            // chosen item would lose typed text that is not in the list.
            if (wxComboBox* combo = EditableCombo(control))
            {
                text = FromWx(combo->GetValue());
            }
            else if (wxItemContainerImmutable* items = Items(control))
            {
                text = FromWx(items->GetStringSelection());
            }
            return std::nullopt;
        });
}

// Controls are filled in binding order, so where two bindings share a control the later one has
// the last word.
void DataExchange::ToWindow()
{
    for (const Binding& binding : bindings_)
    {
        if (wxWindow* control = Control(binding.id))
        {
            binding.toWindow(*control);
        }
    }
}

// False as soon as one entry is refused. Variables bound before it already hold their new values,
// while its own and the later ones keep the old.
bool DataExchange::FromWindow()
{
    for (const Binding& binding : bindings_)
    {
        wxWindow* control = Control(binding.id);
        if (control == nullptr)
        {
            continue;
        }
        if (const std::optional<std::string> refusal = binding.fromWindow(*control))
        {
            ShowMessage(*refusal, MessageButtons::Ok, MessageIcon::Warning);
            // The focus goes to the refused control with its text selected, so that typing
            // replaces the entry.
            control->SetFocus();
            if (auto* entry = dynamic_cast<wxTextEntry*>(control))
            {
                entry->SelectAll();
            }
            return false;
        }
    }
    return true;
}

} // namespace platform
