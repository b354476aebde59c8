#include "app/gui/SingleInstance.h"

#include "platform/core/Host.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/ipc.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{

constexpr const char* Topic = "Vireon";

// Empty when the user has no runtime folder: then nothing is handed over.
std::string ServiceName()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/')
        return {};
    return (std::filesystem::path(runtime) / "vireon.ipc").string();
}

class OpenConnection : public wxConnection
{
public:
    explicit OpenConnection(const std::function<void(const std::string&)>& open) : open_(open) {}

    bool OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat format) override
    {
        const std::string path(GetTextFromData(data, size, format).utf8_str());
        if (path.empty())
            return false;
        // Not from inside the socket's event: the box runs a loop of its own.
        const auto open = open_;
        wxTheApp->CallAfter(
            [open, path]
            {
                platform::ShowMessage("open");
                open(path);
            });
        return true;
    }

private:
    std::function<void(const std::string&)> open_;
};

class OpenServer : public wxServer
{
public:
    explicit OpenServer(std::function<void(const std::string&)> open) : open_(std::move(open)) {}

    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        return topic == Topic ? new OpenConnection(open_) : nullptr;
    }

private:
    std::function<void(const std::string&)> open_;
};

} // namespace

SingleInstance::SingleInstance() : checker_(std::make_unique<wxSingleInstanceChecker>())
{
    checker_->Create("vireon-" + wxGetUserId());
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOver(const std::string& fileName)
{
    const std::string service = ServiceName();
    if (fileName.empty() || service.empty() || !checker_->IsAnotherRunning())
        return false;
    // The running program has a folder of its own: it gets the whole path.
    wxFileName file(wxString::FromUTF8(fileName));
    file.MakeAbsolute();
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(client.MakeConnection("localhost", service, Topic));
    if (!connection)
        return false;
    const bool handed = connection->Execute(file.GetFullPath());
    connection->Disconnect();
    return handed;
}

void SingleInstance::Listen(std::function<void(const std::string& path)> open)
{
    const std::string service = ServiceName();
    if (service.empty() || checker_->IsAnotherRunning())
        return;
    // A socket left by a program that died is in the way; no other Vireon
    // runs, so it is nobody's.
    std::error_code ignored;
    std::filesystem::remove(service, ignored);
    auto server = std::make_unique<OpenServer>(std::move(open));
    if (server->Create(service))
        server_ = std::move(server);
}
