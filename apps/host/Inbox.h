#pragma once

#include <nuvexaif/NuvexaIF.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace nuvexahost {

// What a callback was told. A result and its payload last only for the call, so this is a copy.
struct Notice {
    _NXResult result{};
    std::string payload;
    // The picture that an NXClipFrameData payload points to.
    std::string pixels;
};

// Brings callbacks from the library's threads to the thread that waits for them. Give the library
// one of the two callbacks, with the inbox's address as its refcon.
class Inbox {
public:
    static void Receive(_NXResult* inResult, NXStatusEnum inStatus);
    static void ReceiveFrameData(_NXResult* inResult, NXStatusEnum inStatus);

    // Waits for the next notice.
    Notice Take();
    // Whether Take has something by the end of the time.
    bool Wait(std::chrono::milliseconds inLongest);

    // For callbacks of other kinds.
    void Put(Notice inNotice);

private:
    std::mutex mMutex;
    std::condition_variable mArrived;
    std::deque<Notice> mNotices;
};

} // namespace nuvexahost
