#pragma once

#include "tests/support/Folders.h"

namespace nuvexatest {

// A folder with the benchmarks' document: 20 s of 1080p30, two H.264 clips with sound, a fade of a second between them,
// and a 480x270 still on top. The clips have a camera's grain and bit rate, and every picture of the film bears its
// number as ReadPictureNumber reads it.
class Film : public TemporaryFolder {
public:
    static constexpr int kFrameCount = 600;
    static constexpr int kFramesPerSecond = 30;

    Film();

    Path GetDocument() const { return *this / "film.json"; }
    // As long as the film, which shows its first 11 s.
    Path GetFirstClip() const { return *this / "first.mp4"; }
    // The film's last 10 s.
    Path GetSecondClip() const { return *this / "second.mp4"; }
};

} // namespace nuvexatest
