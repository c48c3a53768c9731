#pragma once

#include "Inbox.h"

namespace nuvexahost {

// The library from its start, through the moment it can open files, to its shutdown.
class Engine {
public:
    static NXHostInfo DescribeHost();
    // The same with a link server, through which the encoder fetches what it writes.
    static NXHostInfo DescribeExportingHost();

    explicit Engine(const NXHostInfo& inHost = DescribeHost());
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // Waits for the engine's next notice, passing over log lines and codec questions.
    Notice TakeNotice();

    Inbox& GetInbox() { return mInbox; }

private:
    Inbox mInbox;
    NXHandle mHandle = nullptr;
};

} // namespace nuvexahost
