// EGL display, configuration and context set-up for offscreen drawing.
#include "platform/gl/GlContext.h"

#include "platform/gl/GlHeaders.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <sstream>

namespace korvella::platform::gl
{

// Keeps the EGL handles out of the header. The destructor tests only Surface, which stays
// EGL_NO_SURFACE when surfaceless contexts are offered, so eglMakeCurrent then binds the context
// with no surface.
struct GlContext::Egl {
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    EGLSurface Surface = EGL_NO_SURFACE; // a 1x1 pbuffer where surfaceless contexts are not offered
};

namespace
{

// Reads eglGetError, the code EGL keeps for the latest call on this thread, and prints it in hex
// after the name of the step.
std::string EglErrorText(const char* step)
{
    std::ostringstream text;
    text << "OpenGL is not available: " << step << " failed (EGL error 0x" << std::hex << eglGetError()
         << ")";
    return text.str();
}

// Matches `name` only as a whole entry of a space-separated list. For "A B" and "B": the entry "A"
// fails, "A " is dropped, and the rest "B" matches. A null list counts as empty.
bool ListHas(const char* list, std::string_view name)
{
    if (!list)
        return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        if (rest.substr(0, space) == name)
            return true;
        if (space == std::string_view::npos)
            break;
        rest.remove_prefix(space + 1);
    }
    return false;
}

// Mesa's surfaceless platform needs no display server at all; anything else falls back to the
// default display, which under X or Wayland is that server's.
EGLDisplay OpenDisplay()
{
    // Asked of EGL_NO_DISPLAY, the string lists client extensions, known before any display is
    // open. It is null where there are none, which ListHas treats as no match.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (ListHas(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        // An extension entry point, reached only through eglGetProcAddress.
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display
                = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            EGLint major = 0;
            EGLint minor = 0;
            // A surfaceless display that will not initialise is not an error: control falls
            // through to the default display.
            if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor))
                return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        throw GlError(EglErrorText("opening an EGL display"));
    return display;
}

} // namespace

GlContext& GlContext::Instance()
{
    // A function-local static is built once even when several threads call. If the constructor
    // throws, it stays unbuilt and the next call tries again.
    static GlContext context;
    return context;
}

GlContext::GlContext()
    : egl_(std::make_unique<Egl>())
{
    egl_->Display = OpenDisplay();
    // The bound API is per thread, and eglCreateContext makes a context of whichever API is bound,
    // so this must come first to get desktop OpenGL rather than OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(egl_->Display);
        throw GlError(EglErrorText("choosing desktop OpenGL"));
    }
    // Pbuffer-capable, for the fallback surface, with 8 bits each of red, green and blue. No
    // alpha, depth or stencil is asked for.
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(egl_->Display, attributes, &config, 1, &count) || count < 1) {
        eglTerminate(egl_->Display);
        throw GlError(EglErrorText("finding an OpenGL configuration"));
    }
    egl_->Context = eglCreateContext(egl_->Display, config, EGL_NO_CONTEXT, nullptr);
    if (egl_->Context == EGL_NO_CONTEXT) {
        eglTerminate(egl_->Display);
        throw GlError(EglErrorText("creating an OpenGL context"));
    }
    // A display extension, so it is asked of the opened display rather than of EGL_NO_DISPLAY.
    const bool surfaceless
        = ListHas(eglQueryString(egl_->Display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    if (!surfaceless) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        egl_->Surface = eglCreatePbufferSurface(egl_->Display, config, size);
    }
    // glGetString answers only with a current context, so the list is read after MakeCurrent and
    // kept for HasExtension.
    MakeCurrent();
    if (const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)))
        extensions_ = list;
}

GlContext::~GlContext()
{
    eglMakeCurrent(egl_->Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (egl_->Surface != EGL_NO_SURFACE)
        eglDestroySurface(egl_->Display, egl_->Surface);
    eglDestroyContext(egl_->Display, egl_->Context);
    eglTerminate(egl_->Display);
}

void GlContext::MakeCurrent()
{
    if (eglGetCurrentContext() == egl_->Context)
        return;
    if (!eglMakeCurrent(egl_->Display, egl_->Surface, egl_->Surface, egl_->Context))
        throw GlError(EglErrorText("making the OpenGL context current"));
}

bool GlContext::HasExtension(std::string_view name) const
{
    return ListHas(extensions_.c_str(), name);
}

std::string GlContext::Describe() const
{
    // Needs the context current on this thread. Null answers become fixed placeholders.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "unknown renderer") + ", OpenGL " + (version ? version : "?");
}

} // namespace korvella::platform::gl
