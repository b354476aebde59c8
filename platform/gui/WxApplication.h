#pragma once

#include "platform/gui/WxHost.h"

#include <wx/app.h>

#include <memory>

namespace platform
{

// The base of the programs' wx applications. While the application runs, its
// WxHost is the current host; numbers stay in the C locale whatever locale
// the toolkit picks up. The command line is the program's own: wx does not
// parse it.
class WxApplication : public wxApp
{
public:
    // Derived applications call this first and give up when it fails.
    bool OnInit() override;
    int OnExit() override;

    WxHost& Host() { return *host_; }

private:
    std::unique_ptr<WxHost> host_;
    platform::Host* previousHost_ = nullptr;
};

} // namespace platform
