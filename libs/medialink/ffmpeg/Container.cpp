#include "libs/medialink/ffmpeg/Container.h"

#include "libs/core/ScopeExit.h"
#include "libs/core/Text.h"
#include "libs/medialink/LinkError.h"

extern "C" {
#include <libavutil/avstring.h>
}

#include <algorithm>

namespace vantrel {
namespace {

constexpr int kIOBufferSize = 64 << 10;
constexpr int kMaxFailedReadsInARow = 256;

// FFmpeg sees meanings in a path (protocols, patterns, sibling files), so it is given the extension only.
std::string NameForProbing(const tovikcore::File& inPath)
{
    const std::string extension = tovikcore::UTF16to8(inPath.GetExtension(false));
    const bool isPlain = std::ranges::all_of(extension, [](char inCharacter) {
        const int upper = av_toupper(inCharacter);
        return av_isdigit(upper) || (upper >= 'A' && upper <= 'Z');
    });
    return isPlain ? "media." + extension : "media";
}

int RefuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace

Container::Container(const LocalFile& inFile) : mFile(inFile)
{
    tovikcore::CHandle<void, av_free> buffer(ffmpeg::Allocated(av_malloc(kIOBufferSize)));
    mIO.reset(ffmpeg::Allocated(avio_alloc_context(static_cast<uint8_t*>(buffer.get()), kIOBufferSize, 0, this,
                                                   ReadBytes, nullptr, SeekBytes)));
    std::ignore = buffer.release(); // The context has taken it over.

    AVDictionary* options = nullptr;
    const tovikcore::ScopeExit freeOptions([&] { av_dict_free(&options); });
    // Playlists and references reach other files and the network through io_open, or through a protocol of their own.
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    av_dict_set(&options, "export_xmp", "1", 0);

    AVFormatContext* format = ffmpeg::Allocated(avformat_alloc_context());
    format->pb = mIO.get();
    format->io_open = RefuseToOpen;
    // On a failure the context is freed already.
    const int opened = avformat_open_input(&format, NameForProbing(inFile.GetPath()).c_str(), nullptr, &options);
    if (opened >= 0)
        mFormat.reset(format);
    ThrowIfShrunk();
    ffmpeg::Check(opened, "The file is not media that can be read");

    // These make a picture of any bytes at all, going by the extension.
    if (Is("tty") || Is("bin") || Is("idf") || Is("adf"))
        throw LinkError("The file is not media that can be read.");
    // MPEG streams need not stamp every picture.
    if (Is("mpeg") || Is("mpegts"))
        mFormat->flags |= AVFMT_FLAG_GENPTS;
}

bool Container::Is(const char* inFormatName) const
{
    return av_match_name(inFormatName, mFormat->iformat->name) != 0;
}

void Container::AnalyzeStreams()
{
    // An MXF file gives each stream the edit rate that its tracks state. Reading pictures to guess the rate at which
    // they come would cost more than all else that opening takes.
    if (Is("mxf"))
        mFormat->fps_probe_size = 0;
    const int analyzed = avformat_find_stream_info(mFormat.get(), nullptr);
    ThrowIfShrunk();
    ffmpeg::Check(analyzed, "The file's streams cannot be read");
}

ffmpeg::Packet Container::Read()
{
    ffmpeg::Packet packet(ffmpeg::Allocated(av_packet_alloc()));
    for (int failures = 0; failures < kMaxFailedReadsInARow; ++failures) {
        const int result = av_read_frame(mFormat.get(), packet.get());
        // The demuxer may make a packet of what it read before the bytes ran out.
        ThrowIfShrunk();
        // A demuxer that gives the same packet of nothing again has not moved on, as one that failed to read.
        const bool isRepeat = result >= 0 && RepeatsEmptyPacket(*packet);
        if (result >= 0 && !isRepeat)
            return packet;
        av_packet_unref(packet.get());
        if (isRepeat)
            continue;
        ffmpeg::Check(std::exchange(mDiskError, 0), "The file cannot be read");
        if (result == AVERROR_EOF)
            break;
    }
    return nullptr;
}

bool Container::RepeatsEmptyPacket(const AVPacket& inPacket)
{
    const bool isEmpty = inPacket.size == 0 && inPacket.side_data_elems == 0;
    const std::optional<EmptyPacket> last = std::exchange(
        mLastEmpty, isEmpty
                        ? std::optional(EmptyPacket{inPacket.stream_index, inPacket.pos, inPacket.pts, inPacket.dts})
                        : std::nullopt);
    return isEmpty && last == mLastEmpty;
}

void Container::ThrowIfShrunk() const
{
    if (mHasShrunk)
        throw DataMissingError("The file has become shorter since it was opened.");
}

bool Container::Seek(int inStream, int64_t inTimestamp)
{
    return av_seek_frame(mFormat.get(), inStream, inTimestamp, AVSEEK_FLAG_BACKWARD) >= 0;
}

int Container::ReadBytes(void* inSelf, uint8_t* outBytes, int inCount)
{
    auto& self = *static_cast<Container*>(inSelf);
    if (self.mOffset >= self.mFile.GetSize())
        return AVERROR_EOF;
    const auto count =
        static_cast<int>(self.mFile.Read(self.mOffset, std::as_writable_bytes(std::span(outBytes, inCount))));
    if (count < 0)
        return self.mDiskError = count;
    if (count == 0) {
        self.mHasShrunk = true;
        return AVERROR(EIO);
    }
    self.mOffset += count;
    return count;
}

int64_t Container::SeekBytes(void* inSelf, int64_t inOffset, int inWhence)
{
    auto& self = *static_cast<Container*>(inSelf);
    if (inWhence & AVSEEK_SIZE)
        return self.mFile.GetSize();
    // With the size at hand, FFmpeg turns every other seek into an absolute one.
    if ((inWhence & ~AVSEEK_FORCE) != SEEK_SET || inOffset < 0)
        return AVERROR(EINVAL);
    return self.mOffset = inOffset;
}

void Container::FreeIO(AVIOContext* inContext)
{
    av_freep(&inContext->buffer);
    avio_context_free(&inContext);
}

} // namespace vantrel
