#include "app/gui/SingleInstance.h"

#include "app/gui/HandOverQueue.h"
#include "platform/gui/WxText.h"

#include <wx/ipc.h>
#include <wx/snglinst.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{

constexpr const char* Topic = "Vireon";

// The user's runtime folder, which only the user reaches; empty when there
// is none.
std::string RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && runtime[0] == '/' ? std::string(runtime) : std::string();
}

// Empty when the user has no runtime folder: then nothing is handed over.
std::string ServiceName()
{
    const std::string runtime = RuntimeFolder();
    return runtime.empty() ? std::string() : (std::filesystem::path(runtime) / "vireon.ipc").string();
}

class OpenConnection : public wxConnection
{
public:
    explicit OpenConnection(HandOverQueue& queue) : queue_(queue) {}

    bool OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat format) override
    {
        const std::string path = platform::PathFromWx(GetTextFromData(data, size, format));
        if (path.empty())
            return false;
        queue_.Add(path);
        return true;
    }

private:
    HandOverQueue& queue_;
};

class OpenServer : public wxServer
{
public:
    explicit OpenServer(HandOverQueue& queue) : queue_(queue) {}

    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        return topic == Topic ? new OpenConnection(queue_) : nullptr;
    }

private:
    HandOverQueue& queue_;
};

} // namespace

SingleInstance::SingleInstance() : checker_(std::make_unique<wxSingleInstanceChecker>())
{
    // The lock belongs in the runtime folder, which is emptied at log-out;
    // without one, a hidden file in the home folder keeps its listing clean.
    const std::string runtime = RuntimeFolder();
    if (!runtime.empty())
        checker_->Create("vireon.lock", wxString::FromUTF8(runtime));
    else
        checker_->Create(".vireon.lock");
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOver(const std::string& fileName)
{
    const std::string service = ServiceName();
    if (fileName.empty() || service.empty() || !checker_->IsAnotherRunning())
        return false;
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(client.MakeConnection("localhost", service, Topic));
    if (!connection)
        return false;
    const bool handed = connection->Execute(platform::PathToWx(fileName));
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
    queue_ = std::make_unique<HandOverQueue>(std::move(open));
    auto server = std::make_unique<OpenServer>(*queue_);
    if (server->Create(service))
        server_ = std::move(server);
}
