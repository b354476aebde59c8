/*
 * Stands in for a real user interface: the program's questions are answered from queues filled
 * beforehand, and what it shows is kept in lists to read back. A question takes the front entry of
 * its queue, checks it where there is something to check, records the exchange and returns the
 * answer. Mismatches are reported as test failures, and the call still returns an answer so the
 * program runs on. One mutex guards queues and records, since calls may come from several threads;
 * callbacks run outside it. Answers have to be queued before the code that asks for them runs.
 */
#include "tests/support/ScriptedHost.h"

#include "platform/core/Strings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

namespace platform
{

namespace
{

// ForEachTextPart hands over ordinary text and file names separately, in order. Only the ordinary
// text is converted; a name is appended byte for byte, because converting it as Windows-1252 would
// garble bytes that are not in that encoding.
std::string ShownUtf8(std::string_view text)
{
    std::string shown;
    ForEachTextPart(
        text, [&shown](std::string_view part) { shown += Cp1252ToUtf8(part); },
        [&shown](std::string_view name) { shown += name; });
    return shown;
}

const char* Name(MessageAnswer answer)
{
    switch (answer)
    {
    case MessageAnswer::Ok:
        return "OK";
    case MessageAnswer::Cancel:
        return "Cancel";
    case MessageAnswer::Yes:
        return "Yes";
    case MessageAnswer::No:
        return "No";
    }
    // Reached only for a value outside the enumerators, so a failure report still gets something
    // printable.
    return "?";
}

const char* Name(PickerKind kind)
{
    switch (kind)
    {
    case PickerKind::OpenFile:
        return "open-file";
    case PickerKind::SaveFile:
        return "save-file";
    case PickerKind::Folder:
        return "folder";
    }
    return "?";
}

} // namespace

// SetCurrentHost returns the host it replaces, which is kept for the destructor. Nested hosts must
// therefore go in reverse order of creation, or an outer one would be reinstated after its end.
ScriptedHost::ScriptedHost() : previous_(SetCurrentHost(this)) {}

ScriptedHost::~ScriptedHost()
{
    SetCurrentHost(previous_);

    std::ostringstream unused;
    for (const ExpectedMessage& expected : expectedMessages_)
    {
        unused << "\n  answer " << Name(expected.answer);
        if (expected.textPart)
        {
            unused << " to a question containing \"" << *expected.textPart << '"';
        }
    }
    // Pairs each picker queue with its kind so one loop can name them all. Pointers are used to
    // read the members without copying them.
    const std::pair<PickerKind, const PickerQueue*> pickerQueues[] = {{PickerKind::OpenFile, &openFiles_},
                                                                      {PickerKind::SaveFile, &saveFiles_},
                                                                      {PickerKind::Folder, &folders_}};
    for (const auto& [kind, queue] : pickerQueues)
    {
        for (const std::optional<std::string>& path : *queue)
        {
            // A folder queued as /tmp/a reads: folder answer "/tmp/a". A queued cancel reads:
            // folder answer (cancelled).
            unused << "\n  " << Name(kind) << " answer "
                   << (path ? '"' + *path + '"' : std::string("(cancelled)"));
        }
    }
    for (const std::optional<std::string>& text : texts_)
    {
        unused << "\n  text answer " << (text ? '"' + *text + '"' : std::string("(cancelled)"));
    }
    if (!unused.str().empty())
    {
        // ADD_FAILURE records a failure without throwing or returning, so it can be used in a
        // destructor. All leftovers go into a single report.
        ADD_FAILURE() << "Queued answers were never asked for:" << unused.str();
    }
}

void ScriptedHost::ExpectMessage(MessageAnswer answer)
{
    std::lock_guard lock(mutex_);
    expectedMessages_.push_back({std::nullopt, answer});
}

void ScriptedHost::ExpectMessage(std::string textPart, MessageAnswer answer)
{
    std::lock_guard lock(mutex_);
    expectedMessages_.push_back({std::move(textPart), answer});
}

void ScriptedHost::QueueOpenFile(std::optional<std::string> path)
{
    std::lock_guard lock(mutex_);
    openFiles_.push_back(std::move(path));
}

void ScriptedHost::QueueSaveFile(std::optional<std::string> path)
{
    std::lock_guard lock(mutex_);
    saveFiles_.push_back(std::move(path));
}

void ScriptedHost::QueueFolder(std::optional<std::string> path)
{
    std::lock_guard lock(mutex_);
    folders_.push_back(std::move(path));
}

// Returns a copy made under the lock, so the caller can walk through it while other threads go on
// recording.
std::vector<RecordedMessage> ScriptedHost::RecordedMessages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> ScriptedHost::Messages() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const RecordedMessage& message : messages_)
    {
        texts.push_back(message.text);
    }
    return texts;
}

