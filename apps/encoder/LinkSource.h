#pragma once

#include "libs/marshal/RPCClient.h"
#include "libs/medialink/AudioRenderOptions.h"
#include "libs/medialink/BinaryReference.h"
#include "libs/medialink/VideoRenderOptions.h"
#include "libs/medialink/protocol/EncoderRecords.h"

#include <span>

namespace zorb {

// The source of one job, as the engine's link server serves it. Every failure is a JobFailure of the source.
class LinkSource {
public:
    // A frame or a block of sound that has been asked for.
    struct Request {
        tovikcore::Guid id;
        std::future<tovikmarshal::Reply> data;
        std::future<tovikmarshal::Reply> rendered;
    };

    explicit LinkSource(const vantrel::ExportOrigin& inOrigin);

    vantrel::SourceInfo GetSourceInfo();

    Request RequestFrame(tovikmediatypes::Ticks inTime, const vantrel::VideoRenderOptions& inOptions);

    // Each request after OpenAudio is for the next block. inBlockSize counts the samples of all channels.
    void OpenAudio(const vantrel::AudioRenderOptions& inOptions, tovikmediatypes::Ticks inStart, uint32_t inBlockSize);
    Request RequestAudio();

    // Waits for the block, lends it to inRead where it lies in shared memory, and gives it back to the engine.
    void Read(Request& ioRequest, const std::function<void(std::span<const uint8_t>)>& inRead);

    // From any thread: fails every wait, now and later. The engine cancels what the connection had asked for.
    void Close() { mClient->Close(); }

private:
    Request ExpectBlock();
    std::shared_ptr<processcoordination::BinaryReference> Map(const tovikmarshal::Reply& inData);

    const vantrel::ExportOrigin mOrigin;
    std::optional<tovikmarshal::RPCClient> mClient;
    tovikcore::Guid mAudioSession;

    // The engine reuses its blocks, and mapping one again would fault in every page again.
    std::mutex mMappingsMutex;
    std::map<ino_t, std::shared_ptr<processcoordination::BinaryReference>> mMappings;
};

} // namespace zorb
