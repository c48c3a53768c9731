#pragma once

#include "tests/support/Folders.h"
#include "tests/support/Mailbox.h"

#include <gtest/gtest.h>
#include <nuvexaif/NuvexaIF.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

// For tests that act as a host. Their target NEEDS nuvexaif; they call it through the public wrappers.
namespace nuvexatest {

Path LibraryPath();

// Loads the built library, which makes the wrappers usable. Throws when it cannot.
void LoadLibrary();

// A host record that initialisation accepts.
NXHostInfo MakeHostInfo();

// Whether the selector answers a handle, a pointer, a truth value, a count or a length, and so 0 when it fails.
// Every other selector answers -1 then.
bool AnswersZeroOnFailure(int32_t inSelector);

// One callback, kept beyond the call.
struct Notice : _NXResult {
    std::string bytes;  // A copy of the payload, which itself is gone.
    std::string pixels; // A copy of the pixels, when the payload is an NXClipFrameData.
    std::thread::id thread;

    template <typename Record>
    Record As() const
    {
        Record record{};
        std::memcpy(static_cast<void*>(&record), bytes.data(), std::min(bytes.size(), sizeof record));
        return record;
    }
};

// Collects callbacks: pass `Listener::Callback, &listener`. It must outlive whatever may call it.
class Listener : public Mailbox<Notice> {
public:
    // The hook runs inside each callback, before the notice can be taken: the place to answer the library's questions.
    explicit Listener(std::function<void(_NXResult&)> inHook = {}) : mHook(std::move(inHook)) {}

    static void Callback(_NXResult* inResult, NXStatusEnum inStatus);

    // Drops notices until one has this status.
    Notice Await(NXStatusEnum inStatus);

private:
    const std::function<void(_NXResult&)> mHook;
};

// An initialised engine whose media server is online, shut down with this object.
class ScopedEngine {
public:
    explicit ScopedEngine(const NXHostInfo& inHost = MakeHostInfo(), std::function<void(_NXResult&)> inHook = {});
    ~ScopedEngine();

    // What the engine callback has been sent since.
    Listener& GetNotices() { return mNotices; }
    NXHandle GetHandle() const { return mHandle; }

private:
    Listener mNotices;
    NXHandle mHandle = nullptr;
};

class EngineTest : public testing::Test {
protected:
    ScopedEngine mEngine;
};

} // namespace nuvexatest
