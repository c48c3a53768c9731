/*
 * Asks the encoder for its formats and, one format at a time, for their presets, and copies the
 * answers into plain strings and vectors. Both requests are answered through callbacks, and each
 * is waited for on an inbox, so the callers see an ordinary blocking call.
 */
#include "ExportFormat.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace nuvexahost {
namespace {

std::string Narrow(const char16_t* inText)
{
    return std::filesystem::path(inText).string();
}

// Blocks until the callback has answered. A null payload gives an empty list, and the status is
// not looked at.
std::vector<ExportPreset> LoadPresets(const _NXGUID& inFormat)
{
    struct Request {
        std::vector<ExportPreset> presets;
        Inbox inbox;
    } request;

    // The names last only for the callback.
    const auto receive = [](_NXResult* inResult, NXStatusEnum inStatus) {
        auto& answered = *static_cast<Request*>(inResult->refcon);
        if (const auto* list = static_cast<const NXExportPresetList*>(inResult->payload)) {
            for (const NXExportPreset& preset : std::span(&list->presets[0], list->count))
                answered.presets.push_back({Narrow(preset.name), preset.identifier});
        }
        // Must come last: once Take returns, the request on the waiting function's stack may be
        // gone.
        answered.inbox.Put({{.status = inStatus}});
    };
    NXGetZorbPresets(&inFormat, receive, &request);
    request.inbox.Take();
    std::ranges::sort(request.presets, {}, &ExportPreset::name);
    return std::move(request.presets);
}

} // namespace

std::vector<ExportFormat> LoadExportFormats(Engine& ioEngine)
{
    // A failure goes to the engine's callback, so the list is sent there too.
    NXGetZorbFormatNames(Inbox::Receive, &ioEngine.GetInbox());
    // The first notice that is no log line or codec question is taken for the answer, so no other
    // may be pending.
    const Notice answer = ioEngine.TakeNotice();
    if (answer.result.status != kNXEncoderFormats)
        throw std::runtime_error("The encoder, zorb-encoder, could not be started.");

    // Unlike other payloads, this one outlasts its callback.
    const auto& list = *static_cast<const NXExportFormatList*>(answer.result.payload);
    std::vector<ExportFormat> formats;
    for (const NXExportFormat& format : std::span(&list.formats[0], list.count))
        formats.push_back(
            {Narrow(format.name), Narrow(format.extension), format.identifier, LoadPresets(format.identifier)});
    return formats;
}

} // namespace nuvexahost
