#pragma once

#include "platform/gui/ModalRunner.h"

#include <wx/app.h>

#include <utility>

namespace platform
{

// Lets the toolkit handle what is queued: pending events, paints, sizes.
inline void PumpEvents()
{
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

// Drives every modal dialog shown while it lives.
class ScopedModalDriver
{
public:
    explicit ScopedModalDriver(ModalDriver driver) { SetModalDriver(std::move(driver)); }
    ~ScopedModalDriver() { SetModalDriver(nullptr); }
    ScopedModalDriver(const ScopedModalDriver&) = delete;
    ScopedModalDriver& operator=(const ScopedModalDriver&) = delete;
};

} // namespace platform
