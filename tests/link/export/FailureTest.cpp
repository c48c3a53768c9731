#include "libs/core/ScopeExit.h"
#include "libs/core/Text.h"
#include "tests/link/export/HostFrames.h"
#include "tests/support/Commands.h"
#include "tests/support/Descriptors.h"

#include <gmock/gmock.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>

namespace nuvexatest {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

constexpr int kFrameCount = 10;

std::vector<std::string> ListFolder(const Path& inFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(inFolder))
        names.push_back(entry.path().filename());
    return names;
}

void LimitFileSize(rlim_t inSize)
{
    const rlimit limit{inSize, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(ListChildren().at(0), RLIMIT_FSIZE, &limit, nullptr), 0);
}

struct Attempt {
    NXRenderSessionParams params = MakeHostFedParams(kFrameCount);
    Path output;
    TemporaryFolder scratch;
    std::u16string presetPath;
};

struct Failure {
    const char* name;
    std::optional<NXStatusEnum> code; // None for silence.
    std::function<void(Attempt&)> prepare;
    std::function<void(ExportSession&)> whileRunning;
};

std::function<void(ExportSession&)> AnswerFourthFrameWith(NXStatusEnum inStatus)
{
    return [inStatus](ExportSession& ioSession) {
        PublishFrames(ioSession, 3);
        const _NXGUID request = ioSession.GetEvents().wantedFrames.Take().request;
        NXPublishRenderedFrame(ioSession.GetHandle(), nullptr, &request, inStatus);
    };
}

std::function<void(Attempt&)> UsePresetFile(const char* inText)
{
    return [inText](Attempt& ioAttempt) {
        ioAttempt.presetPath = (ioAttempt.scratch / "preset").u16string();
        WriteFile(ioAttempt.presetPath, inText);
        ioAttempt.params.presetPath = ioAttempt.presetPath.c_str();
    };
}

const Failure kFailures[] = {
    {"FrameFails", kNXExportSourceError, nullptr, AnswerFourthFrameWith(kNXFailure)},
    {"FrameIsMissing", kNXExportSourceError, nullptr, AnswerFourthFrameWith(kNXSuccess)},
    {"SourceIsEmpty", kNXExportSourceError,
     [](Attempt& ioAttempt) {
         ioAttempt.params.sourceInfo.duration = {0, 1};
     }},
    {"FolderIsUnwritable", kNXExportOutputError, [](Attempt& ioAttempt) { ioAttempt.output = "/proc/film.mp4"; }},
    {"OutputIsAPipe", kNXExportOutputError,
     [](Attempt& ioAttempt) { ::mkfifo((ioAttempt.output = ioAttempt.scratch / "pipe.mp4").c_str(), 0600); }},
    {"DiskIsFull", kNXExportDiskFull, [](Attempt&) { LimitFileSize(500); },
     [](ExportSession& ioSession) { PublishFrames(ioSession, kFrameCount); }},
    {"FormatIsUnknown", kNXExportFailed, [](Attempt& ioAttempt) { NXMakeUniqueID(&ioAttempt.params.format); }},
    {"PresetIsNoJSON", kNXExportFailed, UsePresetFile("quality = 3")},
    {"PresetIsUnusable", kNXExportFailed, UsePresetFile(R"({"speed": "warp"})")},
    {"EncoderIsKilled", kNXOffline, nullptr,
     [](ExportSession& ioSession) {
         PublishFrames(ioSession, 3);
         ::kill(ListChildren().at(0), SIGKILL);
     }},
    {"CancelledAtOnce", std::nullopt, nullptr,
     [](ExportSession& ioSession) { NXCancelRenderSession(ioSession.GetHandle()); }},
    {"CancelledHalfway", std::nullopt, nullptr,
     [](ExportSession& ioSession) {
         PublishFrames(ioSession, 5);
         NXCancelRenderSession(ioSession.GetHandle());
     }},
    {"FreedHalfway", std::nullopt, nullptr,
     [](ExportSession& ioSession) {
         PublishFrames(ioSession, 5);
         ioSession.Free();
     }},
};

class ExportFailureTest : public testing::TestWithParam<Failure> {};

TEST_P(ExportFailureTest, IsReportedAndLeavesNothingBehind)
{
    const Failure& failure = GetParam();
    const TemporaryFolder folder, nextFolder;
    WriteFile(folder / "film.mp4", "an earlier export");
    const size_t descriptors = CountOpenDescriptors();
    {
        const ExportingEngine engine;
        Attempt attempt{.output = folder / "film.mp4"};
        if (failure.prepare)
            failure.prepare(attempt);
        ExportSession session(engine, attempt.params, attempt.output);
        NXRunRenderSession(session.GetHandle());
        if (failure.whileRunning)
            failure.whileRunning(session);
        if (failure.code) {
            EXPECT_EQ(session.AwaitEnd(), *failure.code);
            EXPECT_THAT(ListFolder(folder.GetPath()), ElementsAre("film.mp4"));
        }
        if (failure.code == kNXExportDiskFull)
            LimitFileSize(RLIM_INFINITY);

        // Jobs run in turn, so by the end of this one the failed one has said all that it ever will.
        ExportSession next(engine, MakeHostFedParams(2), nextFolder / "next.mp4");
        NXRunRenderSession(next.GetHandle());
        PublishFrames(next, 2);
        EXPECT_EQ(next.AwaitEnd(), kNXSuccess);
        EXPECT_THAT(session.GetEvents().ends.TakeAll(), ElementsAre());
        EXPECT_THAT(ListFolder(folder.GetPath()), ElementsAre("film.mp4"));
        EXPECT_EQ(ReadFile(folder / "film.mp4"), "an earlier export");
        EXPECT_EQ(ListChildren().size(), 1u);
    }
    EXPECT_THAT(ListChildren(), ElementsAre());
    EXPECT_EQ(CountOpenDescriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Export, ExportFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& inInfo) { return inInfo.param.name; });