RecordedMessage ScriptedHost::LastMessage() const
{
    std::lock_guard lock(mutex_);
    if (messages_.empty())
    {
        ADD_FAILURE() << "No message was shown";
        return {};
    }
    return messages_.back();
}

std::vector<std::string> ScriptedHost::StatusTexts(int pane) const
{
    std::lock_guard lock(mutex_);
    auto found = statusTexts_.find(pane);
    // Uses find because operator[] would insert an entry and is not available in a const method. A
    // pane that never got a text gives an empty list.
    return found == statusTexts_.end() ? std::vector<std::string>{} : found->second;
}

std::string ScriptedHost::ProgressTitle() const
{
    std::lock_guard lock(mutex_);
    return progressTitle_;
}

std::vector<std::string> ScriptedHost::ProgressLines() const
{
    std::lock_guard lock(mutex_);
    return progressLines_;
}

bool ScriptedHost::ProgressShown() const
{
    std::lock_guard lock(mutex_);
    return progressShown_;
}

std::vector<RecordedPicker> ScriptedHost::Pickers() const
{
    std::lock_guard lock(mutex_);
    return pickers_;
}

std::vector<std::string> ScriptedHost::HelpTopics() const
{
    std::lock_guard lock(mutex_);
    return helpTopics_;
}

int ScriptedHost::Beeps() const
{
    std::lock_guard lock(mutex_);
    return beeps_;
}

int ScriptedHost::WaitCursorsShown() const
{
    std::lock_guard lock(mutex_);
    return waitCursorsShown_;
}

int ScriptedHost::WaitCursorsShowing() const
{
    std::lock_guard lock(mutex_);
    return waitCursorsShowing_;
}

// One counter only grows until Clear, the other follows the cursors still open: two begins and one
// end leave 2 shown and 1 showing.
void ScriptedHost::BeginWaitCursor()
{
    std::lock_guard lock(mutex_);
    ++waitCursorsShown_;
    ++waitCursorsShowing_;
}

void ScriptedHost::EndWaitCursor()
{
    std::lock_guard lock(mutex_);
    --waitCursorsShowing_;
}

void ScriptedHost::Clear()
{
    std::lock_guard lock(mutex_);
    messages_.clear();
    statusTexts_.clear();
    progressTitle_.clear();
    progressLines_.clear();
    progressShown_ = false;
    pickers_.clear();
    helpTopics_.clear();
    beeps_ = 0;
    // The count of cursors still showing is kept, because their EndWaitCursor calls are yet to
    // come. With one open, a reset here would take it to -1 at the end.
    waitCursorsShown_ = 0;
}

MessageAnswer ScriptedHost::ShowMessage(const std::string& shown, const std::string& shownCaption,
                                        MessageButtons buttons, MessageIcon icon)
{
    // Recorded as the text reads, file names in Windows-1252.
    const std::string text = PlainText(shown);
    const std::string caption = PlainText(shownCaption);
    std::lock_guard lock(mutex_);
    // Stays the answer for plain OK boxes and in each failing branch below; only a matching entry
    // replaces it.
    MessageAnswer answer = SafestAnswer(buttons);
    if (buttons != MessageButtons::Ok)
    {
        if (expectedMessages_.empty())
        {
            ADD_FAILURE() << "Unexpected question: \"" << text << '"';
        }
        else
        {
            // The entry is used up even if it turns out not to fit, so one wrong question does not
            // shift the rest. With A and B queued, a stray X uses up A and fails, and a following
            // B still matches.
            ExpectedMessage expected = std::move(expectedMessages_.front());
            expectedMessages_.pop_front();
            if (expected.textPart && text.find(*expected.textPart) == std::string::npos)
            {
                ADD_FAILURE() << "Question \"" << text << "\" came where one containing \""
                              << *expected.textPart << "\" was expected";
            }
            else if (!Offers(buttons, expected.answer))
            {
                ADD_FAILURE() << "Queued answer " << Name(expected.answer) << " is not a button of \"" << text
                              << '"';
            }
            else
            {
                answer = expected.answer;
            }
        }
    }
    messages_.push_back({text, caption, buttons, icon, answer, ShownUtf8(shown)});
    return answer;
}

void ScriptedHost::Beep()
{
    std::lock_guard lock(mutex_);
    ++beeps_;
}

void ScriptedHost::SetStatusText(int pane, const std::string& text)
{
    std::lock_guard lock(mutex_);
    // operator[] creates the pane's list at its first text; later texts are added behind it.
    statusTexts_[pane].push_back(PlainText(text));
}

void ScriptedHost::ShowProgress(const std::string& title)
{
    std::lock_guard lock(mutex_);
    progressTitle_ = PlainText(title);
    progressShown_ = true;
}

