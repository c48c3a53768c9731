#pragma once

#include "tests/support/Picture.h"

#include <functional>

struct xcb_connection_t;

namespace nuvexatest {

// A host's window on a connection of its own, filled with kBackground until something draws in it. The server keeps
// its contents, so windows of tests that run side by side may cover it.
class TestWindow {
public:
    static constexpr RGB kBackground{17, 34, 51};

    // The depth is 24 or 32. Throws without a display.
    TestWindow(int inWidth, int inHeight, int inDepth = 24);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    uint64_t GetId() const { return mWindow; }

    // Each returns when the server has done it.
    void Resize(int inWidth, int inHeight);
    // Wipes the window and has the server report that, as when it is uncovered.
    void Expose();
    void Destroy();

    Picture Read() const { return ReadRows(0, mHeight); }
    Picture ReadRows(int inTop, int inCount) const;
    // Reads until the picture is accepted, and answers the last one read also when patience runs out.
    Picture ReadWhen(const std::function<bool(const Picture&)>& inAccept) const;
    // The same for one pixel.
    testing::AssertionResult Shows(int inX, int inY, const RGB& inColor, int inTolerance = 1) const;

private:
    void Synchronize() const;

    xcb_connection_t* mConnection;
    uint32_t mWindow = 0;
    int mWidth;
    int mHeight;
};

} // namespace nuvexatest
