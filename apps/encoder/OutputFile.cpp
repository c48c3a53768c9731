/*
 * Encodes frames and muxes the packets into a temporary file that is renamed over the output at
 * the end. The calls have a fixed order: AddStream for each stream, Begin, Encode with frames and
 * then once with null for each stream, Finish, Commit. Failed writes pass through CheckWrite,
 * which tells a full disk from other causes. The destructor closes and unlinks the temporary file,
 * so a job that stops early leaves the output as it was.
 */
#include "apps/encoder/OutputFile.h"

#include "apps/encoder/JobFailure.h"
#include "libs/core/FileDescriptor.h"
#include "libs/core/ScopeExit.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace zorb {

using namespace vantrel::ffmpeg;

namespace {

void CheckWrite(int inResult)
{
    if (inResult >= 0)
        return;
    // A used-up quota and a file size limit count as a full disk too. The limit arrives as EFBIG
    // because main ignores SIGXFSZ.
    const bool isFull = inResult == AVERROR(ENOSPC) || inResult == AVERROR(EDQUOT) || inResult == AVERROR(EFBIG);
    char reason[AV_ERROR_MAX_STRING_SIZE];
    throw JobFailure(isFull ? JobState::kDiskFull : JobState::kCannotWrite,
                     av_make_error_string(reason, sizeof reason, inResult));
}

// A renamed file whose contents are still only in memory can come back from a crash empty, in place of the export that
// it replaced; and some file systems report a failed write only here.
void SyncToDisk(const std::string& inPath)
{
    const tovikcore::FileDescriptor file(::open(inPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file || ::fsync(file.Get()) != 0)
        CheckWrite(AVERROR(errno));
}

// Calls one of FFmpeg's functions that take a dictionary of options.
int CallWithOptions(const Options& inOptions, const auto& inCall)
{
    AVDictionary* options = nullptr;
    // FFmpeg hands back a dictionary of the entries it did not use, so it has to be freed after
    // the call as well as when Check throws.
    const tovikcore::ScopeExit release([&] { av_dict_free(&options); });
    for (const auto& [key, value] : inOptions)
        Check(av_dict_set(&options, key.c_str(), value.c_str(), 0), "An option cannot be set");
    return inCall(&options);
}

} // namespace

OutputFile::OutputFile(const vantrel::EncodeJob& inJob, const Format& inFormat)
    : mOutputPath(inJob.outputFile.UTF8Path()), mTemporaryPath(inJob.temporaryFile.UTF8Path()),
      mOptions(inFormat.containerOptions), mPacket(Allocated(av_packet_alloc()))
{
    // Better known now than after an hour's work; and renaming would replace a device or a pipe.
    std::error_code error;
    // The status follows symbolic links, so a link to a plain file passes. A path that cannot be
    // examined has neither accepted type and is refused.
    const auto existing = std::filesystem::status(mOutputPath, error);
    if (mOutputPath.empty() || (existing.type() != std::filesystem::file_type::not_found && !is_regular_file(existing)))
        throw JobFailure(JobState::kCannotWrite, "The output is not a plain file.");

    // The prefix keeps FFmpeg from reading a protocol into the path.
    const std::string url = "file:" + mTemporaryPath;
    AVFormatContext* container = nullptr;
    Check(avformat_alloc_output_context2(&container, nullptr, inFormat.container, url.c_str()), "No such container");
    mContainer.reset(container);
    CheckWrite(avio_open(&mContainer->pb, url.c_str(), AVIO_FLAG_WRITE));
}

OutputFile::~OutputFile()
{
    // Freeing the container does not close its file, so that happens here. After Finish the
    // pointer is already null and the close does nothing; after Commit the temporary name is gone
    // and the unlink finds nothing.
    avio_closep(&mContainer->pb);
    ::unlink(mTemporaryPath.c_str());
}

OutputFile::Stream OutputFile::AddStream(CodecContext inCodec, const Options& inOptions)
{
    // This has to be set before the encoder is opened, since it decides whether the codec headers
    // go to the container or into the packets.
    if (mContainer->oformat->flags & AVFMT_GLOBALHEADER)
        inCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(CallWithOptions(inOptions, [&](auto ioOptions) { return avcodec_open2(inCodec.get(), nullptr, ioOptions); }),
          "The encoder cannot be opened");

    AVStream* stream = Allocated(avformat_new_stream(mContainer.get(), nullptr));
    // Copied after opening, because the encoder produces its global headers then.
    Check(avcodec_parameters_from_context(stream->codecpar, inCodec.get()), "The stream cannot be described");
    // Only a wish: writing the header may choose another time base, which is why Encode rescales
    // every packet.
    stream->time_base = inCodec->time_base;
    stream->avg_frame_rate = inCodec->framerate;
    stream->sample_aspect_ratio = inCodec->sample_aspect_ratio;
    return {std::move(inCodec), stream};
}

void OutputFile::Begin()
{
    // Initialising apart from writing the header separates streams that the container refuses from
    // a disk that fails.
    Check(CallWithOptions(mOptions, [&](auto ioOptions) { return avformat_init_output(mContainer.get(), ioOptions); }),
          "The container cannot hold these streams");
    CheckWrite(avformat_write_header(mContainer.get(), nullptr));
}

void OutputFile::Encode(const Stream& inStream, const AVFrame* inFrame)
{
    AVCodecContext* codec = inStream.codec.get();
    Check(avcodec_send_frame(codec, inFrame), "Encoding failed");
    for (;;) {
        const int result = avcodec_receive_packet(codec, mPacket.get());
        // The encoder wants another frame, or has been emptied after null. Draining it this far
        // each time lets it accept the next frame, and a frame may well yield no packet at all.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        Check(result, "Encoding failed");
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO)
            mPacket->duration = 1;
        mPacket->stream_index = inStream.stream->index;
        av_packet_rescale_ts(mPacket.get(), codec->time_base, inStream.stream->time_base);
        // The muxer takes over the packet's data and leaves it blank, ready for the next round.
        CheckWrite(av_interleaved_write_frame(mContainer.get(), mPacket.get()));
    }
}

void OutputFile::Finish()
{
    CheckWrite(av_write_trailer(mContainer.get()));
    // Closing flushes what is still buffered, so a write error can first show here; the sync has
    // to come after it.
    CheckWrite(avio_closep(&mContainer->pb));
    SyncToDisk(mTemporaryPath);
}

void OutputFile::Commit()
{
    // The rename swaps the file in one step, but only within one file system; across two it fails
    // and is reported as a failed write.
    if (::rename(mTemporaryPath.c_str(), mOutputPath.c_str()) != 0)
        CheckWrite(AVERROR(errno));
}

} // namespace zorb
