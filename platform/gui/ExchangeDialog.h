#pragma once

#include "platform/gui/ExchangeWindow.h"

#include <wx/dialog.h>

namespace platform
{

// The base of the programs' dialogs: wxDialog's constructors, with member
// bindings. Show it through RunModal.
class ExchangeDialog : public ExchangeWindow<wxDialog>
{
public:
    using ExchangeWindow::ExchangeWindow;
};

} // namespace platform
