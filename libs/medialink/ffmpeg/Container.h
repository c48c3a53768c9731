#pragma once

#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/medialink/ffmpeg/LocalFile.h"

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

    // The next packet of any stream that is not discarded, or null at the end. Damaged stretches are passed over;
    // a failure of the disk raises LinkError, and a file that has become shorter since it was opened
    // DataMissingError.
    ffmpeg::Packet Read();

    // Moves to about the keyframe before a timestamp. Formats without an index may miss it on either side.
    bool Seek(int inStream, int64_t inTimestamp);

private:
    void ThrowIfShrunk() const;

    static int ReadBytes(void* inSelf, uint8_t* outBytes, int inCount);
    static int64_t SeekBytes(void* inSelf, int64_t inOffset, int inWhence);
    static void FreeIO(AVIOContext* inContext);

    const LocalFile& mFile;
    int64_t mOffset = 0;
    int mDiskError = 0;
    bool mHasShrunk = false;
    tovikcore::CHandle<AVIOContext, FreeIO> mIO;
    tovikcore::CHandle<AVFormatContext, avformat_close_input> mFormat;
};

} // namespace vantrel
