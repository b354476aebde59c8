#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxWindow;

namespace platform
{

// Moves a window's members to and from its controls, found by control id
// among the window's descendants. Bindings are made once and run in the order
// made. Saving stops at the first entry that is refused: the person is told
// why, that control gets the focus, and that member and the ones after it
// keep their values.
class DataExchange
{
public:
    explicit DataExchange(wxWindow& window);
    DataExchange(const DataExchange&) = delete;
    DataExchange& operator=(const DataExchange&) = delete;

    // The text of an edit, a combo box's edit or a static; maxChars 0 is
    // unlimited.
    void Bind(int id, std::string& text, std::size_t maxChars = 0);
    // A name of the file system in an edit, shown and kept as it is (UTF-8),
    // not as text of the formats.
    void BindFileName(int id, std::string& path);
    // Numbers in edits. Floats show 6 significant digits, doubles 15.
    void Bind(int id, int& value);
    void Bind(int id, int& value, int min, int max);
    void Bind(int id, float& value);
    void Bind(int id, float& value, float min, float max);
    void Bind(int id, double& value);
    void Bind(int id, double& value, double min, double max);
    void Bind(int id, std::uint8_t& value);
    // A check box.
    void Bind(int id, bool& checked);
    // The radio group whose first button is firstId (or a radio box): the
    // index of the chosen button, -1 for none.
    void BindRadio(int firstId, int& index);
    // The chosen item's index in a list box, choice or combo box, -1 for none.
    void BindSelection(int id, int& index);
    // The chosen item's text in a list box, choice or combo box. Filling
    // chooses the first item equal to the text ignoring case, else the first
    // that begins with it; with no such item the choice stays as it was (an
    // editable combo box takes the text into its edit). Saving gives the
    // chosen item's text, empty for none.
    void BindSelectedText(int id, std::string& text);

    void ToWindow();
    // False when an entry was refused.
    bool FromWindow();

private:
    struct Binding
    {
        int id;
        std::function<void(wxWindow&)> toWindow;
        // The message that refuses the entry, or nothing when it was taken.
        std::function<std::optional<std::string>(wxWindow&)> fromWindow;
    };

    void Add(int id, std::function<void(wxWindow&)> toWindow,
             std::function<std::optional<std::string>(wxWindow&)> fromWindow);
    wxWindow* Control(int id) const;

    wxWindow& window_;
    std::vector<Binding> bindings_;
};

} // namespace platform
