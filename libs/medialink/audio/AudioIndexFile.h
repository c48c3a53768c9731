#pragma once

#include "libs/medialink/audio/SeekPoint.h"
#include "libs/medialink/file/MediaFile.h"

#include <filesystem>
#include <vector>

namespace vantrel {

// Where a media file's seek points are kept between runs: one file in the media cache folder, named after its path.
class AudioIndexFile {
public:
    // An empty folder keeps nothing.
    AudioIndexFile(const MediaFile& inMedia, const std::filesystem::path& inFolder);

    // Nothing when the file is missing, damaged, or was made from other media or by another decoder.
    std::optional<std::vector<SeekPoint>> Load() const;
    // Replaces the file in one step. A failure only costs the next run a scan, so it is not reported.
    void Save(const std::vector<SeekPoint>& inPoints) const;

private:
    // The file starts with a digest of the media's identity and of the points, which follow.
    std::string MakeDigest(std::string_view inPoints) const;

    std::filesystem::path mPath;
    std::string mIdentity;
};

} // namespace vantrel
