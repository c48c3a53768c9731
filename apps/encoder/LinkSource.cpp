/*
 * Fetches rendered frames and sound from the engine over one RPC connection. Each request is a
 * pair of calls tied by a fresh identifier, one that waits for the block and one that renders it;
 * Read collects both replies, maps the block's shared memory, lends it to the caller and then
 * releases it. Sound needs OpenAudio first, since RequestAudio names the session that it stores.
 */
#include "apps/encoder/LinkSource.h"

#include "apps/encoder/JobFailure.h"
#include "libs/medialink/BinaryData.h"
#include "libs/medialink/protocol/MediaJSON.h"

#include <sys/stat.h>

namespace zorb {

using tovikcore::Guid;
using tovikmarshal::BuildCall;
using tovikmarshal::Reply;
using tovikmediatypes::TimeToRatioTime;
using vantrel::LinkMessage;

namespace {

constexpr size_t kMaxMappings = 48;

[[noreturn]] void Fail(const std::string& inReason)
{
    throw JobFailure(JobState::kSourceFailed, inReason);
}

// Blocks until the reply is there and uses up the future, so a Request can be read only once. An
// error in the reply becomes the failure's text, with its code in brackets.
Reply Await(std::future<Reply> inReply)
{
    Reply reply = inReply.get();
    if (reply.error)
        Fail(tovikcore::Concat(reply.error->text, " (", reply.error->code, ")"));
    return reply;
}

} // namespace

LinkSource::LinkSource(const vantrel::ExportOrigin& inOrigin) : mOrigin(inOrigin)
{
    try {
        mClient.emplace(inOrigin.server.address);
    } catch (const std::system_error& error) {
        Fail(error.what());
    }
}

vantrel::SourceInfo LinkSource::GetSourceInfo()
{
    auto call = BuildCall(LinkMessage("GetItemSourceInfo"), mOrigin.sourceFile, mOrigin.sourceID);
    return Await(mClient->SendRequest(std::move(call))).GetValue<vantrel::SourceInfo>();
}

// Sends the wait for the block and leaves rendered empty; the caller must fill it with a render
// call that carries the same identifier.
LinkSource::Request LinkSource::ExpectBlock()
{
    const Guid id = Guid::CreateUnique();
    return {id, mClient->SendRequest(BuildCall(LinkMessage("GetBinaryData"), id)), {}};
}

LinkSource::Request LinkSource::RequestFrame(tovikmediatypes::Ticks inTime,
                                             const vantrel::VideoRenderOptions& inOptions)
{
    Request request = ExpectBlock();
    request.rendered = mClient->SendRequest(BuildCall(LinkMessage("RenderVideo"), mOrigin.sourceFile, mOrigin.sourceID,
                                                      request.id, TimeToRatioTime(inTime), inOptions));
    return request;
}

void LinkSource::OpenAudio(const vantrel::AudioRenderOptions& inOptions, tovikmediatypes::Ticks inStart,
                           uint32_t inBlockSize)
{
    auto call = BuildCall(LinkMessage("CreateAudioRenderingSession"), mOrigin.sourceFile, mOrigin.sourceID, inOptions,
                          TimeToRatioTime(inStart), inBlockSize);
    mAudioSession = Await(mClient->SendRequest(std::move(call))).GetValue<Guid>();
}

LinkSource::Request LinkSource::RequestAudio()
{
    Request request = ExpectBlock();
    request.rendered = mClient->SendRequest(BuildCall(LinkMessage("RenderAudio"), mAudioSession, request.id));
    return request;
}

void LinkSource::Read(Request& ioRequest, const std::function<void(std::span<const uint8_t>)>& inRead)
{
    // The render reply comes first because it carries the reason when rendering fails; waiting for
    // the block first could hang on one that is never published.
    Await(std::move(ioRequest.rendered));
    // A block is published before its request is answered, so one that is not here by now will never come.
    if (ioRequest.data.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        Fail("Nothing was rendered.");

    const Reply data = Await(std::move(ioRequest.data));
    // Holding the shared pointer keeps the memory mapped during inRead, even if another thread
    // empties the cache meanwhile.
    const auto block = Map(data);
    // The length comes from the reply, since a reused mapping can be larger than the block.
    inRead({processcoordination::ScopedBinaryData(*block).Get(), data.GetValue<size_t>()});
    mClient->SendNotification(BuildCall(LinkMessage("ReleaseBinaryData"), ioRequest.id));
}

std::shared_ptr<processcoordination::BinaryReference> LinkSource::Map(const Reply& inData)
{
    const auto size = inData.GetValue<uint64_t>();
    // The inode identifies the shared memory itself, whereas its descriptor can differ from one
    // reply to the next.
    struct stat status {};
    if (::fstat(inData.descriptor.Get(), &status) != 0)
        Fail("A block came without its memory.");

    const std::lock_guard lock(mMappingsMutex);
    if (mMappings.size() > kMaxMappings)
        mMappings.clear();
    auto& mapping = mMappings[status.st_ino];
    // A new entry starts out null and is mapped here, as is one too small for the block: a 4 MB
    // mapping serves a 3 MB block but is replaced for a 6 MB one. A failed mapping leaves null
    // behind, so the next block there tries again.
    if (!mapping || mapping->GetSize() < size)
        mapping = processcoordination::MapSharedBinaryData(inData.descriptor.Get(), size);
    if (!mapping)
        Fail("A block could not be mapped.");
    return mapping;
}

} // namespace zorb
