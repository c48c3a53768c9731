/*
 * Draws pictures into an X11 window, through shared memory if that can be set up and over the
 * socket otherwise. Present checks the size, connects on first use and chooses the way; the
 * connection, graphics context and segment are kept for later pictures. Once a segment cannot be
 * created, the object stays with the socket. Both ways first copy the rows, top row first and
 * tightly packed, with alpha set to 255.
 */
#include "platform/window/WindowPresenter.h"

#include "platform/window/SharedSegment.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {
namespace {

// X11 has signed 16-bit coordinates. The limit also keeps the widest row, 131068 bytes, within one
// request.
constexpr int32_t kLargestSide = std::numeric_limits<int16_t>::max();
// What every server takes in one request, less room for the request's own fields.
constexpr size_t kBytesPerRequest = 256 * 1024 - 64;

size_t TightRowBytes(const PixelView& inPicture)
{
    return static_cast<size_t>(inPicture.width) * PixelView::kBytesPerPixel;
}

// A 32-bit window would show the desktop through any alpha below 255.
void CopyRowsOpaque(const PixelView& inPicture, int32_t inFirstRow, int32_t inRowCount, uint8_t* outBytes)
{
    constexpr uint32_t kOpaque = 0xFF000000;
    const size_t rowBytes = TightRowBytes(inPicture);
    for (int32_t y = inFirstRow; y < inFirstRow + inRowCount; ++y, outBytes += rowBytes) {
        const uint8_t* row = inPicture.Row(y);
        for (size_t offset = 0; offset < rowBytes; offset += sizeof(uint32_t)) {
            uint32_t pixel;
            // The picture's rows may start at any address, so the pixel is copied out instead of
            // being read through a uint32_t pointer.
            std::memcpy(&pixel, row + offset, sizeof pixel);
            pixel |= kOpaque;
            std::memcpy(outBytes + offset, &pixel, sizeof pixel);
        }
    }
}

} // namespace

WindowPresenter::WindowPresenter(WindowId inWindow, Transport inTransport) : mWindow(inWindow), mTransport(inTransport)
{}

WindowPresenter::~WindowPresenter()
{
    if (mConnection) {
        xcb_free_gc(mConnection->Get(), mGraphicsContext);
        xcb_flush(mConnection->Get());
    }
}

bool WindowPresenter::Present(const PixelView& inPicture)
{
    // The casts to 16 bits further on rely on this check, and so does the division by the row size
    // in PresentThroughSocket.
    if (std::min(inPicture.width, inPicture.height) < 1 || std::max(inPicture.width, inPicture.height) > kLargestSide)
        return false;
    if (!mConnection && !Connect())
        return false;

    const size_t size = TightRowBytes(inPicture) * static_cast<size_t>(inPicture.height);
    // A segment is replaced only when it is too small. One made for 800 x 600, with 1920000 bytes,
    // also serves 640 x 480, which needs 1228800.
    if (mTransport == Transport::kSharedMemory && (!mSegment || mSegment->GetBytes().size() < size)) {
        mSegment = SharedSegment::Create(*mConnection, size);
        if (!mSegment)
            mTransport = Transport::kSocket;
    }
    return mSegment ? PresentThroughSharedMemory(inPicture) : PresentThroughSocket(inPicture);
}

bool WindowPresenter::Connect()
{
    auto connection = XConnection::ForWindow(mWindow);
    if (!connection)
        return false;
    const auto window = static_cast<xcb_window_t>(mWindow);
    const auto geometry = connection->GetGeometry(window);
    // The pixels are sent as 32 bits each, which suits windows of these two depths.
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32))
        return false;

    mDepth = geometry->depth;
    mGraphicsContext = xcb_generate_id(connection->Get());
    if (!connection->Succeeded(xcb_create_gc_checked(connection->Get(), mGraphicsContext, window, 0, nullptr)))
        return false;
    // Assigned last, because a set mConnection tells Present and the destructor that the graphics
    // context exists. After a failure it stays empty, and the next Present tries again.
    mConnection = std::move(connection);
    return true;
}

bool WindowPresenter::PresentThroughSharedMemory(const PixelView& inPicture)
{
    CopyRowsOpaque(inPicture, 0, inPicture.height, mSegment->GetBytes().data());
    const auto width = static_cast<uint16_t>(inPicture.width);
    const auto height = static_cast<uint16_t>(inPicture.height);
    // No completion event is requested, so the server's answer to this request is the sign that
    // the segment may be overwritten.
    return mConnection->Succeeded(xcb_shm_put_image_checked(
        mConnection->Get(), static_cast<xcb_window_t>(mWindow), mGraphicsContext, width, height, 0, 0, width, height, 0,
        0, mDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, false, mSegment->GetId(), 0));
}

bool WindowPresenter::PresentThroughSocket(const PixelView& inPicture)
{
    const size_t rowBytes = TightRowBytes(inPicture);
    // A row of 1920 pixels has 7680 bytes, so 34 rows fit into 262080. A picture 1080 rows high
    // then takes 31 full bands and one of 26 rows.
    const auto rowsPerRequest = static_cast<int32_t>(kBytesPerRequest / rowBytes);
    // One buffer serves every band, as XCB has copied or sent the data by the time the request
    // call returns.
    std::vector<uint8_t> band(kBytesPerRequest);
    std::vector<xcb_void_cookie_t> requests;
    for (int32_t y = 0; y < inPicture.height; y += rowsPerRequest) {
        const int32_t rows = std::min(rowsPerRequest, inPicture.height - y);
        CopyRowsOpaque(inPicture, y, rows, band.data());
        requests.push_back(xcb_put_image_checked(
            mConnection->Get(), XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(mWindow), mGraphicsContext,
            static_cast<uint16_t>(inPicture.width), static_cast<uint16_t>(rows), 0, static_cast<int16_t>(y), 0, mDepth,
            static_cast<uint32_t>(rowBytes * static_cast<size_t>(rows)), band.data()));
    }

    // Every answer is collected, as XCB keeps those that nobody asks for.
    bool presented = true;
    // Unlike &&, the &= still evaluates the call after a failure, so no answer is skipped.
    for (const xcb_void_cookie_t request : requests)
        presented &= mConnection->Succeeded(request);
    return presented;
}

} // namespace platform