TEST(ExportFailure, WithoutALinkServerOrASensibleDescriptionTheCodeIs20)
{
    const ExportingEngine engine(MakeHostInfo());
    EXPECT_EQ(ExportSession(engine, MakeHostFedParams(1), "unused.mp4").Run(), kNXExportFailed);

    NXRenderSessionParams params = MakeHostFedParams(1);
    params.sourceInfo.duration = {1, 0};
    static Mailbox<NXStatusEnum> errors;
    NXNewRenderSession(
        &params, nullptr, nullptr, [](const _NXGUID*, NXStatusEnum inError, void*) { errors.Put(inError); }, nullptr,
        nullptr, nullptr,
        [](NXStatusEnum, BindingHeader*, void*) { ADD_FAILURE() << "There is no session to hand over"; });
    EXPECT_EQ(errors.Take(), kNXExportFailed);
}

// The encoder inherits the host's environment, and with it a library that breaks its flushes to the disk.
ExportingEngine StartEncoderWithBrokenDisk()
{
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("LD_PRELOAD", (BuildFolder() / "lib/libfailingsync.so").c_str(), true);
    setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0").c_str(), true);
    const tovikcore::ScopeExit restore([&] {
        unsetenv("LD_PRELOAD");
        setenv("ASAN_OPTIONS", asan.c_str(), true);
    });
    return ExportingEngine();
}

TEST(ExportFailure, AFileThatCannotBeFlushedToTheDiskFailsAndKeepsTheEarlierExport)
{
    const TemporaryFolder folder;
    WriteFile(folder / "film.mp4", "an earlier export");
    const ExportingEngine engine = StartEncoderWithBrokenDisk();
    ExportSession session(engine, MakeHostFedParams(kFrameCount), folder / "film.mp4");
    NXRunRenderSession(session.GetHandle());
    PublishFrames(session, kFrameCount);
    EXPECT_EQ(session.AwaitEnd(), kNXExportOutputError);
    EXPECT_THAT(ListFolder(folder.GetPath()), ElementsAre("film.mp4"));
    EXPECT_EQ(ReadFile(folder / "film.mp4"), "an earlier export");
}

// Also when the encoder has stopped answering: it is not waited for.
TEST(ExportFailure, ShuttingDownHalfwayRemovesThePartialFile)
{
    for (const bool isStalled : {false, true}) {
        SCOPED_TRACE(isStalled ? "stalled" : "working");
        const TemporaryFolder folder;
        std::optional<ExportingEngine> engine(std::in_place);
        ExportSession session(*engine, MakeHostFedParams(kFrameCount), folder / "film.mp4");
        NXRunRenderSession(session.GetHandle());
        PublishFrames(session, 3);
        EXPECT_EQ(ListFolder(folder.GetPath()).size(), 1u);
        if (isStalled) {
            const pid_t encoder = ListChildren().at(0);
            ::kill(encoder, SIGSTOP);
            siginfo_t stopped{};
            ASSERT_EQ(::waitid(P_PID, encoder, &stopped, WSTOPPED | WNOWAIT), 0);
        }

        engine.reset();
        EXPECT_THAT(ListFolder(folder.GetPath()), ElementsAre());
        EXPECT_THAT(ListChildren(), ElementsAre());
        EXPECT_THAT(session.GetEvents().ends.TakeAll(), ElementsAre());
    }
}

// The encoder keeps the host's standard error, so the command's output ends only when the encoder has ended too.
TEST(ExportFailure, AHostThatIsInterruptedOrKilledLeavesNoFileAndNoEncoder)
{
    const Path source =
        MakeMedia("link-long.mkv", "-f lavfi -i color=s=1280x720:r=1:d=2 -vf setpts=N*30000/TB -r 1000 -vsync vfr");
    for (const auto& [signal, message] : {std::pair{"INT", "nuvexa: The export was cancelled.\n"}, {"KILL", ""}}) {
        const TemporaryFolder folder, sockets;
        const std::string watcher =
            tovikcore::Concat("(until [ -n \"$(ls -A ", Quote(folder.GetPath()),
                              ")\" ] || ! kill -0 $$; do sleep 0.01; done; kill -", signal, " $$) & ");
        const CommandResult result = RunCommand(tovikcore::Concat(
            watcher, "XDG_RUNTIME_DIR=", Quote(sockets.GetPath()), " exec ", Quote(BuildFolder() / "bin/nuvexa"),
            " export ", Quote(source), " -o ", Quote(folder / "film.mp4"), " 2>&1"));
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.output, message);
        EXPECT_THAT(ListFolder(folder.GetPath()), ElementsAre());
    }
}

} // namespace
} // namespace nuvexatest
