#pragma once

#include "playback/render/RenderSpanRequest.h"

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace NuvexaIF {

class SequenceRenderSession;

// Playback shows what is there, but an export must have every clip. This holds each span back until its clips have
// loaded, and keeps the spans in order so that decoders run forward. It lives on the render thread and never blocks it.
class ExportSpanQueue : public std::enable_shared_from_this<ExportSpanQueue> {
public:
    using IsWanted = std::function<bool()>;

    explicit ExportSpanQueue(std::shared_ptr<SequenceRenderSession> inSession) : mSession(std::move(inSession)) {}

    SequenceRenderSession& GetSession() const { return *mSession; }

    // The request's completion runs later, on the render thread. A span that is no longer wanted when its turn comes is
    // cancelled, and one whose clips do not load in time fails.
    void Submit(RenderSpanRequest inRequest, IsWanted inIsWanted);

private:
    using Clock = std::chrono::steady_clock;

    struct Span {
        RenderSpanRequest request;
        IsWanted isWanted;
        std::optional<Clock::time_point> deadline;
    };

    void Advance();
    // False when it has to be tried again.
    bool TryStart(Span& ioSpan) const;

    const std::shared_ptr<SequenceRenderSession> mSession;
    std::deque<Span> mWaiting;
};

} // namespace NuvexaIF
