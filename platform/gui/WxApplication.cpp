#include "platform/gui/WxApplication.h"

#include <wx/image.h>

#include <clocale>
#include <cstdio>

namespace platform
{

namespace
{

#ifdef NDEBUG
// A released program reports a failed toolkit check in the log instead of
// stopping the person with a box about the program's internals.
void LogFailedCheck(const wxString& file, int line, const wxString& function, const wxString& condition,
                    const wxString& message)
{
    std::fprintf(stderr, "wx check failed at %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                 function.utf8_str().data(), condition.utf8_str().data(), message.utf8_str().data());
}
#endif

} // namespace

bool WxApplication::OnInit()
{
#ifdef NDEBUG
    wxSetAssertHandler(LogFailedCheck);
#endif
    std::setlocale(LC_NUMERIC, "C");
    wxInitAllImageHandlers();
    host_ = std::make_unique<WxHost>();
    previousHost_ = SetCurrentHost(host_.get());
    return true;
}

int WxApplication::OnExit()
{
    if (host_)
    {
        SetCurrentHost(previousHost_);
        host_.reset();
    }
    return wxApp::OnExit();
}

} // namespace platform
