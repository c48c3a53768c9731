#pragma once

#include "tests/support/Commands.h"
#include "tests/support/Picture.h"

namespace nuvexatest {

inline constexpr int kNumberedFrameCount = 40;

// 64 x 48 pictures whose upper half is a grey that tells the frame's number, and whose lower half is black.
inline Path MakeNumberedVideo(const std::string& inName, const std::string& inRate, const std::string& inEncoding)
{
    return MakeMedia(inName, "-f lavfi -i \"color=s=64x48:r=" + inRate +
                                 ",format=yuv420p,geq=lum='if(lt(Y,24),21+5*N,16)':cb=128:cr=128\" -frames:v " +
                                 std::to_string(kNumberedFrameCount) + " " + inEncoding);
}

// -1 for a picture that is upside down.
inline int ReadFrameNumber(const Picture& inPicture)
{
    return ((inPicture.At(32, 8).green * 219 + 127) / 255 + 2) / 5 - 1;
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
    const std::string bytes = RunFFmpeg("-noautorotate -i " + Quote(inFile) + " -frames:v 1 -vf format=bgra," +
                                        inFilter + " -pix_fmt bgra -f rawvideo -");
    return {inWidth, inHeight, {bytes.begin(), bytes.end()}};
}

} // namespace nuvexatest
