/*
 * Delivers the engine's results to the host through one gate, and stays silent once that is
 * closed. The other notices end in Send, which builds the record on its own stack, so the host may
 * use it only during the call.
 */
#include "engine/HostNotifier.h"

namespace NuvexaIF {

HostNotifier::HostNotifier(const BindingHeader& inEngineHandle, HostCallback inCallback)
    : mEngineHandle(inEngineHandle), mCallback(inCallback)
{}

void HostNotifier::SetCallback(HostCallback inCallback)
{
    const std::lock_guard lock(mMutex);
    mCallback = inCallback;
}

HostCallback HostNotifier::GetCallback() const
{
    // The pair is copied and the lock dropped before Send runs, so a host may set a new callback
    // from inside a notice.
    const std::lock_guard lock(mMutex);
    return mCallback;
}

void HostNotifier::NotifyHost(NXStatusEnum inStatus, const std::string& inText)
{
    Send(GetCallback(), inStatus, inText.c_str(), inText.size());
}

void HostNotifier::NotifyHostStatus(NXStatusEnum inStatus)
{
    Send(GetCallback(), inStatus, nullptr, 0);
}

bool HostNotifier::OnCodecInvocation(const std::string& inCodec)
{
    // Allowed is preset to 1 and only the host can change it, so a null callback or a closed gate
    // leaves the codec allowed.
    NXCodecQuestion question{.codec = inCodec.c_str(), .allowed = 1};
    Send(GetCallback(), kNXCodecQuestion, &question, sizeof question);
    return question.allowed != 0;
}

void HostNotifier::Send(HostCallback inTo, NXStatusEnum inStatus, const void* inPayload, size_t inSize)
{
    _NXResult result{.status = inStatus,
                     .objectKind = kNXObjectEngine,
                     .object = &mEngineHandle,
                     .payload = inPayload,
                     .payloadSize = static_cast<int64_t>(inSize),
                     .refcon = inTo.refcon};
    if (inTo.callback)
        mGate.Pass([&] { inTo.callback(&result, inStatus); });
}

} // namespace NuvexaIF
