#pragma once

#include "platform/core/Host.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform
{

struct RecordedMessage
{
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    MessageAnswer answer = MessageAnswer::Ok; // what the host answered
    // The text in UTF-8 as the box shows it: the program's text converted,
    // file names as the file system has them.
    std::string shown;
};

enum class PickerKind
{
    OpenFile,
    SaveFile,
    Folder,
};

struct RecordedPicker
{
    PickerKind kind = PickerKind::OpenFile;
    FileDialogRequest request; // a folder picker fills only title and startFolder
    std::optional<std::string> answer;
};

// The host of the tests. It is the current host for its lifetime and puts the
// previous one back when it goes. A test queues the answers to the questions
// it expects; a question nobody queued an answer for fails the test and is
// answered with its safest button, and an answer still queued at the end
// fails it too. Plain OK boxes are no questions: they need no answer and
// never take one from the queue. Everything shown is recorded until Clear().
class ScriptedHost final : public Host
{
public:
    ScriptedHost();
    ~ScriptedHost() override;
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    // Answers are used in the order queued, one queue per kind of question.
    void ExpectMessage(MessageAnswer answer);
    // The question must contain textPart.
    void ExpectMessage(std::string textPart, MessageAnswer answer);
    // nullopt answers as if the person cancelled the picker.
    void QueueOpenFile(std::optional<std::string> path);
    void QueueSaveFile(std::optional<std::string> path);
    void QueueFolder(std::optional<std::string> path);
    // Answers to AskText; nullopt as if the person cancelled. A prompt with
    // nothing queued fails the test and is answered as cancelled.
    void QueueText(std::optional<std::string> text);
    std::vector<std::string> TextPrompts() const;
    // The buttons each text prompt offered, in the order asked.
    std::vector<MessageButtons> TextPromptButtons() const;
    // The text each prompt's field started with, in the order asked.
    std::vector<std::string> TextPromptInitials() const;

    std::vector<RecordedMessage> RecordedMessages() const;
    std::vector<std::string> Messages() const;
    // Fails the test and gives an empty record when nothing was shown.
    RecordedMessage LastMessage() const;
    std::vector<std::string> StatusTexts(int pane) const;
    // The latest progress title; the lines are all lines since Clear(),
    // across every progress window shown.
    std::string ProgressTitle() const;
    std::vector<std::string> ProgressLines() const;
    bool ProgressShown() const;
    // Presses the Cancel of the progress window shown with one: false when
    // none shows.
    bool CancelProgress();
    // Runs `arrival` each time a long task lets events through, as the
    // person's clicks would arrive then.
    void OnEventsLetThrough(std::function<void()> arrival);
    std::vector<RecordedPicker> Pickers() const;
    std::vector<std::string> HelpTopics() const;
    int Beeps() const;
    // How often the wait cursor was shown, and how many of those still show.
    int WaitCursorsShown() const;
    int WaitCursorsShowing() const;
    // Forgets what was recorded; queued answers and the clipboard stay.
    void Clear();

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
    void ShowHelp(const std::string& topic) override;
    std::optional<std::string> AskText(const std::string& prompt, const std::string& caption,
                                       MessageButtons buttons, const std::string& initial) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    struct ExpectedMessage
    {
        std::optional<std::string> textPart;
        MessageAnswer answer;
    };
    using PickerQueue = std::deque<std::optional<std::string>>;

    std::optional<std::string> Pick(PickerKind kind, PickerQueue& queue, FileDialogRequest request);

    Host* previous_ = nullptr;

    mutable std::mutex mutex_;
    std::deque<ExpectedMessage> expectedMessages_;
    PickerQueue openFiles_;
    PickerQueue saveFiles_;
    PickerQueue folders_;
    PickerQueue texts_;
    std::vector<std::string> textPrompts_;
    std::vector<MessageButtons> textPromptButtons_;
    std::vector<std::string> textPromptInitials_;

    std::vector<RecordedMessage> messages_;
    std::map<int, std::vector<std::string>> statusTexts_;
    std::string progressTitle_;
    std::vector<std::string> progressLines_;
    bool progressShown_ = false;
    std::function<void()> progressCancel_;
    std::function<void()> eventArrival_;
    std::vector<RecordedPicker> pickers_;
    std::vector<std::string> helpTopics_;
    int beeps_ = 0;
    int waitCursorsShown_ = 0;
    int waitCursorsShowing_ = 0;
    std::string clipboard_;
};

} // namespace platform
