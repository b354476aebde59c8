/*
 * Draws off screen by way of EGL pbuffers that share one display and one GL context, both made by
 * SharedContext the first time a surface asks for them. Create makes only the pbuffer; MakeCurrent
 * then joins it to the shared context, so GL state set while one surface is current is still there
 * when another takes over. Drawing needs MakeCurrent first.
 */
#include "platform/gfx/gl/EglSurface.h"

#include <epoxy/egl.h>

namespace platform::gfx
{

namespace
{

struct EglContext
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
};

// Opened on first use and never terminated (see EglSurface).
const EglContext* SharedContext()
{
    // The static runs its initialiser once, and a failure is kept too: later calls get null again
    // without another try.
    static const EglContext shared = []
    {
        EglContext egl;
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        {
            return egl;
        }
        EGLDisplay display =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        {
            return egl;
        }
        const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_ALPHA_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     24,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_NONE};
        EGLint count = 0;
        // EGL reports success even when no config matches, so the count is tested as well. The API
        // must be bound before eglCreateContext, which makes a context for the bound one.
        if (!eglChooseConfig(display, attributes, &egl.config, 1, &count) || count < 1 ||
            !eglBindAPI(EGL_OPENGL_API))
        {
            return egl;
        }
        // No profile is asked for: the default is a compatibility context.
        egl.context = eglCreateContext(display, egl.config, EGL_NO_CONTEXT, nullptr);
        // The display is stored last and only on success, so it alone tells a usable result from a
        // failed one.
        if (egl.context != EGL_NO_CONTEXT)
        {
            egl.display = display;
        }
        return egl;
    }();
    return shared.display == EGL_NO_DISPLAY ? nullptr : &shared;
}

} // namespace

std::unique_ptr<EglSurface> EglSurface::Create(int width, int height)
{
    const EglContext* egl = SharedContext();
    if (!egl)
    {
        return nullptr;
    }
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(egl->display, egl->config, attributes);
    if (surface == EGL_NO_SURFACE)
    {
        return nullptr;
    }
    return std::unique_ptr<EglSurface>(new EglSurface(surface, width, height));
}

EglSurface::~EglSurface()
{
    const EglContext* egl = SharedContext();
    // EGL puts off destroying a surface that is still current, so it is released from this thread
    // first. The pointer needs no null test: a surface exists only if SharedContext succeeded.
    if (eglGetCurrentSurface(EGL_DRAW) == surface_)
    {
        eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroySurface(egl->display, surface_);
}

void EglSurface::MakeCurrent()
{
    const EglContext* egl = SharedContext();
    eglMakeCurrent(egl->display, surface_, surface_, egl->context);
}

void EglSurface::Present()
{
    eglSwapBuffers(SharedContext()->display, surface_);
}

} // namespace platform::gfx
