#pragma once

#include "apps/encoder/Formats.h"

namespace zorb {

// The container that a job writes. It grows in a temporary file, which replaces the output only in Commit and is
// removed otherwise. Every failure to write is a JobFailure.
class OutputFile {
public:
    // An encoder and the stream that its packets go to.
    struct Stream {
        vantrel::ffmpeg::CodecContext codec;
        AVStream* stream;
    };

    OutputFile(const vantrel::EncodeJob& inJob, const Format& inFormat);
    ~OutputFile();

    // Opens the encoder. All streams are added before Begin.
    Stream AddStream(vantrel::ffmpeg::CodecContext inCodec, const Options& inOptions);
    void Begin();

    // Encodes a frame, or for null whatever the encoder still holds, and writes the packets that come out.
    void Encode(const Stream& inStream, const AVFrame* inFrame);

    // Completes the temporary file, and then puts it in the output's place.
    void Finish();
    void Commit();

private:
    const std::string mOutputPath;
    const std::string mTemporaryPath;
    const Options mOptions;
    tovikcore::CHandle<AVFormatContext, avformat_free_context> mContainer;
    vantrel::ffmpeg::Packet mPacket;
};

} // namespace zorb
