/*
 * Carries the engine's callback results to a thread that waits for them. The two callbacks copy
 * the result and its bytes into a Notice, Put queues it, and Take hands the notices out in order
 * of arrival.
 */
#include "Inbox.h"

namespace nuvexahost {
namespace {

// A null pointer gives an empty string, whatever the size says.
std::string CopyBytes(const void* inBytes, int64_t inSize)
{
    return inBytes ? std::string(static_cast<const char*>(inBytes), static_cast<size_t>(inSize)) : std::string();
}

} // namespace

void Inbox::Receive(_NXResult* inResult, NXStatusEnum)
{
    static_cast<Inbox*>(inResult->refcon)->Put({*inResult, CopyBytes(inResult->payload, inResult->payloadSize)});
}

void Inbox::ReceiveFrameData(_NXResult* inResult, NXStatusEnum inStatus)
{
    Notice notice{*inResult, CopyBytes(inResult->payload, inResult->payloadSize)};
    // Only on success is the payload read as frame data, whose pixels lie outside it and need a
    // copy of their own.
    if (inStatus == kNXSuccess) {
        const auto& frame = *static_cast<const NXClipFrameData*>(inResult->payload);
        notice.pixels = CopyBytes(frame.pixels, frame.dataSize);
    }
    static_cast<Inbox*>(inResult->refcon)->Put(std::move(notice));
}

Notice Inbox::Take()
{
    std::unique_lock lock(mMutex);
    mArrived.wait(lock, [this] { return !mNotices.empty(); });
    Notice notice = std::move(mNotices.front());
    mNotices.pop_front();
    return notice;
}

// Answers whether a notice is there, without removing it.
bool Inbox::Wait(std::chrono::milliseconds inLongest)
{
    std::unique_lock lock(mMutex);
    return mArrived.wait_for(lock, inLongest, [this] { return !mNotices.empty(); });
}

void Inbox::Put(Notice inNotice)
{
    // Notifies under the lock, as the waiting thread may destroy the inbox as soon as it wakes.
    const std::lock_guard lock(mMutex);
    mNotices.push_back(std::move(inNotice));
    mArrived.notify_all();
}

} // namespace nuvexahost
