#pragma once

#include <functional>

class wxDialog;

namespace platform
{

// Every modal dialog of the programs is shown through RunModal, so that a test
// can stand in for the person at the screen.
//
// A driver receives each dialog once it is up and answers with the code the
// dialog ends with. Dialogs built of wx windows are shown for real: the driver
// runs inside their modal loop, may set controls and press buttons, and when
// it returns with the dialog still open the dialog is ended with the driver's
// answer (wxID_CANCEL for wxID_NONE), its values untouched. Message boxes and
// file and folder pickers, whose buttons the toolkit draws itself, are not
// shown; the driver's answer is taken as the button pressed.
using ModalDriver = std::function<int(wxDialog&)>;

int RunModal(wxDialog& dialog);

// True while a dialog shown through RunModal is open, driven or not: work that
// would show a box of its own waits for it.
bool ModalDialogOpen();

// Work done before each modal dialog shows, driven or not, such as taking
// away a window that stays on top and would hide the dialog; nullptr for
// none.
void SetBeforeModal(std::function<void()> work);

// nullptr goes back to showing dialogs to the person.
void SetModalDriver(ModalDriver driver);

// For drivers: a click on the dialog's button `id` (or on the id alone, when
// the dialog has no such button), handled as the real click would be: OK
// validates and saves the controls and closes only when they are accepted.
// A disabled button cannot be clicked. Returns the code the dialog ended
// with, or wxID_NONE while it stays open.
int PressButton(wxDialog& dialog, int id);

} // namespace platform
