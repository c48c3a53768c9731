/*
 * Covers the engine's small services: naming the host application, taking display text out of a
 * key, turning errors into exceptions and timing work. The error manager is the one with shared
 * state: creating the engine installs it for the free functions that throw, and destroying the
 * engine takes it away, so that test has to run its steps in this order.
 */
#include "engine/HostKind.h"
#include "engine/Localizer.h"
#include "engine/NuvexaErrorManager.h"
#include "engine/NuvexaIF.h"
#include "engine/PerfTimer.h"

#include <gtest/gtest.h>

namespace NuvexaIF {
namespace {

static_assert(ClassifyHostApplication("Pictavo") == HostKind{3} && ClassifyHostApplication("Lumivex") == HostKind{4});
// The name is matched with its case, and a null or unknown name falls to kind 0; all of it is
// settled at compile time.
static_assert(ClassifyHostApplication("pictavo") == HostKind{0} && ClassifyHostApplication(nullptr) == HostKind{0});

TEST(Localizer, AKeyResolvesToItsDefaultText)
{
    // The text starts after the first equals sign, so a=b=c gives b=c. Parentheses go only when
    // they enclose the whole key, and a key without an equals sign comes back unchanged,
    // parentheses included.
    const std::pair<const char*, std::u16string> cases[] = {
        {"(@@@/GPU/Label=Frame rate)", u"Frame rate"},
        {"@@@/GPU/Label=Rate (fps)", u"Rate (fps)"},
        {"(@@@/GPU/Label)", u"(@@@/GPU/Label)"},
        {"a=b=c", u"b=c"},
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(ResolveKeyTextDefault(key), text) << key;
}

TEST(ErrorManager, IsTheEnginesForExactlyItsLife)
{
    using tovikcore::config::ErrorManager;
    using tovikcore::config::ThrowError;
    NuvexaIF::Create({}, {});
    try {
        ThrowError("@@@/X=Disk full");
    } catch (const NuvexaIFException& error) {
        EXPECT_EQ(error.GetInfo().message, u"Disk full");
        EXPECT_TRUE(error.GetInfo().isError);
    }
    const auto manager = tovikcore::config::GetErrorManager();
    try {
        manager->ThrowLocalizedError(tovikcore::config::ErrorKind::kWarning, "@@@/X=Y=Z", true);
    } catch (const NuvexaIFException& error) {
        EXPECT_EQ(error.GetInfo().message, u"Y=Z");
        // The third argument of the call comes out as the silent flag, and the kind decides
        // isError.
        EXPECT_TRUE(error.GetInfo().silent);
        EXPECT_FALSE(error.GetInfo().isError);
        EXPECT_STREQ(error.what(), "Unknown exception");
    }
    EXPECT_EQ(manager->RunAndRecordErrors([] { return 7; }), 7);
    // Even a thrown int, which is no std::exception, is caught, and the call then returns 1 in
    // place of a result.
    EXPECT_EQ(manager->RunAndRecordErrors([]() -> int { throw 7; }), 1);
    EXPECT_FALSE(manager->AlwaysFalse());

    std::string lazily;
    // The requests nest, so the depth runs 1, 2, 1, 0 and the flag drops only at the last step.
    for (const auto step : {&ErrorManager::IncrementLazilyDisplayErrors, &ErrorManager::IncrementLazilyDisplayErrors,
                            &ErrorManager::DecrementLazilyDisplayErrors, &ErrorManager::DecrementLazilyDisplayErrors}) {
        (manager.get()->*step)();
        lazily += manager->IsDisplayingErrorsLazily() ? '1' : '0';
    }
    EXPECT_EQ(lazily, "1110") << "errors are shown lazily until the outermost request ends";

    NuvexaIF::Destroy();
    // With the engine gone the free function still throws, but now a standard exception.
    EXPECT_THROW(ThrowError("@@@/X=Disk full"), std::runtime_error);
}

TEST(PerfTimer, AddsUpFinishedIntervalsOnly)
{
    const auto letTimePass = [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    float reported = 0;
    PerfTimer timer(&reported);
    letTimePass();
    // The timer runs from its construction, but an interval counts only once stopped, so this is
    // still exactly 0.
    EXPECT_EQ(timer.GetElapsedSeconds(), 0);
    timer.Stop();
    const float first = timer.GetElapsedSeconds();
    // A little less than the 100 microseconds waited, to leave room for rounding to float.
    EXPECT_GE(first, 99e-6f);
    // A second stop finds no interval running and must add nothing.
    timer.Stop();
    EXPECT_EQ(timer.GetElapsedSeconds(), first);

    timer.Start();
    letTimePass();
    timer.StopAndReport();
    // The report holds the sum of both intervals, not the last one alone, so it exceeds the first.
    EXPECT_GT(reported, first);
}

} // namespace
} // namespace NuvexaIF
