#pragma once

#include "tests/support/Picture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace nuvexatest {

// A filter graph for "-f lavfi -i": moving pictures whose top quarter is a bar code of the frame's number. The code
// survives any codec and any scaling, and more filters may follow after a comma.
std::string NumberedPictures(int inFrameCount, const std::string& inRate = "30", int inWidth = 192, int inHeight = 96);

// The number of a picture that is all such a frame, or -1 when its code is smeared, mirrored or not at the top.
int ReadPictureNumber(const Picture& inPicture);

// Those of every frame of a file, as ffmpeg decodes them, in the order in which they are shown.
std::vector<int> ReadPictureNumbers(const std::filesystem::path& inFile);

struct NumberedDecoding {
    std::vector<int> pictureNumbers;
    std::vector<float> sound; // its first channel
};

// Those, and the sound, in one pass of ffmpeg. A file of pictures writes its sound beside itself for the while; one
// without sound gives none.
NumberedDecoding DecodeNumbered(const std::filesystem::path& inFile, bool inHasPictures, bool inHasSound = true);

} // namespace nuvexatest
