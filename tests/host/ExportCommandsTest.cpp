/*
 * Runs the host's formats, export and frame commands on a folder of sample sequence documents and
 * media. It checks the list of formats, then exports a document and inspects the film and a single
 * frame, and finally goes through exports that must be refused. Every test makes its own sample
 * folder, so files can be added or removed there without touching another test.
 */
#include "tests/host/RunHost.h"
#include "tests/support/Exporting.h"
#include "tests/support/SampleDocuments.h"

#include <gmock/gmock.h>

namespace nuvexatest {
namespace {

TEST(Host, ListsFormats)
{
    const std::string output = RunHost("formats").output;
    // The whole output must match, so a new exporter or preset needs a change here.
    EXPECT_THAT(output, testing::MatchesRegex("opens media: aac .* mp4 .* webp\n"
                                              "opens sequence documents: json quor\n"
                                              "exports: H.264 \\(.mp4\\), presets: Draft High Standard\n"
                                              "exports: Lossless \\(.mkv\\), presets: Standard\n"));
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("CSV")));

    // Both kinds of document open.
    const SampleFolder folder;
    // The same document under the other extension, so that a failure can lie only in how the name
    // is treated.
    std::filesystem::copy_file(folder / "single-clip.json", folder / "single-clip.quor");
    for (const char* document : {"single-clip.json", "single-clip.quor"})
        EXPECT_EQ(RunHost("info " + Quote(folder / document)).exitCode, 0) << document;
}

TEST(Host, ExportsADocumentAndSavesItsFrames)
{
    const SampleFolder folder;
    const std::string document = Quote(folder / "picture-in-picture.json");
    const CommandResult result = RunHost("export " + document + " --preset Draft -o " + Quote(folder / "film.mp4"));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    // 120 pictures for the whole document, at its own size of 640 x 360.
    EXPECT_EQ(ProbeStream(folder / "film.mp4", "v", "width,height,nb_frames"), "640,360,120");
    // x264 writes its settings as text into the stream, so the quality that the preset chose can
    // be found in the file's bytes.
    EXPECT_THAT(ReadFile(folder / "film.mp4"), testing::HasSubstr("crf=28.0"));

    EXPECT_EQ(RunHost("frame " + document + " --at 1 -o " + Quote(folder / "frame.png")).output, "");
    const Picture frame = DecodePictures(folder / "frame.png").at(0);
    // Two points in one column, 180 rows apart, must show different colours, which a frame of a
    // single layer or flat colour would not.
    EXPECT_TRUE(IsNear(frame.At(120, 90), kBlue));
    EXPECT_TRUE(IsNear(frame.At(120, 270), {200, 224, 0}));
}

TEST(Host, SaysWhyAnExportFails)
{
    const SampleFolder folder;
    // Makes fade-with-music.json name a file that is gone, while a.mov stays usable as input for
    // the other cases.
    std::filesystem::remove(folder / "b.mov");
    const std::string input = Quote(folder / "a.mov"), output = Quote(folder / "film.mp4");
    // The output's extension picks the format, so Best is looked up among the presets of H.264.
    const std::pair<std::string, std::string> cases[] = {
        {input + " -o " + input, "would replace the input"},
        {input + " -o film.gif", "No format is written as film.gif"},
        {input + " -o /no/such/film.mp4", "Cannot write /no/such/film.mp4: there is no folder /no/such."},
        {input + " -o " + Quote(folder.GetPath()), " is a folder; give -o the name of a file in it."},
        {Quote(folder / "still.png") + " -o " + output,
         "still.png is a still image, and stills export only through a sequence document; see "
         "docs/sequence-documents.md."},
        {input + " --preset Best -o " + output, "H.264 has no preset named Best, only Draft, High and Standard."},
        {Quote(folder / "fade-with-music.json") + " -o " + output,
         "fade-with-music.json names " + (folder / "b.mov").string() + ", and there is no such file."},
    };
    for (const auto& [arguments, reason] : cases) {
        const CommandResult result = RunHost("export " + arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments;
        EXPECT_THAT(result.output, testing::MatchesRegex("nuvexa: [^\n]+\\.\n")) << arguments;
        EXPECT_THAT(result.output, testing::HasSubstr(reason)) << arguments;
    }
    // Shared by the cases that name a valid output, so one check shows that none of them wrote it.
    EXPECT_FALSE(std::filesystem::exists(folder / "film.mp4"));
}

} // namespace
} // namespace nuvexatest
