#include "platform/core/Host.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace platform
{

namespace
{

// Runs the programs with no display (tools, test runs): whatever would have
// been shown goes to standard error unless the host is quiet, every question
// is declined, nothing is picked.
class HeadlessHost final : public Host
{
public:
    explicit HeadlessHost(bool quiet) : quiet_(quiet) {}

    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                              MessageIcon) override
    {
        Say("%s: %s\n", caption.c_str(), text.c_str());
        // Nobody can answer, so the caller continues as if the least harmful button had been
        // pressed.
        return SafestAnswer(buttons);
    }

    void Beep() override {}

    void SetStatusText(int pane, const std::string& text) override { Say("status %d: %s\n", pane, text.c_str()); }

    void ShowProgress(const std::string& title) override { Say("%s\n", title.c_str()); }
    void AddProgressLine(const std::string& line) override { Say("  %s\n", line.c_str()); }
    void HideProgress() override {}

    std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }

    void SetClipboardText(const std::string& text) override
    {
        // The clipboard is a plain string private to this host; the lock lets several threads copy
        // and paste.
        std::lock_guard lock(clipboardMutex_);
        clipboard_ = text;
    }

    std::string GetClipboardText() override
    {
        std::lock_guard lock(clipboardMutex_);
        return clipboard_;
    }

    void ShowHelp(const std::string&) override {}

private:
    // The values go on to a C variadic call, so strings must be passed as c_str() and match the
    // format.
    template <typename... Values>
    void Say(const char* format, Values... values)
    {
        if (!quiet_)
        {
            std::fprintf(stderr, format, values...);
        }
    }

    const bool quiet_;
    std::mutex clipboardMutex_;
    std::string clipboard_;
};

HeadlessHost& Headless()
{
    // Built on first use, so it is ready even for calls made while other statics are being
    // initialised.
    static HeadlessHost host(false);
    return host;
}

std::atomic<Host*> installedHost{nullptr};

std::mutex captionMutex;
std::string caption;

} // namespace

// The default for hosts that do not override it: the same result as a cancelled box.
std::optional<std::string> Host::AskText(const std::string&, const std::string&, MessageButtons,
                                         const std::string&)
{
    return std::nullopt;
}

MessageAnswer SafestAnswer(MessageButtons buttons)
{
    switch (buttons)
    {
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::Ok:
        // OK is the only button here, so it is also the answer after the switch.
        break;
    }
    return MessageAnswer::Ok;
}

bool Offers(MessageButtons buttons, MessageAnswer answer)
{
    switch (buttons)
    {
    case MessageButtons::Ok:
        return answer == MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        // The three buttons are every answer but Ok, so one comparison is enough.
        return answer != MessageAnswer::Ok;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

Host& QuietHost()
{
    static HeadlessHost host(true);
    return host;
}

Host& CurrentHost()
{
    // Acquire pairs with the exchange in SetCurrentHost, so a thread that sees a new host also
    // sees it fully set up.
    Host* host = installedHost.load(std::memory_order_acquire);
    return host ? *host : Headless();
}

WaitCursor::WaitCursor() : host_(CurrentHost())
{
    host_.BeginWaitCursor();
}

WaitCursor::~WaitCursor()
{
    host_.EndWaitCursor();
}

ScopedProgress::ScopedProgress(const std::string& title) : host_(CurrentHost())
{
    host_.ShowProgress(title);
}

// The callback moves into the host. Both constructors open one progress display, so the
// destructor's single HideProgress balances either.
ScopedProgress::ScopedProgress(const std::string& title, std::function<void()> cancel) : host_(CurrentHost())
{
    host_.ShowCancellableProgress(title, std::move(cancel));
}

ScopedProgress::~ScopedProgress()
{
    host_.HideProgress();
}

Host* SetCurrentHost(Host* host)
{
    // Swapping in one step means two threads installing hosts cannot both be handed the same
    // previous one.
    return installedHost.exchange(host, std::memory_order_acq_rel);
}

void SetMessageCaption(std::string text)
{
    std::lock_guard lock(captionMutex);
    caption = std::move(text);
}

std::string MessageCaption()
{
    std::lock_guard lock(captionMutex);
    return caption;
}

MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons, MessageIcon icon)
{
    // MessageCaption returns a copy and releases its lock first, so an open box does not hold up
    // SetMessageCaption.
    return CurrentHost().ShowMessage(text, MessageCaption(), buttons, icon);
}

} // namespace platform
