/*
 * Makes the small media files that the clip tests open, and decodes a file's first picture with
 * ffmpeg as a reference to compare with.
 */
#pragma once

#include "tests/support/Commands.h"
#include "tests/support/NumberedMedia.h"

namespace nuvexatest {

inline constexpr int kNumberedFrameCount = 40;

inline Path MakeNumberedVideo(const std::string& inName, const std::string& inRate, const std::string& inEncoding)
{
    return MakeMedia(inName, "-f lavfi -i " + Quote(NumberedPictures(kNumberedFrameCount, inRate)) + " " + inEncoding);
}

inline Path MakeMovie()
{
    return MakeMedia("clip-movie.mp4",
                     "-f lavfi -i testsrc2=s=160x90:r=25:d=2 -f lavfi -i sine=r=44100:d=2 -ac 2 -pix_fmt yuv420p");
}

inline Path MakeSound()
{
    return MakeMedia("clip-sound.wav", "-f lavfi -i sine=r=22050:d=1.5");
}

// What ffmpeg makes of a file's first picture.
inline Picture DecodeWithFFmpeg(const Path& inFile, int inWidth, int inHeight, const std::string& inFilter = "null")
{
    // The pixels become BGRA before inFilter, so the filter works on that format. Raw output has
    // no header, so the given size must be that of the filtered picture.
    const std::string bytes = RunFFmpeg("-noautorotate -i " + Quote(inFile) + " -frames:v 1 -vf format=bgra," +
                                        inFilter + " -pix_fmt bgra -f rawvideo -");
    return {inWidth, inHeight, {bytes.begin(), bytes.end()}};
}

} // namespace nuvexatest
