/*
 * Carries the program's messages, questions, progress, clipboard and help requests to wx. Boxes
 * and choosers live on the stack with the main frame as parent, and what RunModal returns becomes
 * an answer or an empty optional. The progress and help windows are made at first use and held by
 * weak references, so a window deleted with its frame reads as absent. Long work calls
 * ShowCancellableProgress, then LetEventsThrough as it goes, then HideProgress; task_ is set for
 * that whole span.
 */
#include "platform/gui/WxHost.h"

#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/gui/FileDialogText.h"
#include "platform/gui/HelpWindow.h"
#include "platform/gui/LongTask.h"
#include "platform/gui/ModalRunner.h"
#include "platform/gui/ProgressWindow.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WxText.h"

#include <wx/clipbrd.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>

namespace platform
{

namespace
{

// Joins one button style with one icon style: YesNoCancel with Warning gives wxYES_NO | wxCANCEL |
// wxICON_WARNING. The last return is reached only by an icon value outside the enumeration.
long MessageStyle(MessageButtons buttons, MessageIcon icon)
{
    long style = 0;
    switch (buttons)
    {
    case MessageButtons::Ok:
        style = wxOK;
        break;
    case MessageButtons::OkCancel:
        style = wxOK | wxCANCEL;
        break;
    case MessageButtons::YesNo:
        style = wxYES_NO;
        break;
    case MessageButtons::YesNoCancel:
        style = wxYES_NO | wxCANCEL;
        break;
    }
    switch (icon)
    {
    case MessageIcon::None:
        return style | wxICON_NONE;
    case MessageIcon::Information:
        return style | wxICON_INFORMATION;
    case MessageIcon::Warning:
        return style | wxICON_WARNING;
    case MessageIcon::Error:
        return style | wxICON_ERROR;
    case MessageIcon::Question:
        return style | wxICON_QUESTION;
    }
    return style;
}

// A box closed without a button (or answered with one it does not offer)
// counts as its safest answer.
MessageAnswer Answer(int id, MessageButtons buttons)
{
    MessageAnswer answer = SafestAnswer(buttons);
    switch (id)
    {
    case wxID_OK:
        answer = MessageAnswer::Ok;
        break;
    case wxID_CANCEL:
        answer = MessageAnswer::Cancel;
        break;
    case wxID_YES:
        answer = MessageAnswer::Yes;
        break;
    case wxID_NO:
        answer = MessageAnswer::No;
        break;
    default:
        break;
    }
    // The id is mapped without regard to the buttons, so a Cancel from a Yes/No box is replaced
    // here if Offers rejects it.
    return Offers(buttons, answer) ? answer : SafestAnswer(buttons);
}

// Shared by the open and save choosers, which differ only in style. Cancelling and an empty path
// both give nullopt.
std::optional<std::string> ChooseFile(wxWindow* parent, const FileDialogRequest& request, long style)
{
    wxFileDialog dialog(parent, ToWx(request.title), PathToWx(request.startFolder),
                        PathToWx(request.fileName), FileDialogWildcard(request.filter), style);
    if (RunModal(dialog) != wxID_OK || dialog.GetPath().empty())
    {
        return std::nullopt;
    }
    return PathFromWx(dialog.GetPath());
}

// A window made while there was no frame is a top-level window of its own:
// hidden, it would still keep the toolkit's loop running after the frame
// has gone. It goes now and comes back as the frame's child when next asked
// for.
template <typename Window> void DropOrphan(wxWeakRef<Window>& window, wxWindow* frame)
{
    if (window && window->GetParent() != frame)
    {
        // Destroy only queues a top-level window for deletion, so the reference is cleared by
        // hand; otherwise the next request would find the dying window and reuse it.
        window->Destroy();
        window = nullptr;
    }
}

} // namespace

// Members are destroyed in reverse order: the other windows are enabled again before the LongTask
// ends.
struct WxHost::CancellableTask
{
    explicit CancellableTask(wxWindow* progress) : otherWindows(progress) {}

