/*
 * Checks what a host is told about export formats, their presets and the supported file
 * extensions. Requests go through the NX functions, and listeners collect results and log lines as
 * notices, which the tests take in order; a notice left untaken is seen by a later check. The
 * format table and the extension list are also built directly from made-up entries. To provoke
 * failures, shell scripts in a temporary folder take the encoder's place.
 */
#include "engine/ExportFormats.h"
#include "engine/NuvexaIF.h"
#include "engine/SupportedFormats.h"
#include "libs/core/Text.h"
#include "tests/support/Exporting.h"

#include <gmock/gmock.h>

#include <set>
#include <span>

namespace nuvexatest {
namespace {

using testing::ElementsAre;

TEST(ExportFormats, TheListArrivesOnceAndEachFormatHasItsPresets)
{
    ScopedEngine engine;
    std::set<std::u16string> names;
    Listener formats, presets([&](_NXResult&inResult) {
        if (const auto* list = static_cast<const NXExportPresetList*>(inResult.payload)) {
            for (const NXExportPreset& preset : std::span(&list->presets[0], list->count))
                names.insert(preset.name);
        }
    });
    NXGetZorbFormatNames(Listener::Callback, &formats);
    const Notice notice = formats.Take();
    ASSERT_EQ(notice.status, kNXEncoderFormats);
    EXPECT_EQ(notice.payloadSize, 48);
    std::vector<std::string> lines;
    // TakeAll runs right after the result was taken, so the lines about the start have to arrive
    // before the result.
    for (const Notice& line : engine.GetNotices().TakeAll())
        lines.push_back(line.bytes);
    EXPECT_THAT(lines,
                ElementsAre("Creating ZorbServer", "Creating Headless ZorbServer", "Creating ZorbServer - Succeeded"));

    const auto& list = *static_cast<const NXExportFormatList*>(notice.payload);
    const std::span entries(&list.formats[0], list.count);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].name == std::u16string(u"H.264") && entries[0].extension == std::u16string(u"mp4"));
    EXPECT_TRUE(entries[1].name == std::u16string(u"Lossless") && entries[1].extension == std::u16string(u"mkv"));

    // This listener already has its list, so the second request must add nothing to it, as
    // formats.TakeAll shows below. The empty notices at the end show that no encoder was created
    // anew for the later requests.
    NXGetZorbFormatNames(Listener::Callback, &formats);
    NXGetZorbPresets(&entries[0].identifier, Listener::Callback, &presets);
    EXPECT_EQ(presets.Await(kNXEncoderPresets).payloadSize, 8 + 3 * 24);
    EXPECT_TRUE((names == std::set<std::u16string>{u"Draft", u"High", u"Standard"}));
    const _NXGUID unknown{};
    NXGetZorbPresets(&unknown, Listener::Callback, &presets);
    EXPECT_EQ(presets.Take().status, kNXFailure);
    EXPECT_TRUE(formats.TakeAll().empty());
    EXPECT_TRUE(engine.GetNotices().TakeAll().empty());
}

TEST(ExportFormats, TheIdentifierIsMadeOfTheCodes)
{
    // The second code becomes the first group of the identifier, and the halves of the first code,
    // 0001 and 0002, become the next two groups.
    const vantrel::EncoderType type{0x00010002, 0x41424344};
    // Given as b, a, the entries come out as a, b, so formats[0] is the one that has the codes
    // above.
    const NuvexaIF::ExportFormats formats({{u"b", {7, 8}, u"y", {}}, {u"a", type, u"x", {}}});
    _NXGUID identifier = static_cast<const NXExportFormatList*>(formats.GetList())->formats[0].identifier;
    LoadLibrary();
    char text[37] = {};
    NXGetIDString(&identifier, text);
    EXPECT_STRCASEEQ(text, "41424344-0001-0002-fbfb-fbfbfbfbfbfb");

    // The last two groups do not count in a search: zeros there still find the type, while swapped
    // halves of the first code find nothing, even with the usual ending.
    NXMakeID(&identifier, "41424344-0001-0002-0000-000000000000");
    EXPECT_EQ(formats.Find(identifier), type);
    NXMakeID(&identifier, "41424344-0002-0001-fbfb-fbfbfbfbfbfb");
    EXPECT_FALSE(formats.Find(identifier));

    EXPECT_EQ(formats.GetName(0), std::u16string(u"a"));
    EXPECT_EQ(formats.GetName(1), std::u16string(u"b"));
    EXPECT_EQ(formats.GetName(2), nullptr);
    EXPECT_EQ(NuvexaIF::NuvexaIF::GetFormatNameByIndex(0), nullptr) << "no engine runs in the test program";
}

