/*
 * Checks the built library from outside: which symbols it shows, how it is loaded, and what its
 * one entry point answers. Two tests read the symbol table with nm, without calling the library.
 * The others load it into a process and call through gNuvexaFunction, either directly, through the
 * NX wrappers or through nxdetail::Call. That pointer stays set from one test to the next, so a
 * test here may find the library loaded already.
 */
#include <nuvexaif/NuvexaIF.h> // First, to show that it stands alone.

#include "tests/support/Commands.h"
#include "tests/support/Engine.h"

#include <gmock/gmock.h>

#include <set>

extern "C" int64_t AddThirdInC(NuvexaFunction inFunction, Time64* ioTime);

namespace nuvexatest {
namespace {

int64_t CallWithNulls(int32_t inSelector)
{
    return gNuvexaFunction(inSelector, nullptr, nullptr, nullptr, nullptr, nullptr);
}

auto CountThreads()
{
    // Linux keeps one entry here for each thread of the process, and a default-made iterator is
    // the end, so the distance is the thread count.
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

TEST(Library, ExportsOneFunction)
{
    // With -D, nm reads the dynamic symbols, which are the ones other programs can link to. The
    // whole output is compared, so a second export fails the test.
    const CommandResult symbols = RunCommand("nm -D --defined-only --format=just-symbols " + Quote(LibraryPath()));
    EXPECT_EQ(symbols.output, "GetNuvexaFunction\n");
}

TEST(Library, KeepsTheShaderTranslatorThoughNothingCallsIt)
{
    // Without -D, nm reads the full symbol table, so functions that are not exported are found
    // too. The open parenthesis in each text ends the name, so a longer name does not match.
    const CommandResult symbols = RunCommand("nm --demangle --defined-only " + Quote(LibraryPath()));
    for (const char* function : {"shader::ParseShaderBytecode(", "shader::PreprocessShaderSource("})
        EXPECT_NE(symbols.output.find(function), std::string::npos) << function;
}

// The plain loader looks along the dynamic loader's path, where a built library is not, unless it is in the process.
// It takes the copy that the dynamic loader gives for the name, which is an installed one if that came first.
TEST(Library, TheLoaderFindsItByNameOnlyWhereTheDynamicLoaderDoes)
{
    const bool installed = NXLoad();
    EXPECT_EQ(NXIsLoaded(), installed);
    EXPECT_EQ(gNuvexaFunction != nullptr, installed);

    void* built = dlopen(LibraryPath().c_str(), RTLD_NOW);
    ASSERT_NE(built, nullptr) << dlerror();
    ASSERT_TRUE(NXLoad());
    void* named = dlopen("libnuvexaif.so", RTLD_NOW);
    // dlopen gives the same handle for the same object, so equal handles mean that the name led to
    // the copy opened by its path.
    EXPECT_TRUE(installed || named == built);
    const auto getFunction = reinterpret_cast<decltype(&GetNuvexaFunction)>(dlsym(named, "GetNuvexaFunction"));
    EXPECT_EQ(gNuvexaFunction, getFunction());
    EXPECT_EQ(NXGetVersion(), kNXInterfaceVersion);
}

TEST(Library, LoadsWithoutStartingAThreadAndServesAHostInC)
{
    // Counted before the load, so that a thread started by loading or by the call from C shows up
    // below. A smaller count is accepted as well, because a thread from before may end meanwhile.
    const auto threads = CountThreads();
    LoadLibrary();
    // 1/2 + 1/3 = (1*3 + 1*2) / (2*3) = 5/6, written back into the caller's own time.
    Time64 time{1, 2};
    EXPECT_EQ(AddThirdInC(gNuvexaFunction, &time), 0);
    EXPECT_EQ(time, (Time64{5, 6}));
    EXPECT_LE(CountThreads(), threads);
}

TEST(Library, AnswersItsVersionAndJudgesTheCallers)
{
    LoadLibrary();
    EXPECT_EQ(NXGetVersion(), 0x10008);
    EXPECT_EQ(NXGetAppInstalled(), 1);
    EXPECT_TRUE(NXIsCompatibleVersion());
    // The upper 16 of the low 32 bits must be 1, and the lower 16 may be anything, as in 0x10000
    // and 0x1FFFF. Bits above the low 32 do not count: 0x7700010008 is judged as 0x00010008.
    for (const int64_t version : {0x10000L, 0x1FFFFL, 0x7700010008L})
        EXPECT_EQ(nxdetail::Call(kNXIsCompatibleVersion, nullptr, version), 1) << version;

    // The host record is valid, so the version alone is the reason for the refusal. In 0x80010008
    // the upper half is 0x8001, not 1.
    const NXHostInfo host = MakeHostInfo();
    for (const int64_t version : {0x20008L, 0x8L, 0xFFFFL, 0x80010008L}) {
        EXPECT_EQ(nxdetail::Call(kNXIsCompatibleVersion, nullptr, version), 0) << version;
        EXPECT_EQ(nxdetail::Call(kNXInitNuvexaIF, nullptr, version, &host), 0) << version;
    }
}

TEST(Library, RefusesNumbersThatAreNoSelector)
{
    LoadLibrary();
    for (const int32_t selector : {1, 20, 87, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(CallWithNulls(selector), -1) << selector;
}

// No selector may crash on nulls, and a failure must never read as success.
TEST(Library, AnswersNullArgumentsWithTheSelectorsFailure)
{
    LoadLibrary();
    const std::set<int32_t> doNothing = {
        kNXMemoryBallancer, kNXDrawFrame,      kNXGetDisplayDescription,
        kNXShutDownNuvexa,  kNXFreeVideoFrame, kNXGetSystemCompatibilityReport,
    };
    // These need no argument, and are tested where they do their work.
    const std::set<int32_t> skipped = {
        kNXGetVersion,         kNXGetAppInstalled,     kNXGetUnitTests,
        kNXNewPlayer,          kNXNewSequence,         kNXSniffIODevices,
        kNXGetZorbFormatNames, kNXGetSupportedFormats, kNXSetClipStatusCallback,
    };
    // Runs over plain numbers, so a selector added below the last one is checked without being
    // listed here.
    for (int32_t selector = 0; selector <= kNXGetSystemCompatibilityReport; ++selector) {
        if (skipped.contains(selector))
            continue;
        const bool zero = AnswersZeroOnFailure(selector) || doNothing.contains(selector);
        EXPECT_EQ(CallWithNulls(selector), zero ? 0 : -1) << selector;
    }
}

TEST(Library, PassesItsOwnUnitTests)
{
    LoadLibrary();
    // Static, because a lambda that is passed as a C function pointer cannot capture. It is
    // cleared for the case that the test is repeated in one process.
    static std::vector<std::string> sPassed;
    sPassed.clear();
    const NXUnitTest* tests = NXGetUnitTests();
    EXPECT_STREQ(tests[0].name, "sizeof");
    const int64_t answer = tests[0].run([](int32_t inResult, const char* inMessage) {
        if (inResult == 1)
            sPassed.push_back(inMessage);
        return static_cast<int64_t>(sPassed.size());
    });
    // The callback answers 1 and then 2. Getting 2 back means that run hands on the last answer,
    // and not, say, the sum 3.
    EXPECT_EQ(answer, 2);
    EXPECT_THAT(sPassed, testing::ElementsAre("NXint32_t is 4 bytes", "NXuint32_t is 4 bytes"));
    // An entry of nulls ends the list, so a host can walk it without a count.
    EXPECT_EQ(tests[1].name, nullptr);
    EXPECT_EQ(tests[1].run, nullptr);
}

// The trace levels are read once, so this runs in a process of its own.
TEST(LibraryDeathTest, TracesCallsFailuresAndTheHost)
{
    // In this style the child starts the test program afresh instead of going on from a fork, so
    // no trace level has been read in it yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        setenv("TOVIK_TRACE", "NuvexaIF=6,Process=5", 1);
        LoadLibrary();
        CallWithNulls(20);
        // 1/0 has no value, so the subtraction fails and brings out the line about the zero
        // denominator.
        Time64 time{1, 0};
        NXTime64Subtract(&time, &time);
        // The version texts are read up to the first character that is no digit: the trace shows
        // 14 for "14.2" and 12 for "12b".
        const NXHostInfo host{"Editor", "14.2", "3", "12b"};
        NXShutDownNuvexa(NXInitNuvexaIF(&host, nullptr, nullptr));
        // _exit runs no exit handlers, so the expected lines, ProcessExitStatus among them, must
        // be written by the time the shutdown returns.
        _exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0),
                "unknown command: 20\r\n[^\n]*selector 65 failed: [^\n]*zero denominator\r\n"
                "[^\n]*NuvexaFunctionImpl:kNXInitNuvexaIF: \r\n"
                ".*AppShortName=Editor AppMajorVersion=14 AppMinorVersion=3 AppPatchVersion=12 .*Locale=en_US"
                ".*kNXShutDownNuvexa.*ProcessExitStatus=0");
}

} // namespace
} // namespace nuvexatest
