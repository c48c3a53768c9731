/*
 * Connects the host's selectors for clips and sequences to the objects behind their handles.
 * Opening creates an object, registers it and returns its handle; later calls arrive with that
 * handle already resolved to a live object, and closing takes it out of the registry before the
 * object is shut down. Media covers both kinds, so a handler that suits only one of them casts,
 * and a failed reference cast throws, which the entry point turns into the selector's failure
 * answer.
 */
#include "api/HandleRegistry.h"
#include "api/HandlerTable.h"
#include "api/Opening.h"
#include "engine/Conversions.h"
#include "libs/core/Trace.h"
#include "model/clip/NXClip.h"
#include "model/sequence/NXSequence.h"

#include <stdexcept>

namespace NuvexaIF {
namespace {

// A clip or a sequence.
using Media = Handle<NXBaseSequence>;

// Throws for the handle of a sequence.
NXClip& AsClip(Media inMedia)
{
    return dynamic_cast<NXClip&>(*inMedia);
}

// The opening step comes in as a callable, so that clips and sequences share one path. The second
// trace line can name the handle because RegisterAndOpen has returned it by then.
template <typename Open>
const BindingHeader* OpenTraced(const char* inEntryLine, const std::shared_ptr<NXBaseSequence>& inObject, Open inOpen)
{
    TOVIK_TRACE("NuvexaIF", 6, inEntryLine);
    const BindingHeader* handle = RegisterAndOpen(inObject, inOpen);
    TOVIK_TRACE("NuvexaIF", 7, inEntryLine, ", clip: ", handle);
    return handle;
}

const BindingHeader* OpenClip(std::u16string_view inPath, Completion inDone)
{
    const tovikcore::File file(inPath);
    if (NXSequence::IsDocumentFile(file)) {
        const auto sequence = std::make_shared<NXSequence>(0, inDone.callback, inDone.refcon);
        // The lambda borrows file and sequence by reference, so it may run only while this call
        // lasts.
        return OpenTraced("kNXOpenClip:Sequence", sequence, [&] { sequence->OpenDocument(file); });
    }
    const auto clip = std::make_shared<NXClip>(inDone.callback, inDone.refcon);
    return OpenTraced("kNXOpenClip:Clip", clip, [&] { clip->Open(file, true); });
}

// Does not test for a document file first: whatever the path names is opened as a clip, with false
// where OpenClip passes true.
const BindingHeader* OpenClipNoAudioConform(std::u16string_view inPath, Completion inDone)
{
    const auto clip = std::make_shared<NXClip>(inDone.callback, inDone.refcon);
    return OpenTraced("kNXOpenClipNoAudioConform:Clip", clip, [&] { clip->Open(tovikcore::File(inPath), false); });
}

// A handle that the host has given up already fails, though a player or a session may keep its object alive.
void FreeSequence(Media inMedia)
{
    const BindingHeader* handle = inMedia->GetHandle();
    // Taking the entry out decides between two closes that both found the handle live: one gets
    // the object, the other throws. The local reference keeps the object alive through the steps
    // below.
    const auto object = NXSequenceRegistry::Get().Unregister(handle);
    if (!object)
        throw std::invalid_argument("the handle was given up already, or was never the host's");
    // The host's track handles go with their sequence, since a track lives no longer than it does.
    // They are matched by the handle value stored in each entry.
    NXTrackRegistry::Get().UnregisterIf([&](const NXHostTrack& inTrack) { return inTrack.sequenceHandle == handle; });
    // Comes before Close, so that closing does not call back a host that has given up the handle.
    object->SilenceHostCallbacks();
    object->Close();
}

// Accepts sequences as well as clips; apart from the trace line it does the same as
// kNXFreeSequence.
void CloseClip(Media inMedia)
{
    TOVIK_TRACE("NuvexaIF", 7, "kNXCloseClip, clip: ", inMedia->GetHandle());
    FreeSequence(std::move(inMedia));
}

// Anything but a live clip is ignored.
void SetClipStatusCallback(HandleIfLive<NXBaseSequence> inMedia, Completion inStatus)
{
    // A pointer cast gives null both for a sequence and for a null object, so neither throws here,
    // unlike in AsClip.
    if (auto* clip = dynamic_cast<NXClip*>(inMedia.object))
        clip->SetStatusCallback(inStatus.callback, inStatus.refcon);
}

void ProvidePreparedMedia(Media inMedia, const NXFrameDescription* inDescription, const uint8_t* inPixels)
{
    TOVIK_TRACE("NuvexaIF", 6, "NuvexaFunctionImpl::kNXProvidePreparedMedia: inNuvexaObjPtr: ", inMedia->GetHandle());
    NXClip& clip = AsClip(inMedia);
    clip.ProvidePreparedMedia(inDescription, inPixels);
    // Reached only when the clip took the media without throwing; otherwise it is not removed from
    // the pending clips.
    NXPreparedMediaRegistry::Instance().RemovePendingClip(clip);
}

void AddQueryHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXGetSourceInfo, [](Media inMedia, NXSourceInfo& outInfo) { inMedia->GetSourceInfo(outInfo); });
    ioTable.Add(kNXFitClipToRect, [](Media inMedia, NXRect& ioRect) { inMedia->FitClipToRect(ioRect); });
    // outProperties is a plain pointer, so null gets through decoding, whereas the references
    // above are refused when null.
    ioTable.Add(kNXGetClipPixelProperties, [](Media inMedia, NXPixelProperties* outProperties, int32_t inCount) {
        return inMedia->GetClipPixelProperties(outProperties, inCount);
    });
}

