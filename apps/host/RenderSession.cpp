/*
 * Starts a render session and turns its separate callbacks into notices in the engine's inbox,
 * where one thread can wait for them in order. The constructor itself waits there for the handle.
 */
#include "RenderSession.h"

#include <stdexcept>

namespace nuvexahost {
namespace {

// Copies the result, because each caller builds it as a temporary. Payload and pixels stay empty.
void Report(void* inInbox, const _NXResult& inResult)
{
    static_cast<Inbox*>(inInbox)->Put({inResult});
}

void OnCreated(NXStatusEnum inStatus, BindingHeader* inSession, void* inInbox)
{
    Report(inInbox, {.status = inStatus, .object = inSession});
}

void OnProgress(const _NXGUID*, float inProgress, void* inInbox)
{
    Report(inInbox, {.status = kNXNextFrame, .value = inProgress});
}

void OnDone(const _NXGUID*, void* inInbox)
{
    Report(inInbox, {.status = kNXSuccess});
}

void OnError(const _NXGUID*, NXStatusEnum inError, void* inInbox)
{
    Report(inInbox, {.status = inError});
}

} // namespace

RenderSession::RenderSession(Engine& ioEngine, const Clip& inSource, NXRenderSessionParams inParams)
{
    inParams.sourceInfo = inSource.GetSourceInfo();
    // Must follow the assignment above, which would overwrite the new identifier.
    NXMakeUniqueID(&inParams.sourceInfo.identifier);
    inParams.videoSource = inParams.audioSource = inSource.GetHandle();
    NXNewRenderSession(&inParams, OnProgress, OnDone, OnError, nullptr, nullptr, &ioEngine.GetInbox(), OnCreated);

    // A failed creation is recognised by its null object, not by its status.
    mHandle.reset(ioEngine.TakeNotice().result.object);
    if (!mHandle)
        throw std::runtime_error("The source cannot be rendered.");
}

} // namespace nuvexahost
