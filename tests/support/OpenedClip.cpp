/*
 * Wraps a clip handle so that requests answered through callbacks can be used like plain calls.
 * Each request passes a Listener as the callback's context and then takes the answer from it.
 */
#include "tests/support/OpenedClip.h"

#include <utility>

namespace nuvexatest {

// The members are set up in the order of their declaration: the listener must exist before the
// open is given its address, and the outcome is the first notice taken from it.
OpenedClip::OpenedClip(const Path& inPath, decltype(&NXOpenClip) inOpen)
    : mHandle(inOpen(inPath.u16string().c_str(), Listener::Callback, &mNotices)), mOutcome(mNotices.Take())
{}

void OpenedClip::Close()
{
    // Clearing the handle lets the destructor follow an explicit Close without closing twice.
    if (mHandle)
        NXCloseClip(std::exchange(mHandle, nullptr));
}

NXSourceInfo OpenedClip::GetInfo() const
{
    NXSourceInfo info{};
    NXGetSourceInfo(mHandle, &info);
    return info;
}

Notice OpenedClip::GetFrameData(const Time64& inTime, NXChannelBitDepth inDepth) const
{
    const NXRect bounds = GetInfo().bounds;
    const _NXGetFrameOptions options{
        .time = inTime, .width = bounds.right, .height = bounds.bottom, .depth = static_cast<uint32_t>(inDepth)};
    // This listener is local, so the answer must be taken before returning, while its address
    // still holds.
    Listener answer;
    NXGetClipFrameData(mHandle, &options, Listener::Callback, &answer, nullptr);
    return answer.Take();
}

Picture OpenedClip::GetPicture(const Time64& inTime) const
{
    const Notice answer = GetFrameData(inTime);
    const auto frame = answer.As<NXClipFrameData>();
    // Rows in the other order are refused, since the conversion below would turn them upside down.
    if (answer.status != kNXSuccess || !frame.bottomUp)
        throw std::runtime_error("The clip gave no picture");
    return Picture::FromBottomRowFirst(reinterpret_cast<const uint8_t*>(answer.pixels.data()), frame.width,
                                       frame.height);
}

Notice OpenedClip::GetTransitions(const char* inPreset) const
{
    const NXTransitionRequest request{.preset = inPreset};
    Listener answer;
    NXRarivuroTransitions(mHandle, &request, Listener::Callback, &answer, nullptr);
    return answer.Take();
}

} // namespace nuvexatest
