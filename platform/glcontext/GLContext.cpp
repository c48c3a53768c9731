/*
 * Finds one EGL display and configuration that work without a window system, and creates OpenGL
 * contexts on them, each with a 1 x 1 pbuffer as its surface. The display is looked up on first
 * use and then shared by every context in the process. Create only builds a context, so
 * MakeCurrent has to come next, before LoadEntryPoints and any drawing. The loaded entry points
 * are shared by the whole process too, behind a mutex.
 */
#include "platform/glcontext/GLContext.h"

#include "platform/glcontext/OpenGL.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <span>
#include <vector>

namespace platform {
namespace {

// The two belong together: a configuration means something only to the display it was chosen from.
struct Driver {
    EGLDisplay display;
    EGLConfig config;
};

// Asking for 8 bits means "at least 8" and sorts deeper configurations first, so the exact one is picked by hand.
std::optional<EGLConfig> ChooseConfig(EGLDisplay inDisplay)
{
    constexpr EGLint kWanted[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_DEPTH_SIZE, 16, EGL_NONE};
    constexpr std::array kEightBitParts = {EGL_RED_SIZE, EGL_GREEN_SIZE, EGL_BLUE_SIZE, EGL_ALPHA_SIZE,
                                           EGL_STENCIL_SIZE};
    EGLint count = 0;
    // Without an array the call only counts the matches. If it fails, count stays 0 and the test
    // below gives up.
    eglChooseConfig(inDisplay, kWanted, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (count == 0 || !eglChooseConfig(inDisplay, kWanted, configs.data(), count, &count))
        return std::nullopt;

    for (EGLConfig config : configs) {
        const auto hasEightBits = [&](EGLint inPart) {
            EGLint bits = 0;
            return eglGetConfigAttrib(inDisplay, config, inPart, &bits) && bits == 8;
        };
        // A configuration with 10-bit colour and 2-bit alpha passes kWanted but is dropped here,
        // as its red size is 10 and not 8.
        if (std::ranges::all_of(kEightBitParts, hasEightBits))
            return config;
    }
    return std::nullopt;
}

std::optional<Driver> OpenDriver(EGLenum inPlatform, void* inNativeDisplay)
{
    EGLDisplay display = eglGetPlatformDisplay(inPlatform, inNativeDisplay, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return std::nullopt;
    const auto config = ChooseConfig(display);
    return config ? std::optional(Driver{display, *config}) : std::nullopt;
}

std::optional<Driver> FindDriver()
{
    if (const auto driver = OpenDriver(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY))
        return driver;

    const auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    std::array<EGLDeviceEXT, 16> devices{};
    EGLint count = 0;
    if (!queryDevices || !queryDevices(static_cast<EGLint>(devices.size()), devices.data(), &count))
        return std::nullopt;
    // The query writes at most 16 handles and sets count to the number written, so the span stays
    // inside the array.
    for (EGLDeviceEXT device : std::span(devices).first(static_cast<size_t>(count))) {
        if (const auto driver = OpenDriver(EGL_PLATFORM_DEVICE_EXT, device))
            return driver;
    }
    return std::nullopt;
}

// Never terminated: the host may be using the same EGL display.
const std::optional<Driver>& GetDriver()
{
    // Initialised once, even when several threads arrive together. A failed search is kept as
    // well, so later calls answer empty without trying again.
    static const std::optional<Driver> driver = FindDriver();
    return driver;
}

} // namespace

std::unique_ptr<GLContext> GLContext::Create(GLProfile inProfile)
{
    const auto& driver = GetDriver();
    if (!driver || !eglBindAPI(EGL_OPENGL_API))
        return nullptr;

    constexpr EGLint kCore45[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    constexpr EGLint kTokenSize[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    const EGLint* attributes = inProfile == GLProfile::kCore45 ? kCore45 : nullptr;
    // Both handles go straight into the object, so if only one of them could be made, the
    // destructor frees it on the early return.
    std::unique_ptr<GLContext> context(
        new GLContext(eglCreateContext(driver->display, driver->config, EGL_NO_CONTEXT, attributes),
                      eglCreatePbufferSurface(driver->display, driver->config, kTokenSize)));
    if (context->mContext == EGL_NO_CONTEXT || context->mSurface == EGL_NO_SURFACE)
        return nullptr;
    return context;
}

GLContext::~GLContext()
{
    if (mContext != EGL_NO_CONTEXT) {
        // EGL keeps a context alive for as long as it is current, so it is released before it is
        // destroyed.
        if (eglGetCurrentContext() == mContext)
            ReleaseCurrent();
        eglDestroyContext(GetDriver()->display, mContext);
    }
    if (mSurface != EGL_NO_SURFACE)
        eglDestroySurface(GetDriver()->display, mSurface);
}

bool GLContext::MakeCurrent()
{
    if (eglGetCurrentContext() == mContext)
        return true;
    // The bound API is a setting of each thread, so the binding done in Create does not count for
    // a context used on another thread.
    return eglBindAPI(EGL_OPENGL_API) && eglMakeCurrent(GetDriver()->display, mSurface, mSurface, mContext);
}

void GLContext::ReleaseCurrent()
{
    if (EGLDisplay display = eglGetCurrentDisplay(); display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

std::optional<std::string> GLContext::LoadEntryPoints()
{
    static std::mutex mutex;
    static bool loaded = false;

    const std::lock_guard lock(mutex);
    if (loaded)
        return std::nullopt;
    // The entry points serve every context, so take all of them and not only those the current one announces.
    glewExperimental = GL_TRUE;
    // The loader looks for GLX last, when all of OpenGL has been loaded.
    const GLenum error = glewInit();
    if (error != GLEW_OK && error != GLEW_ERROR_NO_GLX_DISPLAY)
        return reinterpret_cast<const char*>(glewGetErrorString(error));
    // Set only after success, so a failed load is tried again by the next call.
    loaded = true;
    return std::nullopt;
}

} // namespace platform
