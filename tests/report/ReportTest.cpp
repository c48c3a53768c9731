/*
 * Checks the report that NXSniffIODevices hands to a callback, and that players keep drawing
 * around it, with a graphics driver or without. Sniff fetches the report as text and Evaluate lets
 * an XML parser pick one value from it, so a report that is not well formed fails there. Tests
 * that depend on what a process finds out once run their body in a child process, whose exit code
 * carries the result back.
 */
#include "output/report/AdapterList.h"
#include "output/report/ReportWriter.h"
#include "tests/support/Commands.h"
#include "tests/support/Exporting.h"
#include "tests/support/OpenedClip.h"
#include "tests/support/player/TestPlayer.h"

#include <gmock/gmock.h>

namespace nuvexatest {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

std::string Sniff(bool inProbeSoftware, bool inDirect3D11)
{
    Listener listener;
    EXPECT_EQ(NXSniffIODevices(Listener::Callback, &listener, inProbeSoftware, inDirect3D11), 0);
    return listener.Await(kNXDisplayDescription).bytes;
}

// The text at a path below the root, as an XML parser reads it.
std::string Evaluate(const std::string& inReport, const std::string& inPath)
{
    const TemporaryFolder folder;
    WriteFile(folder / "report.xml", inReport);
    // An absent element yields an empty text, so the exit code speaks for the XML alone and the
    // caller has to compare the value. inPath stands inside single quotes and must not contain
    // one.
    const CommandResult result =
        RunCommand("xmllint --xpath 'string(/configuration/" + inPath + ")' " + Quote(folder / "report.xml"));
    EXPECT_EQ(result.exitCode, 0) << inReport;
    // Keeps the first line; without a line break find returns npos and substr keeps the whole
    // output.
    return result.output.substr(0, result.output.find('\n'));
}

using Report = PlaybackTest;

TEST_F(Report, BothFormsAreWellFormedAndNameTheRenderer)
{
    const std::string openGL = Sniff(false, false);
    const std::string direct3D = Sniff(true, true);
    const std::string renderer = platform::EnumerateAdapters().at(0).name;

    EXPECT_THAT(openGL,
                testing::StartsWith("<configuration>\r\n<AudioDeviceName>Not "
                                    "Available</AudioDeviceName>\r\n<Build>Uninitialized</Build>\r\n<GL_VENDOR>"));
    EXPECT_EQ(Evaluate(openGL, "GL_RENDERER"), renderer);
    // XPath counts from 1, so this is the second element of that name.
    EXPECT_EQ(Evaluate(openGL, "GL_STENCIL_BITS[2]"), "8");
    EXPECT_THAT(
        openGL,
        EndsWith("</Adapters>\r\n<GPUDeviceEnabled>false</GPUDeviceEnabled>\r\n<OGLEnabled>true</OGLEnabled>\r\n"
                 "<Direct2DEnabled>false</Direct2DEnabled>\r\n</configuration>\r\n"));

    EXPECT_EQ(Evaluate(direct3D, "GPUDevice"), "D3D");
    EXPECT_EQ(Evaluate(direct3D, "Renderer"), renderer);
    EXPECT_EQ(Evaluate(direct3D, "Adapters/Adapter[1]"), renderer);
    EXPECT_EQ(Evaluate(direct3D, "ShaderModel"), "11.0");
    EXPECT_THAT(direct3D, HasSubstr("</Adapters>\r\n<Direct2DPresent>true</Direct2DPresent>\r\n<GPUDeviceEnabled>true</"
                                    "GPUDeviceEnabled>\r\n<OGLEnabled>false"));
    EXPECT_THAT(direct3D, Not(HasSubstr("GL_VENDOR")));
}

TEST(AdapterList, EscapesNamesAndWritesIdentifiersInHexadecimal)
{
    // The memory is one byte short of 4097 MiB and comes out as 4096, rounded down. Members left
    // out of the second adapter are zero.
    const platform::GraphicsAdapter adapters[] = {
        {"<A & \"B\">\t\xE9", 0x12ab, 0x34, 0xc0ffee, 10, (uint64_t{4097} << 20) - 1}, {"Second"}};
    NuvexaIF::ReportWriter report;
    NuvexaIF::WriteAdapterList(report, adapters);
    EXPECT_EQ(
        tovikcore::UTF16to8(report.GetText()),
        "<Adapters><Adapter videoMemory=\"4096\" VendorId=\"12ab\" DeviceId=\"34\" SubSysId=\"c0ffee\" Revision=\"a\">"
        "&lt;A &amp; &quot;B&quot;&gt;&#9;&#233;</Adapter>\r\n"
        "<Adapter videoMemory=\"0\" VendorId=\"0\" DeviceId=\"0\" SubSysId=\"0\" "
        "Revision=\"0\">Second</Adapter>\r\n</Adapters>\r\n");
}

TEST(AdapterList, StaysWellFormedWithControlBytesInAName)
{
    // XML 1.0 cannot hold 0x01 or 0x1B, not even as a reference, so both turn into U+FFFD.
    // Carriage return and line feed are written as references, which keeps a parser from
    // normalizing them. The bytes C3 A9 come out as two characters, one for each byte.
    const platform::GraphicsAdapter adapters[] = {{"A\x01\x1b[0m\r\n\x7f\xC3\xA9"}};
    NuvexaIF::ReportWriter report;
    report.WriteLine("<configuration>");
    NuvexaIF::WriteAdapterList(report, adapters);
    report.WriteLine("</configuration>");
    const std::string text = tovikcore::UTF16to8(report.GetText());
    EXPECT_THAT(text, HasSubstr(">A&#65533;&#65533;[0m&#13;&#10;\x7f&#195;&#169;</Adapter>"));
    // EF BF BD is U+FFFD in UTF-8. The text stops after the carriage return because Evaluate cuts
    // at the line feed.
    EXPECT_EQ(Evaluate(text, "Adapters/Adapter[1]"), "A\xEF\xBF\xBD\xEF\xBF\xBD[0m\r");
}

TEST_F(Report, TheCallbackComesBeforeTheReturnAndMayDraw)
{
    const OpenedClip clip(MakeNumberedClip("30", 24, false));
    TestPlayer player;
    player.Bind(clip);
    bool called = false;
    Listener listener([&](_NXResult&) {
        // The seek and the check both happen inside the callback, while the report call has yet to
        // return. 9/30 of a second is frame 9.
        player.Seek({9, 30});
        EXPECT_TRUE(player.ShowsFrame(9));
        called = true;
    });
    NXSniffIODevices(Listener::Callback, &listener, false, true);
    EXPECT_TRUE(called);
    EXPECT_EQ(NXSniffIODevices(nullptr, nullptr, false, false), 0);
}

TEST_F(Report, TheExampleHostPrintsIt)
{
    const std::string host = Quote(BuildFolder() / "bin/nuvexa");
    EXPECT_EQ(Evaluate(RunCommand(host + " report").output, "OGLEnabled"), "true");
    EXPECT_EQ(Evaluate(RunCommand(host + " report --device d3d11").output, "GPUDeviceEnabled"), "true");
}

// OpenGL is checked once in a process, so this runs in one of its own.
void AnswerTheCheckByDrawing()
{
    const uint32_t green = 0xFF00FF00;
    Mailbox<bool> drawn;
    const ScopedEngine engine(MakeHostInfo(), [&](_NXResult& inResult) {
        // Other results can arrive here too, so the payload is read as text only after the status
        // has said that it is text.
        if (inResult.status != kNXStatusText ||
            !std::string_view(static_cast<const char*>(inResult.payload)).starts_with("<GL_VENDOR>"))
            return;
        const TestPlayer player(Device::kDirect3D11);
        NXPosterFrameData poster = {4, 1, 1, {1, 1}, true, {}, 4, 0, &green};
        NXSetPosterImage(player, &poster);
        // The picture has to appear before this callback returns, which it could not if the
        // callback held up the thread that draws.
        drawn.Put(player.window.Shows(160, 90, kGreen));
    });
    Sniff(false, false);
    EXPECT_TRUE(drawn.Take());
}

TEST(OpenGLCheck, ItsStatusTextLeavesTheRenderThreadFree)
{
    // The threadsafe style starts the test program anew for the child, so a check already made in
    // this process does not carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The parent does not see a failed expectation in the child, so HasFailure becomes the exit
    // code: 0 for a pass, 1 for a failure. _Exit ends the child at once, without running static
    // destructors.
    EXPECT_EXIT((AnswerTheCheckByDrawing(), std::_Exit(HasFailure())), testing::ExitedWithCode(0), "");
}

using SideBySide = PlaybackTest;

TEST_F(SideBySide, PlayersOnBothDevicesKeepTheirPicturesThroughReports)
{
    constexpr int kFrames = 24;
    const Path numbered = MakeNumberedClip("30", kFrames, false);
    // The bar code stays as it is; the lower right corner tells the films apart.
    const auto tinted = [&](const std::string& inColor) {
        // drawbox takes x, y, width and height, so the box covers 300 to 319 across and 160 to 179
        // down, and the point 310, 170 checked below lies inside it.
        return MakeMedia("tinted.mp4", "-i " + Quote(numbered) + " -vf drawbox=300:160:20:20:" + inColor +
                                           ":fill -c:v libx264 -crf 12");
    };
    const OpenedClip clips[] = {OpenedClip(tinted("0xFF0000")), OpenedClip(tinted("0x00FF00")),
                                OpenedClip(tinted("0x0000FF"))};
    const RGB colors[] = {kRed, kGreen, kBlue};

    // No shader or font file is within reach.
    const TemporaryFolder empty;
    const Path previous = std::filesystem::current_path();
    std::filesystem::current_path(empty.GetPath());
    TestPlayer players[] = {TestPlayer(Device::kDirect3D11), TestPlayer(Device::kOpenGL),
                            TestPlayer(Device::kDirect3D11)};
    for (size_t i = 0; i < 3; ++i)
        players[i].Bind(clips[i]);
    for (TestPlayer& player : players)
        ASSERT_TRUE(NXPlay(player, false));
    // The reports are taken once all three players have been started, and alternate between the
    // devices.
    for (const bool direct3D : {true, false, true, false})
        EXPECT_THAT(Sniff(false, direct3D), HasSubstr("<Direct2DEnabled>false"));

    for (size_t i = 0; i < 3; ++i) {
        players[i].TakeUntilStopped();
        EXPECT_TRUE(players[i].ShowsFrame(kFrames - 1)) << i;
        EXPECT_TRUE(players[i].window.Shows(310, 170, colors[i], 6)) << i;
    }
    // The working directory belongs to the whole process, so later tests need it back.
    std::filesystem::current_path(previous);
}

// A process finds its driver only once, so this runs in one of its own.
void RunWithoutDriver(bool inDirect3D11)
{
    // The variables have to be set before the engine exists and a driver is looked for. This one
    // names a vendor file that does not exist, which leaves EGL without a driver.
    setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/no/such/driver.json", true);
    setenv("SDL_AUDIODRIVER", "none", true);
    const ExportingEngine engine;
    EXPECT_THAT(
        Sniff(false, inDirect3D11),
        EndsWith("<Direct2DPresent>true</Direct2DPresent>\r\n<GPUDeviceEnabled>false</GPUDeviceEnabled>\r\n"
                 "<OGLEnabled>false</OGLEnabled>\r\n<Direct2DEnabled>true</Direct2DEnabled>\r\n</configuration>\r\n"));
    EXPECT_EQ(Evaluate(Sniff(false, true), "GPUDevice"), "not available");

    const Path film = MakeNumberedClip("30", 24, false);
    const OpenedClip clip(film);
    TestPlayer player(inDirect3D11 ? Device::kDirect3D11 : Device::kOpenGL);
    player.Bind(clip);
    player.Seek({7, 30});
    EXPECT_TRUE(player.ShowsFrame(7));

    const TemporaryFolder folder;
    WriteFile(folder / "film.json", MakeDocument("video", {film}, 0.5));
    const ExportSource source(folder / "film.json");
    // Playback above manages without a driver, but an export ends with an error code instead of
    // falling back.
    EXPECT_EQ(ExportSession(engine, source.MakeParams(), folder / "film.mp4").Run(), kNXExportSourceError);
}

TEST(WithoutADriver, PlayersFallBackToSoftwareAndExportsFail)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each device gets a fresh child, as the driver search made for the first would otherwise
    // serve the second.
    for (const bool direct3D : {false, true})
        EXPECT_EXIT((RunWithoutDriver(direct3D), std::_Exit(HasFailure())), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace nuvexatest
