/*
 * Shows short messages through the host, either as status text or in a message box. The number
 * variants append the number after one space and then take the same route as plain text.
 */
#include "common/StatusText.h"

#include "platform/core/Host.h"
#include "platform/core/Strings.h"

namespace
{

constexpr int MessagePane = 0;

} // namespace

void ShowStatus(const std::string& text)
{
    platform::Host& host = platform::CurrentHost();
    host.SetStatusText(MessagePane, text);
    host.AddProgressLine(text);
}

void ShowStatusNumber(const std::string& text, int number)
{
    ShowStatus(platform::Format("%s %d", text.c_str(), number));
}

void MessageBoxNumber(const std::string& text, int number)
{
    platform::ShowMessage(platform::Format("%s %d", text.c_str(), number));
}