TEST(ExportFormats, AnEncoderThatFailsIsReportedAndTheNextCallTriesAgain)
{
    const TemporaryFolder folder;
    const std::u16string folderText = folder.GetPath().u16string();
    // With a space, the look of an option and letters beyond ASCII, the path still has to reach
    // the encoder as one argument, in UTF-8.
    const std::u16string cacheFolder = u"/media cache/--headless \u00e9t\u00e9";
    NXHostInfo host = MakeHostInfo();
    host.linkManagerFolder = folderText.c_str();
    host.mediaAcceleratorPath = cacheFolder.c_str();
    // The host structure points into folderText and cacheFolder, which are declared earlier and so
    // outlive the engine.
    ScopedEngine engine(host);

    // The first writes down its command line. The others wait for the question, and answer it with a length of 0x31
    // and a version of 6, or with a length of 0x3d, the right version and formats that cannot be read.
    const std::string writeArguments = "printf '[%s]\\n' \"$@\" >'" + (folder / "arguments").string() + "'; exit 1";
    // Descriptor 3 is the connection. The four bytes ahead of the JSON are its length, lowest byte
    // first: octal 061 is 49 and 075 is 61. The closing cat keeps the script alive until the other
    // end closes.
    const std::tuple<std::string, const char*, NXStatusEnum> programs[] = {
        {writeArguments, "Creating ZorbServer - Server OFFLINE!", kNXEncoderOffline},
        {R"(head -c 1 <&3; printf '\061\0\0\0{"id":1,"result":{"value":{"protocolVersion":6}}}' >&3; exec cat <&3)",
         "Creating ZorbServer - Failed Bad Version Number", kNXEncoderVersionMismatch},
        {R"(head -c 1 <&3; printf '\075\0\0\0{"id":1,"result":{"value":{"protocolVersion":7,"formats":7}}}' >&3;)"
         R"( exec cat <&3)",
         "Creating ZorbServer - Succeeded", kNXFailure},
    };
    for (const auto& [script, line, status] : programs) {
        // Removing the old script first gives the next one a file of its own, so a shell that
        // still runs the old one does not read changed text.
        std::filesystem::remove(folder / "zorb-encoder");
        WriteFile(folder / "zorb-encoder", std::string("#!/bin/sh\n") + script + '\n');
        std::filesystem::permissions(folder / "zorb-encoder", std::filesystem::perms::owner_all);
        NXGetZorbFormatNames(Listener::Callback, &engine.GetNotices());
        EXPECT_EQ(engine.GetNotices()
                      .TakeFirst([](const Notice& inLine) { return inLine.bytes.find(" - ") != std::string::npos; })
                      .bytes,
                  line);
        const Notice notice = engine.GetNotices().Take();
        EXPECT_EQ(notice.status, status);
        EXPECT_EQ(notice.payload, nullptr);
    }
    EXPECT_EQ(ReadFile(folder / "arguments"),
              "[--headless]\n[--media-cache-folder=" + tovikcore::UTF16to8(cacheFolder) + "]\n");

    // The encoder itself refuses what it does not know, so its answer shows that it took both.
    std::filesystem::remove(folder / "zorb-encoder");
    // This is still the engine that has just failed three times, so it must not hold on to an
    // earlier failure.
    NXGetZorbFormatNames(Listener::Callback, &engine.GetNotices());
    engine.GetNotices().Await(kNXEncoderFormats);
}

TEST(SupportedFormats, EachExtensionIsListedOnceAndWhole)
{
    EXPECT_EQ(NuvexaIF::BuildSupportedFormatList({}), "CSV;");
    // mp4 is given twice and listed once, ts is kept although m2ts ends in the same letters, and a
    // bare * adds nothing.
    EXPECT_EQ(NuvexaIF::BuildSupportedFormatList({{u"*.m2ts;*.mp4", u""}, {u"*.mp4;*.ts", u""}, {u"*", u""}}),
              "m2ts;mp4;ts;CSV;");

    ScopedEngine engine;
    NXGetSupportedFormats();
    const std::string text = engine.GetNotices().Await(kNXSupportedFormats).bytes;
    EXPECT_THAT(text, testing::AllOf(testing::HasSubstr("mp4;"), testing::EndsWith(";CSV;")));
}

} // namespace
} // namespace nuvexatest
