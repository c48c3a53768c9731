#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace nuvexatest {

// Long enough that only a hang reaches it, also on a loaded machine under a sanitizer.
inline constexpr std::chrono::seconds kPatience{60};

// Carries events from callbacks to the test's thread, in order.
template <typename Event>
class Mailbox {
public:
    void Put(Event inEvent)
    {
        const std::lock_guard lock(mMutex);
        mEvents.push_back(std::move(inEvent));
        mArrived.notify_all();
    }

    // Waits for the next event. Throws when none comes.
    Event Take()
    {
        std::unique_lock lock(mMutex);
        if (!mArrived.wait_for(lock, kPatience, [this] { return !mEvents.empty(); }))
            throw std::runtime_error("The awaited event never came");
        Event event = std::move(mEvents.front());
        mEvents.pop_front();
        return event;
    }

    // Drops events until one matches.
    Event TakeFirst(const auto& inMatches)
    {
        for (;;) {
            if (Event event = Take(); inMatches(event))
                return event;
        }
    }

    // Whatever has arrived, without waiting.
    std::vector<Event> TakeAll()
    {
        const std::lock_guard lock(mMutex);
        std::vector<Event> events(std::make_move_iterator(mEvents.begin()), std::make_move_iterator(mEvents.end()));
        mEvents.clear();
        return events;
    }

private:
    std::mutex mMutex;
    std::condition_variable mArrived;
    std::deque<Event> mEvents;
};

} // namespace nuvexatest
