#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class GLProfile {
    kCompatibility, // the driver's newest version that keeps the fixed-function pipeline
    kCore45,
};

// An OpenGL context that needs neither a window nor a display. Its own framebuffer is a token 8-bit one with
// 8 stencil bits: draw into framebuffer objects. A context is used by one thread at a time.
class GLContext {
public:
    // Null when this machine cannot provide the profile. The new context is not made current.
    static std::unique_ptr<GLContext> Create(GLProfile inProfile);

    // Frees every object of the context, and leaves the thread without a context if this one was current.
    ~GLContext();

    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Many contexts share a thread, so call this on every entry. Costs next to nothing when already current.
    bool MakeCurrent();

    // Leaves the calling thread without a context, which frees the last one for use on another thread.
    static void ReleaseCurrent();

    // Loads the OpenGL entry points, once per process; needs a current context. Answers the loader's error text.
    static std::optional<std::string> LoadEntryPoints();

private:
    GLContext(void* inContext, void* inSurface) : mContext(inContext), mSurface(inSurface) {}

    void* mContext;
    void* mSurface;
};

} // namespace platform