void ScriptedHost::AddProgressLine(const std::string& line)
{
    std::lock_guard lock(mutex_);
    progressLines_.push_back(PlainText(line));
}

void ScriptedHost::HideProgress()
{
    std::lock_guard lock(mutex_);
    progressShown_ = false;
    // Without its cancel function CancelProgress returns false, and whatever the function had
    // captured is released.
    progressCancel_ = nullptr;
}

void ScriptedHost::ShowCancellableProgress(const std::string& title, std::function<void()> cancel)
{
    // Called before locking, because ShowProgress takes the same mutex and std::mutex cannot be
    // locked twice by one thread.
    ShowProgress(title);
    std::lock_guard lock(mutex_);
    progressCancel_ = std::move(cancel);
}

bool ScriptedHost::CancelProgress()
{
    std::function<void()> cancel;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock and called after it is released, so the function may call back
        // into this host, for instance HideProgress. The copy also stays alive when that call
        // clears the member.
        cancel = progressCancel_;
    }
    if (!cancel)
        return false;
    cancel();
    return true;
}

void ScriptedHost::OnEventsLetThrough(std::function<void()> arrival)
{
    std::lock_guard lock(mutex_);
    eventArrival_ = std::move(arrival);
}

void ScriptedHost::LetEventsThrough()
{
    std::function<void()> arrival;
    {
        std::lock_guard lock(mutex_);
        arrival = eventArrival_;
    }
    // Runs unlocked for the same reason as in CancelProgress; with no function set, nothing
    // happens.
    if (arrival)
        arrival();
}

// Shared by the three choosers, which differ only in kind and queue. The queue is passed by
// reference and touched only once the lock is held.
std::optional<std::string> ScriptedHost::Pick(PickerKind kind, PickerQueue& queue, FileDialogRequest request)
{
    std::lock_guard lock(mutex_);
    // Empty until a queued path replaces it, so an unexpected picker looks cancelled to the
    // program.
    std::optional<std::string> answer;
    if (queue.empty())
    {
        ADD_FAILURE() << "Unexpected " << Name(kind) << " picker: \"" << request.title << '"';
    }
    else
    {
        answer = std::move(queue.front());
        queue.pop_front();
    }
    // Recorded for unexpected pickers too. The answer is copied here because it is still to be
    // returned.
    pickers_.push_back({kind, std::move(request), answer});
    return answer;
}

std::optional<std::string> ScriptedHost::ChooseOpenFile(const FileDialogRequest& request)
{
    return Pick(PickerKind::OpenFile, openFiles_, request);
}

std::optional<std::string> ScriptedHost::ChooseSaveFile(const FileDialogRequest& request)
{
    return Pick(PickerKind::SaveFile, saveFiles_, request);
}

std::optional<std::string> ScriptedHost::ChooseFolder(const std::string& title,
                                                      const std::string& startFolder)
{
    FileDialogRequest request;
    request.title = title;
    request.startFolder = startFolder;
    return Pick(PickerKind::Folder, folders_, std::move(request));
}

void ScriptedHost::SetClipboardText(const std::string& text)
{
    std::lock_guard lock(mutex_);
    clipboard_ = text;
}

std::string ScriptedHost::GetClipboardText()
{
    std::lock_guard lock(mutex_);
    return clipboard_;
}

void ScriptedHost::ShowHelp(const std::string& topic)
{
    std::lock_guard lock(mutex_);
    helpTopics_.push_back(topic);
}

void ScriptedHost::QueueText(std::optional<std::string> text)
{
    std::lock_guard lock(mutex_);
    texts_.push_back(std::move(text));
}

std::vector<std::string> ScriptedHost::TextPrompts() const
{
    std::lock_guard lock(mutex_);
    return textPrompts_;
}

std::vector<std::string> ScriptedHost::TextPromptInitials() const
{
    std::lock_guard lock(mutex_);
    return textPromptInitials_;
}

std::vector<MessageButtons> ScriptedHost::TextPromptButtons() const
{
    std::lock_guard lock(mutex_);
    return textPromptButtons_;
}

std::optional<std::string> ScriptedHost::AskText(const std::string& prompt, const std::string&,
                                                 MessageButtons buttons, const std::string& initial)
{
    std::lock_guard lock(mutex_);
    // Recorded before the queue is looked at, so an unexpected prompt is listed too. The three
    // lists grow together: the same index in each describes the same prompt.
    textPrompts_.push_back(prompt);
    textPromptButtons_.push_back(buttons);
    textPromptInitials_.push_back(initial);
    if (texts_.empty())
    {
        ADD_FAILURE() << "unexpected text prompt: " << prompt;
        return std::nullopt;
    }
    std::optional<std::string> answer = std::move(texts_.front());
    texts_.pop_front();
    return answer;
}

} // namespace platform
