#pragma once

#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/medialink/ffmpeg/LocalFile.h"

#include <optional>

namespace vantrel {

// One reading position in a media file: a demuxer that can reach that file and nothing else.
class Container {
public:
    // Reads the header. The file must outlive the container. Raises LinkError.
    explicit Container(const LocalFile& inFile);
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    AVFormatContext* operator->() const { return mFormat.get(); }
    AVFormatContext& operator*() const { return *mFormat; }
    std::span<AVStream*> GetStreams() const { return {mFormat->streams, mFormat->nb_streams}; }
    // By one of the demuxer's names, as "mov" or "avi".
    bool Is(const char* inFormatName) const;
    // Where the file ends for its readers. Bytes beyond it are never read.
    int64_t GetFileSize() const { return mFile.GetSize(); }

    // Completes the streams' descriptions, which may decode a little.
    void AnalyzeStreams();

    // The next packet of any stream that is not discarded, or null at the end. Damaged stretches are passed over, and
    // so is a packet of nothing that the demuxer gives again: one that gives only that has ended. A failure of the
    // disk raises LinkError, and a file that has become shorter since it was opened DataMissingError.
    ffmpeg::Packet Read();

    // Moves to about the keyframe before a timestamp. Formats without an index may miss it on either side.
    bool Seek(int inStream, int64_t inTimestamp);

private:
    // Of a packet that holds nothing.
    struct EmptyPacket {
        int stream = 0;
        int64_t position = 0;
        int64_t pts = 0;
        int64_t dts = 0;
        bool operator==(const EmptyPacket&) const = default;
    };

    // Whether the packet holds nothing and is the same as the one that the demuxer gave before it.
    bool RepeatsEmptyPacket(const AVPacket& inPacket);
    void ThrowIfShrunk() const;

    static int ReadBytes(void* inSelf, uint8_t* outBytes, int inCount);
    static int64_t SeekBytes(void* inSelf, int64_t inOffset, int inWhence);
    static void FreeIO(AVIOContext* inContext);

    const LocalFile& mFile;
    int64_t mOffset = 0;
    int mDiskError = 0;
    bool mHasShrunk = false;
    std::optional<EmptyPacket> mLastEmpty; // the packet that the demuxer gave last, where it held nothing
    tovikcore::CHandle<AVIOContext, FreeIO> mIO;
    tovikcore::CHandle<AVFormatContext, avformat_close_input> mFormat;
};

} // namespace vantrel
