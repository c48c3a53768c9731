/*
 * Pins down the edges of the small value types and readers: text encodings, GUIDs, JSON numbers
 * and lists, debug settings, files and trace levels. Most cases pair an input at or past a limit
 * with its exact result, and bad input is expected to give a replacement character, a nil value, a
 * default or an empty optional. Trace levels and the debug variable outlive a single call, so the
 * tests that set them also put them back.
 */
#include "libs/core/DebugDatabase.h"
#include "libs/core/File.h"
#include "libs/core/Guid.h"
#include "libs/core/JSONConvert.h"
#include "libs/core/Trace.h"
#include "tests/support/Folders.h"
#include "tests/support/ScopedVariable.h"

#include <sys/stat.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace tovikcore {
namespace {

TEST(Text, ConvertsEveryPlaneAndReplacesWhatIsMalformed)
{
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8; the last needs a surrogate pair in
    // UTF-16.
    EXPECT_EQ(UTF8to16("a\u00e9\u20ac\U0001F3AC"), u"a\u00e9\u20ac\U0001F3AC");
    EXPECT_EQ(UTF16to8(u"a\u00e9\u20ac\U0001F3AC"), "a\u00e9\u20ac\U0001F3AC");

    // An overlong slash, a surrogate, a value past the last plane, a stray and a missing continuation.
    for (const std::string malformed : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xE2\x82"})
        EXPECT_EQ(UTF8to16(malformed + "z"), u"\uFFFDz");
    // Side by side the two surrogates would form one character; the z between them leaves each
    // alone, to be replaced on its own.
    EXPECT_EQ(UTF16to8(std::u16string{0xD83C, u'z', 0xDFAC}), "\uFFFDz\uFFFD");
}

TEST(Guid, HasOneTextAndOnePlatformForm)
{
    const Guid guid("00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_EQ(guid.AsUTF8String(), "00112233-4455-6677-8899-aabbccddeeff");
    const PlatformGUID platform = guid.GetPlatformGUID();
    // The first three groups are held as numbers and the rest as bytes in text order, so the group
    // 8899 starts data4 with 0x88.
    EXPECT_EQ(platform.data1, 0x00112233u);
    EXPECT_EQ(platform.data3, 0x6677);
    EXPECT_EQ(platform.data4[0], 0x88);
    EXPECT_EQ(Guid(platform), guid);

    // The last two texts have the right length of 36, so a length check alone would let them in:
    // one ends in a g, the other lacks its dashes.
    for (const char* text : {"", "00112233-4455-6677-8899-aabbccddeefg", "00112233445566778899aabbccddeeff0000"})
        EXPECT_TRUE(Guid(text).IsNil()) << text;
    EXPECT_NE(Guid::CreateUnique(), Guid::CreateUnique());
}

TEST(JSON, ARealReadsAnyNumberAsItsValue)
{
    using serialization::FromJSON;
    using serialization::ParseJSON;
    // This is 2^64 - 1, too large for a signed 64-bit integer. It must be read as unsigned, and
    // both sides then round to the same double, 2^64.
    EXPECT_EQ(FromJSON<double>(ParseJSON("18446744073709551615")), 18446744073709551615.0);
    EXPECT_EQ(FromJSON<double>(ParseJSON("-9223372036854775808")), -9223372036854775808.0);
    EXPECT_EQ(FromJSON<float>(ParseJSON("2.5")), 2.5f);
    EXPECT_THROW(FromJSON<double>(ParseJSON(R"("2.5")")), std::bad_any_cast);
}

TEST(JSON, ALongListIsConvertedInWholeTasksAndTheCallerTakesTheRest)
{
    constexpr size_t kTask = 32;
    // 512 is the last count that stays wholly on the caller, hence its two neighbours; the others
    // are whole tasks of 32, without and with 17 elements left over.
    for (const size_t count : {size_t{0}, size_t{511}, size_t{512}, size_t{513}, 40 * kTask, 40 * kTask + 17}) {
        std::vector<std::thread::id> threads(count);
        std::vector<std::atomic<int>> visits(count);
        serialization::ForEachElement(count, [&](size_t inIndex) {
            // Each index writes its own slot, so the tasks need no lock.
            threads[inIndex] = std::this_thread::get_id();
            ++visits[inIndex];
        });
        // For 1297 elements the tail starts at 1280 and for 513 at 512; up to 512 it starts at 0,
        // so the caller converts everything.
        const size_t tail = count > 512 ? count / kTask * kTask : 0;
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(visits[i], 1) << count << " " << i;
            // Each task of the processors converts 32 neighbours.
            const std::thread::id expected = i >= tail ? std::this_thread::get_id() : threads[i / kTask * kTask];
            EXPECT_EQ(threads[i], expected) << count << " " << i;
        }
    }
}

TEST(DebugDatabase, AnIntegerIsTheWholeEntryOrTheDefault)
{
    const nuvexatest::ScopedVariable debug("TOVIK_DEBUG", "a=12,b=12abc,c=99999999999999999999,d=-7,e=");
    // The default of 5 stands for b, which has text after its digits, for c, which overflows 64
    // bits, for e, which has no digits, and for f, which is not there.
    const std::pair<const char*, int64_t> cases[] = {{"a", 12}, {"b", 5}, {"c", 5}, {"d", -7}, {"e", 5}, {"f", 5}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(DebugDatabase::GetInteger(key, 5), expected) << key;
}

TEST(File, ReadsARegularFileToItsEndOrNothing)
{
    const nuvexatest::TemporaryFolder folder;
    std::string bytes(300'000, 'x');
    // A zero byte inside the data shows that the contents are not handled as a C string.
    bytes[1000] = '\0';
    nuvexatest::WriteFile(folder / "data", bytes);
    EXPECT_EQ(File((folder / "data").string()).ReadContents(), bytes);
    nuvexatest::WriteFile(folder / "empty", "");
    EXPECT_EQ(File((folder / "empty").string()).ReadContents(), "");
    // Files under /proc report a size of 0 though they have contents, so the reader must go on to
    // the end and not rely on the size.
    EXPECT_NE(File("/proc/self/status").ReadContents().value_or(""), "");

    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), S_IRUSR | S_IWUSR), 0);
    // A pipe would wait for its writer, a folder is no file, and the first page of a process's memory is never mapped,
    // so that reading it fails.
    for (const std::string& path : {(folder / "pipe").string(), folder.GetPath().string(),
                                    std::string("/proc/self/mem"), (folder / "missing").string(), std::string()})
        EXPECT_EQ(File(path).ReadContents(), std::nullopt) << path;
}

TEST(Trace, ASiteFollowsTheLevelsAndComposesNothingWhenOff)
{
    int composed = 0;
    const auto trace = [&](const char* inLevels) {
        SetTraceLevels(inLevels);
        testing::internal::CaptureStderr();
        // The counter moves only if the arguments are evaluated: the second printed line says 2
        // after four calls because the two silent ones left it alone.
        TOVIK_TRACE("Test", 6, u"line ", ++composed);
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(trace("Other=9"), "");
    EXPECT_EQ(trace("*=6"), "[Test 6] line 1\r\n");
    // An entry for the site's own name wins over the star, even where it lowers the level.
    EXPECT_EQ(trace("*=9,Test=5"), "");
    EXPECT_EQ(trace("Test=7"), "[Test 6] line 2\r\n");
    SetTraceLevels("");
}

} // namespace
} // namespace tovikcore
