#include "libs/core/Trace.h"

#include "libs/core/Immortal.h"
#include "libs/core/Settings.h"

#include <cstdio>
#include <mutex>

namespace tovikcore {
namespace {

struct TraceLevels {
    std::mutex mutex;
    Settings levels = ReadSettingsFromEnvironment("TOVIK_TRACE");
};

TraceLevels& GetTraceLevels()
{
    static Immortal<TraceLevels> sLevels;
    return *sLevels;
}

std::atomic<int> gChangeCount{0};

} // namespace

void SetTraceLevels(std::string_view inLevels)
{
    TraceLevels& state = GetTraceLevels();
    const std::lock_guard lock(state.mutex);
    state.levels = ParseSettings(inLevels);
    ++gChangeCount;
}

int TraceChangeCount()
{
    return gChangeCount.load(std::memory_order_relaxed);
}

bool TraceEnabled(std::string_view inCategory, int inLevel)
{
    TraceLevels& state = GetTraceLevels();
    const std::lock_guard lock(state.mutex);
    auto found = state.levels.find(inCategory);
    if (found == state.levels.end())
        found = state.levels.find("*");
    if (found == state.levels.end())
        return false;
    const std::optional<int64_t> level = ParseSettingInteger(found->second);
    return level && inLevel <= *level;
}

void Trace(int inLevel, std::string_view inCategory, std::string_view inText)
{
    while (inText.ends_with('\n') || inText.ends_with('\r'))
        inText.remove_suffix(1);
    const std::string line = Concat('[', inCategory, ' ', inLevel, "] ", inText, "\r\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool TraceSite::IsEnabled(std::string_view inCategory, int inLevel)
{
    const int changeCount = TraceChangeCount();
    int state = mState.load(std::memory_order_relaxed);
    if (state >> 1 != changeCount) {
        state = changeCount * 2 + (TraceEnabled(inCategory, inLevel) ? 1 : 0);
        mState.store(state, std::memory_order_relaxed);
    }
    return (state & 1) != 0;
}

} // namespace tovikcore