// A request may be answered inside the call, and the host may close the clip in its callback: hence shared_from_this.
void AddRequestHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXGetXMP, [](Media inMedia, _NXGUID* outId, Completion inDone) {
        inMedia->shared_from_this()->GetXMP(inDone.callback, inDone.refcon, outId);
    });
    ioTable.Add(kNXGetClipFrameData,
                [](Media inMedia, const _NXGetFrameOptions& inOptions, _NXGUID* outId, Completion inDone) {
                    inMedia->shared_from_this()->GetClipFrameData(_NXGetFrameOptions(inOptions), outId, inDone.callback,
                                                                  inDone.refcon);
                });
    ioTable.Add(kNXRenderVideo, [](Media inMedia, const NXRenderVideoRequest& inRequest, Completion inDone) {
        inMedia->shared_from_this()->RenderVideo(inRequest, inDone.callback, inDone.refcon);
    });
    ioTable.Add(kNXRarivuroTransitions, [](Media inMedia, _NXGUID* outId, const NXTransitionRequest& inRequest,
                                           Completion inDone) {
        // The host passes the id before the request, the method takes them the other way round.
        // For a sequence the cast throws before any request starts.
        AsClip(inMedia).SharedAs<NXClip>()->GetClipTransitions(inRequest, inDone.callback, inDone.refcon, outId);
    });
    ioTable.Add(kNXCancelVideoRender,
                [](Media inMedia, const _NXGUID& inId) { inMedia->CancelVideoRender(ConvertFromNXGUID(inId)); });
    ioTable.Add(kNXCancelClipOperation,
                [](Media inMedia, const _NXGUID& inId) { inMedia->CancelClipOperation(ConvertFromNXGUID(inId)); });
}

void AddLookHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXSetClipOutputOptions,
                [](Media inMedia, const _NXOutputOptions& inBlock) { inMedia->SetClipOutputOptions(&inBlock); });
    ioTable.Add(kNXSetLookFromJson, [](Media inMedia, std::string_view inCommand) {
        // The reverse of AsClip: the handle of a clip throws here.
        return dynamic_cast<NXSequence&>(*inMedia).SetLookFromJson(inCommand);
    });
}

} // namespace

void AddClipHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXOpenClip, OpenClip);
    ioTable.Add(kNXOpenClipNoAudioConform, OpenClipNoAudioConform);
    ioTable.Add(kNXCloseClip, CloseClip);
    ioTable.Add(kNXFreeSequence, FreeSequence);
    ioTable.Add(kNXSetClipStatusCallback, SetClipStatusCallback);
    ioTable.Add(kNXProvidePreparedMedia, ProvidePreparedMedia);
    AddQueryHandlers(ioTable);
    AddRequestHandlers(ioTable);
    AddLookHandlers(ioTable);
}

} // namespace NuvexaIF
