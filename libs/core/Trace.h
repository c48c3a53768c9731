#pragma once

#include "libs/core/Text.h"

#include <atomic>
#include <string_view>

// Writes one line, joined from the parts as by Concat, to standard error when the category is traced at that level.
// The parts are not evaluated otherwise. Category and level must be the same each time a site is passed.
#define TOVIK_TRACE(category, level, ...)                                                                              \
    do {                                                                                                               \
        static constinit ::tovikcore::TraceSite tovikTraceSite;                                                        \
        if (tovikTraceSite.IsEnabled(category, level)) [[unlikely]]                                                    \
            ::tovikcore::Trace(level, category, ::tovikcore::Concat(__VA_ARGS__));                                     \
    } while (false)

namespace tovikcore {

// Replaces the levels read from TOVIK_TRACE. "NXPlayer=6,*=5" shows NXPlayer up to level 6 and the rest up to 5.
void SetTraceLevels(std::string_view inLevels);

// Moves whenever the levels change.
int TraceChangeCount();

bool TraceEnabled(std::string_view inCategory, int inLevel);

// Writes the line whatever the levels say, ending it with CR LF.
void Trace(int inLevel, std::string_view inCategory, std::string_view inText);

// What one trace site remembers, so that a silent site costs two loads.
class TraceSite {
public:
    bool IsEnabled(std::string_view inCategory, int inLevel);

private:
    // The change count last seen, doubled, plus one when enabled. One word, so that threads never see half of it.
    std::atomic<int> mState{-1};
};

} // namespace tovikcore
