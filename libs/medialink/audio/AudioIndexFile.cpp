/*
 * Keeps seek points on disk between runs, as a digest in text followed by the raw bytes of the
 * points. The digest covers those bytes and an identity drawn from the format, the FFmpeg version
 * and the media file, so one comparison on loading finds both damage and a changed file. An index
 * that does not match counts as absent, and a failed save is only traced.
 */
#include "libs/medialink/audio/AudioIndexFile.h"

#include "libs/core/Guid.h"
#include "libs/core/Trace.h"

#include <cstring>
#include <fstream>

namespace vantrel {
namespace {

// Raise it whenever the points, or the rules that place them, change.
constexpr int kFormatVersion = 1;
constexpr const char* kExtension = ".audioindex";

} // namespace

// The media must have audio. The spaces keep neighbouring numbers apart, so that 12 and 3 do not
// read like 1 and 23.
AudioIndexFile::AudioIndexFile(const MediaFile& inMedia, const std::filesystem::path& inFolder)
    : mIdentity(tovikcore::Concat(kFormatVersion, ' ', av_version_info(), ' ', inMedia.file.GetSize(), ' ',
                                  inMedia.file.GetModificationTime(), ' ', inMedia.audio->streamIndex, ' ',
                                  inMedia.audio->firstTime, ' '))
{
    if (inFolder.empty())
        return;
    std::error_code ignored;
    const auto mediaPath = std::filesystem::absolute(inMedia.file.GetPath().UTF8Path(), ignored);
    // Named after the path alone, so a file changed in place has its old index replaced, not
    // joined by a second one.
    mPath = inFolder / (tovikcore::Guid::CreateFromContent(mediaPath.native()).AsUTF8String() + kExtension);
}

std::optional<std::vector<SeekPoint>> AudioIndexFile::Load() const
{
    constexpr size_t kDigestLength = tovikcore::Guid::kTextLength;
    const std::optional<std::string> contents = tovikcore::File(mPath.native()).ReadContents();
    if (!contents || contents->size() < kDigestLength)
        return std::nullopt;
    const std::string_view bytes = std::string_view(*contents).substr(kDigestLength);
    if (bytes.size() % sizeof(SeekPoint) != 0 || !contents->starts_with(MakeDigest(bytes)))
        return std::nullopt;

    std::vector<SeekPoint> points(bytes.size() / sizeof(SeekPoint));
    // Copied into a vector of points, because the string's bytes need not be aligned for them.
    std::ranges::copy(bytes, reinterpret_cast<char*>(points.data()));
    return points;
}

void AudioIndexFile::Save(const std::vector<SeekPoint>& inPoints) const
{
    if (mPath.empty())
        return;
    const std::string_view bytes(reinterpret_cast<const char*>(inPoints.data()), inPoints.size() * sizeof(SeekPoint));
    // The unique name keeps simultaneous saves apart, and sharing the folder lets the rename
    // replace the index in one step.
    const auto draft = mPath.parent_path() / tovikcore::Guid::CreateUnique().AsUTF8String();

    std::error_code error;
    std::filesystem::create_directories(mPath.parent_path(), error);
    std::ofstream stream(draft, std::ios::binary);
    stream << MakeDigest(bytes) << bytes;
    // Closing flushes the stream, so a late write error shows before the rename.
    stream.close();
    if (stream)
        std::filesystem::rename(draft, mPath, error);
    // A folder that could not be made shows here too, as a stream that never opened.
    if (!stream || error) {
        TOVIK_TRACE("MediaLink", 5, "AudioIndexFile::Save cannot write ", mPath.native());
        std::filesystem::remove(draft, error);
    }
}

std::string AudioIndexFile::MakeDigest(std::string_view inPoints) const
{
    return tovikcore::Guid::CreateFromContent(mIdentity + std::string(inPoints)).AsUTF8String();
}

} // namespace vantrel
