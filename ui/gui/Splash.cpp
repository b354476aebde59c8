#include "ui/gui/Splash.h"

#include "ui/SplashPicture.h"

#include "platform/core/Random.h"
#include "platform/draw2d/Canvas.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/ModalRunner.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/splash.h>

#include <cstring>
#include <optional>

namespace
{

// The splash's size in dialog units.
const wxSize SplashUnits(319, 191);

} // namespace

dSplash::~dSplash()
{
    Close();
}

bool dSplash::Create(wxFrame* parent)
{
    if (parent == nullptr)
        return false;
    const wxSize size = platform::DialogUnitsToPixels(*parent, SplashUnits);
    platform::Canvas canvas(size.x, size.y);
    const std::optional<platform::gfx::Image> picture = LoadSplashPicture(platform::ProgramRandom());
    DrawSplash(canvas, picture ? &*picture : nullptr, ProgramSplashTexts());

    const std::vector<std::uint8_t> rgb = canvas.GetRgbPixels();
    wxImage image(canvas.GetWidth(), canvas.GetHeight(), false);
    std::memcpy(image.GetData(), rgb.data(), rgb.size());
    window_ = new wxSplashScreen(wxBitmap(image), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT, 0, nullptr,
                                 wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP);
    // A click on the splash closes it the toolkit's way: forget it then.
    window_->Bind(wxEVT_DESTROY, &dSplash::OnWindowDestroyed, this);
    // A message while the program starts (a layout that cannot be opened, a
    // saved copy offered back) would open behind the splash, which stays on
    // top, and the program would seem to hang: the splash goes first.
    platform::SetBeforeModal([this] { Close(); });
    window_->Update();
    return true;
}

void dSplash::Close()
{
    platform::SetBeforeModal(nullptr);
    if (window_ == nullptr)
        return;
    wxSplashScreen* window = window_;
    window_ = nullptr;
    // The window is deleted at the next idle time, when this splash may be
    // gone: it no longer reports to it.
    window->Unbind(wxEVT_DESTROY, &dSplash::OnWindowDestroyed, this);
    // Gone from the screen now, not at the next idle time: a message about
    // to open must not come up under it.
    window->Hide();
    window->Destroy();
}

void dSplash::OnWindowDestroyed(wxWindowDestroyEvent& event)
{
    if (event.GetEventObject() == window_)
        window_ = nullptr;
    event.Skip();
}
