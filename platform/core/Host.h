#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform
{

// Everything model code says to, or asks of, the person at the screen goes
// through the host. Texts are the program's own 8-bit (Windows-1252) bytes;
// a host that shows them converts them itself.

enum class MessageButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
};

enum class MessageIcon
{
    None,
    Information,
    Warning,
    Error,
    Question,
};

enum class MessageAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
};

struct FileDialogRequest
{
    std::string title;
    // Pairs of description and patterns, "Pictures (*.png)|*.png|All files (*.*)|*.*".
    std::string filter;
    std::string defaultExtension; // without the dot
    std::string startFolder;
    std::string fileName;         // proposed name
};

class Host
{
public:
    virtual ~Host() = default;

    virtual MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                                      MessageIcon icon) = 0;
    virtual void Beep() = 0;

    virtual void SetStatusText(int pane, const std::string& text) = 0;

    // Every ShowProgress and ShowCancellableProgress is matched by one
    // HideProgress; work shows its progress through a ScopedProgress, which
    // sees to that.
    virtual void ShowProgress(const std::string& title) = 0;
    virtual void AddProgressLine(const std::string& line) = 0;
    virtual void HideProgress() = 0;
    // The progress window of a long task the person may end: its Cancel
    // button, or Escape, calls `cancel`, and no other window of the program
    // takes clicks or keys until HideProgress. Progress shown by work within
    // the task (a load a script asked for) shows in the task's window and
    // leaves it its Cancel. A host without a screen shows it as ShowProgress
    // does.
    virtual void ShowCancellableProgress(const std::string& title, std::function<void()> /*cancel*/)
    {
        ShowProgress(title);
    }
    // A long task on the program's thread lets through what waits: the
    // windows repaint and the person's clicks and keys reach them (Cancel
    // among them), a few times a second however often it is called. A host
    // without a screen has nothing to let through.
    virtual void LetEventsThrough() {}

    virtual std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) = 0;

    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string GetClipboardText() = 0;

    virtual void ShowHelp(const std::string& topic) = 0;

    // A line the person types in answer to the prompt, in a modal box with
    // OK, and Cancel too when buttons is OkCancel, its field starting with
    // `initial`; none when they cancel or close the box. A host without a
    // screen answers none.
    virtual std::optional<std::string> AskText(const std::string& prompt, const std::string& caption,
                                               MessageButtons buttons, const std::string& initial);

    // The wait cursor over every window while a long task runs; the calls
    // nest. A host without a screen shows nothing.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// The current host's wait cursor while it lives.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    // The host that showed it takes it away, whatever host is current then.
    Host& host_;
};

// The current host's progress window while it lives, hidden however the work
// it covers ends: work left by an exception leaves neither the window nor
// the hold a cancellable one puts on the other windows.
class ScopedProgress
{
public:
    explicit ScopedProgress(const std::string& title);
    // With a Cancel that calls `cancel` (ShowCancellableProgress).
    ScopedProgress(const std::string& title, std::function<void()> cancel);
    ~ScopedProgress();
    ScopedProgress(const ScopedProgress&) = delete;
    ScopedProgress& operator=(const ScopedProgress&) = delete;

private:
    // The host that showed it hides it, whatever host is current then.
    Host& host_;
};

// The answer that can do no harm: Cancel when offered, else No, else OK.
MessageAnswer SafestAnswer(MessageButtons buttons);
// Whether a box with these buttons can give this answer.
bool Offers(MessageButtons buttons, MessageAnswer answer);

// The host in use. Until a program installs its own, a headless host writes
// every text to standard error and answers each question with its safest
// button.
Host& CurrentHost();
// A headless host that writes nothing: for batch runs (benchmarks, fuzzing)
// that the texts would only slow down.
Host& QuietHost();
// Installs a host (not owned); nullptr puts the headless host back. Returns
// the host it replaces (nullptr for the headless one), so a caller can put it
// back.
Host* SetCurrentHost(Host* host);

// The caption ShowMessage gives its boxes: the program's name, as the program
// sets it; empty until then.
void SetMessageCaption(std::string caption);
std::string MessageCaption();

// Shorthand for the commonest call: a box with the program's caption.
MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None);

} // namespace platform
