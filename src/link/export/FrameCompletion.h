#pragma once

#include <nuvexaif/Status.h>

#include <functional>

namespace NuvexaIF {

class VideoFrame;

// Receives a frame, which lasts only for the call, with kNXSuccess; or none with kNXCancelled or a failure. Success
// without a frame means that the block has been published under the request's Guid already.
using FrameCompletion = std::function<void(VideoFrame* inFrame, NXStatusEnum inStatus)>;

} // namespace NuvexaIF
