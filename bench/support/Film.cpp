/*
 * Fills the folder that a Film is with two clips, a still and the document that joins them. Both
 * clips are cut from the same run of 600 numbered pictures, so a picture bears its place in the
 * film, not in its clip. The document finds its media by file name, so the names here, in the
 * document and in the getters must agree.
 */
#include "bench/support/Film.h"

#include "libs/core/Text.h"
#include "tests/support/Commands.h"
#include "tests/support/NumberedMedia.h"

namespace nuvexatest {
namespace {

using tovikcore::Concat;

constexpr const char* kDocument = R"({"bounds": {"width": 1920, "height": 1080},
    "layertree_map": {
        "00000000-0000-4000-8000-000000000001": {
            "bounds": {"width": "$width", "height": "$height"}, "position": {"x": "$centerX", "y": "$centerY"},
            "contents": {"type": "video", "asset": "CLIP"}},
        "00000000-0000-4000-8000-000000000002": {
            "bounds": {"width": 480, "height": 270}, "position": {"x": 1600, "y": 850},
            "contents": {"type": "photo", "asset": "still.png"}}},
    "section": {"segments": [
        {"beginTime": 0, "duration": 11, "layerTree": "00000000-0000-4000-8000-000000000001",
         "parameters": {"CLIP": "first.mp4"}},
        {"beginTime": 10, "duration": 9, "layerTree": "00000000-0000-4000-8000-000000000001",
         "parameters": {"CLIP": "second.mp4"}, "transition": {"type": "fade", "subtype": "in", "duration": 1}},
        {"beginTime": 0, "duration": 20, "layerTree": "00000000-0000-4000-8000-000000000002"}]}})";

// From this frame to the end of the film.
Path MakeClip(int inFirstFrame)
{
    // The pictures are numbered before the cut: from 300, the second clip begins with number 300,
    // due at 300 / 30 = 10 s. Setpts then moves its first timestamp back to zero.
    const std::string pictures = Concat(NumberedPictures(Film::kFrameCount, Concat(Film::kFramesPerSecond), 1920, 1080),
                                        ",trim=start_frame=", inFirstFrame, ",setpts=PTS-STARTPTS,noise=alls=8:allf=t");
    // The division is between integers, so only a first frame that is a multiple of 30 gives sound
    // as long as the pictures.
    return MakeMedia("film.mp4", Concat("-f lavfi -i ", Quote(pictures), " -f lavfi -i sine=r=48000:d=",
                                        (Film::kFrameCount - inFirstFrame) / Film::kFramesPerSecond,
                                        " -ac 2 -preset veryfast -b:v 16M -g 30 -colorspace bt709"));
}

} // namespace

Film::Film()
{
    // MakeClip asks for film.mp4 both times, so each result is copied to a name of its own.
    copy(MakeClip(0), GetFirstClip());
    copy(MakeClip(kFrameCount / 2), GetSecondClip());
    copy(MakeMedia("still.png", "-f lavfi -i mandelbrot=s=480x270 -frames:v 1"), *this / "still.png");
    WriteFile(GetDocument(), kDocument);
}

} // namespace nuvexatest
