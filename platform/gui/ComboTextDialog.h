#pragma once

#include "platform/gui/ExchangeDialog.h"

#include <string>
#include <vector>

namespace platform
{

// A box that asks for one text: typed, or picked from the combo box's list.
// The combo box has the focus when the box opens; OK leaves the text in
// `text`.
class ComboTextDialog : public ExchangeDialog
{
public:
    ComboTextDialog(wxWindow* parent, const std::string& caption, int comboId,
                    const std::vector<std::string>& items, bool sorted);

    std::string text;
};

} // namespace platform
