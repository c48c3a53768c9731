#pragma once

#include "platform/window/PixelView.h"
#include "platform/window/Window.h"

#include <memory>

namespace platform {

class SharedSegment;
class XConnection;

// Shows finished pictures in a 24- or 32-bit window. Used by one thread at a time.
class WindowPresenter {
public:
    enum class Transport {
        kSharedMemory, // falls back to the socket where the server cannot share memory
        kSocket,
    };

    explicit WindowPresenter(WindowId inWindow, Transport inTransport = Transport::kSharedMemory);
    ~WindowPresenter();

    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Puts the picture, opaque, at the window's top left corner and returns when the server has it. False when the
    // window is gone or has another depth, or there is no display; that concerns no other window.
    bool Present(const PixelView& inPicture);

private:
    bool Connect();
    bool PresentThroughSharedMemory(const PixelView& inPicture);
    bool PresentThroughSocket(const PixelView& inPicture);

    const WindowId mWindow;
    Transport mTransport;
    std::shared_ptr<XConnection> mConnection; // set once the window has been found fit
    uint32_t mGraphicsContext = 0;
    uint8_t mDepth = 0;
    std::unique_ptr<SharedSegment> mSegment;
};

} // namespace platform
