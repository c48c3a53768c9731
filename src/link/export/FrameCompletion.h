#pragma once

#include <nuvexaif/Status.h>

#include <functional>
#include <memory>

namespace NuvexaIF {

class VideoFrame;

// Receives a frame with kNXSuccess; or none with kNXCancelled or a failure. Success
// without a frame means that the block has been published under the request's Guid already.
using FrameCompletion = std::function<void(const std::shared_ptr<VideoFrame>& inFrame, NXStatusEnum inStatus)>;

} // namespace NuvexaIF
