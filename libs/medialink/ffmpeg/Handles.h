#pragma once

#include "libs/core/CHandle.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string_view>

// Owners for FFmpeg's objects, and the few things that every user of FFmpeg needs.
namespace vantrel::ffmpeg {

using Packet = tovikcore::CHandle<AVPacket, av_packet_free>;
using Frame = tovikcore::CHandle<AVFrame, av_frame_free>;
using CodecContext = tovikcore::CHandle<AVCodecContext, avcodec_free_context>;
using CodecParameters = tovikcore::CHandle<AVCodecParameters, avcodec_parameters_free>;
using ParserContext = tovikcore::CHandle<AVCodecParserContext, av_parser_close>;
using ScaleContext = tovikcore::CHandle<SwsContext, sws_freeContext>;
using ResampleContext = tovikcore::CHandle<SwrContext, swr_free>;

// Passes on what an allocator answered; raises std::bad_alloc for null.
template <typename T>
T* Allocated(T* inObject)
{
    if (!inObject)
        throw std::bad_alloc();
    return inObject;
}

// Passes a result on, or for a negative one raises LinkError with inFailure and FFmpeg's reason.
int Check(int inResult, std::string_view inFailure);

// Sends FFmpeg's messages to the trace category "FFmpeg" in place of standard error, for the whole process.
void SilenceFFmpegLog();

} // namespace vantrel::ffmpeg
