#pragma once

#include "platform/core/Host.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform
{

class HelpWindow;
class ProgressWindow;

// The host of the running programs: what model code says and asks goes to
// the screen through wx. Used on the UI thread only.
class WxHost final : public Host
{
public:
    WxHost();
    ~WxHost() override;
    WxHost(const WxHost&) = delete;
    WxHost& operator=(const WxHost&) = delete;

    // Status panes go to this frame's status bar and boxes are centred on it;
    // nullptr until the frame exists or after it has gone. Windows the host
    // made before there was a frame go, so that none outlives it.
    void SetMainFrame(wxFrame* frame);

    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                              MessageIcon icon) override;
    void Beep() override;
    void SetStatusText(int pane, const std::string& text) override;
    void ShowProgress(const std::string& title) override;
    void AddProgressLine(const std::string& line) override;
    void HideProgress() override;
    void ShowCancellableProgress(const std::string& title, std::function<void()> cancel) override;
    void LetEventsThrough() override;
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& startFolder) override;
    void SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;
    // The topic is a page of the help files: a path under the program folder,
    // or an absolute path.
    void ShowHelp(const std::string& topic) override;
    std::optional<std::string> AskText(const std::string& prompt, const std::string& caption,
                                       MessageButtons buttons, const std::string& initial) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    struct CancellableTask;

    ProgressWindow& Progress();

    wxWeakRef<wxFrame> mainFrame_;
    wxWeakRef<ProgressWindow> progress_;
    // While a progress window with Cancel shows, a long task runs and the
    // program's other windows take no clicks or keys.
    std::unique_ptr<CancellableTask> task_;
    // Progress shown by work inside that task, not yet hidden: its lines go
    // to the task's window, and the task keeps its Cancel, its hold on the
    // other windows and its mark until it hides its own progress.
    int progressWithinTask_ = 0;
    // When a long task may next let the events through, in counts of the
    // current clock's high-resolution counter; none before the first time.
    std::optional<std::int64_t> nextEventsLetThrough_;
    wxWeakRef<HelpWindow> help_;
};

} // namespace platform
