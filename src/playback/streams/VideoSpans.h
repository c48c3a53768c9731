#pragma once

#include "playback/render/RenderSpanRequest.h"

#include <memory>

// What prefetching and single-frame rendering share: how a frame is asked for, and how its results add up to a packet.
namespace NuvexaIF {

class NXSequencePlayerPacket;
class SequenceRenderSession;

// For every track. The caller adds an identifier and a completion.
RenderSpanRequest MakeFrameRequest(const SequenceRenderSession& inSession, int64_t inFrameNumber);

std::shared_ptr<NXSequencePlayerPacket> MakePacket(const SequenceRenderSession& inSession);

// Answers whether the result completed the packet.
bool AddResult(NXSequencePlayerPacket& ioPacket, const SequenceRenderSession& inSession,
               const RenderSpanRequest& inResult, NXRenderStatus inStatus);

} // namespace NuvexaIF