    LongTask running;
    wxWindowDisabler otherWindows;
};

WxHost::WxHost() = default;

WxHost::~WxHost()
{
    if (progress_)
    {
        progress_->Destroy();
    }
    if (help_)
    {
        help_->Destroy();
    }
}

void WxHost::SetMainFrame(wxFrame* frame)
{
    // With nullptr the host's windows are left alone, since those made under the frame are its
    // children and go with it.
    mainFrame_ = frame;
    if (frame != nullptr)
    {
        DropOrphan(progress_, frame);
        DropOrphan(help_, frame);
    }
}

MessageAnswer WxHost::ShowMessage(const std::string& text, const std::string& caption, MessageButtons buttons,
                                  MessageIcon icon)
{
    wxMessageDialog dialog(mainFrame_, ToWx(text), ToWx(caption), MessageStyle(buttons, icon));
    return Answer(RunModal(dialog), buttons);
}

void WxHost::Beep()
{
    wxBell();
}

void WxHost::SetStatusText(int pane, const std::string& text)
{
    wxStatusBar* bar = mainFrame_ ? mainFrame_->GetStatusBar() : nullptr;
    // Text for a pane the bar lacks is dropped: a bar of three fields takes panes 0 to 2.
    if (bar != nullptr && pane >= 0 && pane < bar->GetFieldsCount())
    {
        bar->SetStatusText(ToWx(text), pane);
    }
}

ProgressWindow& WxHost::Progress()
{
    if (!progress_)
    {
        progress_ = new ProgressWindow(mainFrame_);
    }
    return *progress_;
}

void WxHost::ShowProgress(const std::string& title)
{
    if (task_)
    {
        // Each nested start needs its own HideProgress. Cancellable, plain, hide, hide takes the
        // count from 0 to 1 and back to 0, and the second hide ends the task.
        ++progressWithinTask_;
        Progress().AddLine(title);
        return;
    }
    Progress().Start(title);
}

void WxHost::AddProgressLine(const std::string& line)
{
    Progress().AddLine(line);
}

void WxHost::HideProgress()
{
    if (progressWithinTask_ > 0)
    {
        --progressWithinTask_;
        return;
    }
    // Releasing the task first enables the other windows, so one of them can take the focus when
    // the progress window stops.
    task_.reset();
    if (progress_)
    {
        progress_->Stop();
    }
}

void WxHost::ShowCancellableProgress(const std::string& title, std::function<void()> cancel)
{
    if (task_)
    {
        // The nested `cancel` is dropped; the outer task's Cancel stays in force.
        ShowProgress(title);
        return;
    }
    ProgressWindow& window = Progress();
    window.Start(title, std::move(cancel));
    // The progress window must exist by now, because it is the one window the disabler leaves
    // enabled for Cancel.
    task_ = std::make_unique<CancellableTask>(&window);
}

void WxHost::LetEventsThrough()
{
    // A few times a second is enough for the windows to repaint and Cancel
    // to answer; letting them through after every short step of a task
    // would spend its time drawing the view again and again. Where drawing
    // is slow (a display without graphics hardware) the windows wait longer,
    // so that they take no more than a fifth of the task's time.
    constexpr std::int64_t LeastIntervalMs = 200;
    // The wait after a pass is at least four times its length: a pass of 100 ms is followed by 400
    // ms, one of 10 ms by the least interval of 200 ms.
    constexpr std::int64_t TaskShare = 4;
    const Clock& clock = CurrentClock();
    const std::int64_t start = clock.HighResolutionCounter();
    if (nextEventsLetThrough_ && start < *nextEventsLetThrough_)
        return;
    // Handlers, Cancel's among them, may run inside this call; if a yield is already under way it
    // returns at once.
    wxYieldIfNeeded();
    const std::int64_t end = clock.HighResolutionCounter();
    // Multiplied before dividing to keep precision: at 10,000,000 counts a second this is
    // 2,000,000 counts.
    const std::int64_t leastInterval = LeastIntervalMs * clock.HighResolutionFrequency() / 1000;
    nextEventsLetThrough_ = end + std::max(leastInterval, TaskShare * (end - start));
}

std::optional<std::string> WxHost::ChooseOpenFile(const FileDialogRequest& request)
{
    return ChooseFile(mainFrame_, request, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

std::optional<std::string> WxHost::ChooseSaveFile(const FileDialogRequest& request)
{
    std::optional<std::string> path = ChooseFile(mainFrame_, request, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (path)
    {
        *path = WithDefaultExtension(*path, request.defaultExtension);
    }
    return path;
}

std::optional<std::string> WxHost::ChooseFolder(const std::string& title, const std::string& startFolder)
{
    wxDirDialog dialog(mainFrame_, ToWx(title), PathToWx(startFolder),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (RunModal(dialog) != wxID_OK)
    {
        return std::nullopt;
    }
    return PathFromWx(dialog.GetPath());
}

void WxHost::SetClipboardText(const std::string& text)
{
    wxClipboardLocker lock;
    // When the clipboard cannot be opened, the copy is given up without a message.
    if (!lock)
    {
        return;
    }
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
    // Keeps the text available after the program ends.
    wxTheClipboard->Flush();
}

// An empty string stands for a clipboard that cannot be opened, one without text, and empty text
// alike.
std::string WxHost::GetClipboardText()
{
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
    {
        return std::string();
    }
    wxTextDataObject data;
    return wxTheClipboard->GetData(data) ? FromWx(data.GetText()) : std::string();
}

void WxHost::ShowHelp(const std::string& topic)
{
    // A leading slash marks an absolute path; any other topic is resolved under the program
    // folder, which may give no page.
    std::optional<std::filesystem::path> page;
    if (!topic.empty() && topic.front() == '/')
    {
        page = std::filesystem::path(topic);
    }
    else
    {
        page = ResolveUnder(ProgramFolder(), topic);
    }
    if (!help_)
    {
        help_ = new HelpWindow(mainFrame_);
    }
    // Noted before the page is shown, so that a help window already on screen keeps its place when
    // another topic is asked for.
    const bool opening = !help_->IsShown();
    if (opening)
    {
        FitToDisplay(*help_);
    }
    if (!page || !help_->ShowPage(*page))
    {
        ShowMessage("The help page " + topic + " cannot be opened.", MessageCaption(), MessageButtons::Ok,
                    MessageIcon::Warning);
        return;
    }
    // Clear of the main window's menu bar, which the toolkit would leave
    // under it.
    if (opening && mainFrame_)
    {
        // This comes after ShowPage because KeepClearOf needs a window that already shows.
        KeepClearOf(*help_, StripAbove(*mainFrame_));
    }
}

std::optional<std::string> WxHost::AskText(const std::string& prompt, const std::string& caption,
                                           MessageButtons buttons, const std::string& initial)
{
    // Any choice of buttons other than OkCancel gives a box with OK alone.
    const long style = buttons == MessageButtons::OkCancel ? wxOK | wxCANCEL | wxCENTRE : wxOK | wxCENTRE;
    wxTextEntryDialog dialog(mainFrame_, ToWx(prompt), ToWx(caption), ToWx(initial), style);
    if (RunModal(dialog) != wxID_OK)
    {
        // Cancelling gives nullopt, while OK on an empty field gives an empty string; callers can
        // tell them apart.
        return std::nullopt;
    }
    return FromWx(dialog.GetValue());
}

void WxHost::BeginWaitCursor()
{
    // wx counts these calls, so nested waits are fine as long as each has its matching
    // EndWaitCursor.
    wxBeginBusyCursor();
}

void WxHost::EndWaitCursor()
{
    wxEndBusyCursor();
}

} // namespace platform
