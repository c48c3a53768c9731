/*
 * Brings up the encoder in a chain of callbacks: the host's request waits for the file server,
 * then asks the connector for an encoder, checks its protocol version, and at last loads and sends
 * the formats. Each step reports its failure to the host and ends the chain there. One mutex
 * guards the connector, the server, the waiting callback and the format lists, and it is released
 * before the host is called. Disconnect takes the connector away, which also stops a chain that
 * has not yet reached it.
 */
#include "engine/EncoderConnection.h"

#include "engine/MediaAcceleratorPath.h"
#include "engine/Notifications.h"
#include "engine/NuvexaIF.h"
#include "libs/core/WeakBind.h"
#include "libs/medialink/LinkError.h"

namespace NuvexaIF {

using vantrel::ConnectionStatus;
using vantrel::EncoderServer;

namespace {
// The encoder never shows anything of its own: the host shows the progress of its exports.
constexpr bool kHeadless = true;
} // namespace

EncoderConnection::EncoderConnection(std::shared_ptr<HostNotifier> inNotifier)
    : mNotifier(std::move(inNotifier)), mConnector(std::make_unique<vantrel::ZorbServer>())
{}

void EncoderConnection::GetZorbFormatNames(HostCallback inCallback, const JobCallbacks& inJobCallbacks)
{
    {
        // The callback is stored even when a connection is already under way, so the formats go to
        // whoever asked last. The inner scope drops the lock before the host is notified.
        const std::lock_guard lock(mMutex);
        mFormatNamesCallback = inCallback;
        if (!mFormats.empty())
            return;
    }
    mNotifier->NotifyHost(kNXStatusText, "Creating ZorbServer");
    // Bound through a weak pointer, so a pending request does not keep this object alive.
    const auto connect =
        tovikcore::WeakBind(&EncoderConnection::ConnectEncoderServer, weak_from_this(), inJobCallbacks);
    NuvexaIF::CallWithFileServer([connect](ConnectionStatus inStatus, const auto&) { connect(inStatus); });
}

void EncoderConnection::ConnectEncoderServer(const JobCallbacks& inJobCallbacks, ConnectionStatus inFileServerStatus)
{
    if (inFileServerStatus != ConnectionStatus::kConnected)
        return mNotifier->NotifyHostStatus(kNXEncoderOffline);

    mNotifier->NotifyHost(kNXStatusText, "Creating Headless ZorbServer");
    try {
        // The lock keeps Disconnect from taking the connector during the request. Once it has been
        // taken, nothing is asked and no notice is sent. An exception leaves the try block and so
        // releases the lock before the handler calls the host.
        const std::lock_guard lock(mMutex);
        if (mConnector)
            mConnector->RequestEncoderServer(
                tovikcore::WeakBind(&EncoderConnection::OnEncoderServerStatus, weak_from_this(), inJobCallbacks),
                kHeadless, GetMediaAcceleratorPathText());
    } catch (const std::exception&) {
        mNotifier->NotifyHost(kNXStatusText, "Creating ZorbServer - Failed");
        mNotifier->NotifyHostStatus(kNXEncoderOffline);
    }
}

void EncoderConnection::OnEncoderServerStatus(const JobCallbacks& inJobCallbacks, ConnectionStatus inStatus,
                                              const std::shared_ptr<EncoderServer>& inServer)
{
    if (inStatus == ConnectionStatus::kOffline) {
        mNotifier->NotifyHost(kNXStatusText, "Creating ZorbServer - Server OFFLINE!");
        mNotifier->NotifyHostStatus(kNXEncoderOffline);
    } else if (inServer->GetProtocolVersion() != vantrel::kEncoderProtocolVersion) {
        mNotifier->NotifyHost(kNXStatusText, "Creating ZorbServer - Failed Bad Version Number");
        mNotifier->NotifyHostStatus(kNXEncoderVersionMismatch);
    } else {
        mNotifier->NotifyHost(kNXStatusText, "Creating ZorbServer - Succeeded");
        // Set before LoadEncoderFormats publishes the server, so that whoever gets it from
        // GetEncoderServer finds the job callbacks in place.
        inServer->SetJobCallbacks(inJobCallbacks);
        LoadEncoderFormats(inServer);
    }
}

void EncoderConnection::LoadEncoderFormats(std::shared_ptr<EncoderServer> inServer)
{
    std::unique_lock lock(mMutex);
    const HostCallback callback = mFormatNamesCallback;
    try {
        // The formats are fetched before the list grows, so a LinkError leaves both mFormats and
        // mServer as they were. A std::list never moves its elements and none is removed here, so
        // the reference stays good after the unlock.
        const ExportFormats& formats = mFormats.emplace_back(inServer->GetExportFormats());
        // The server that was there before, if any, now sits in the parameter and is let go only
        // on return, when the lock is no longer held.
        mServer.swap(inServer);
        lock.unlock();
        mNotifier->Send(callback, kNXEncoderFormats, formats.GetList(), sizeof(NXExportFormatList));
    } catch (const vantrel::LinkError&) {
        // A server without its formats is of no use; without a list, the next call connects again.
        lock.unlock();
        mNotifier->Send(callback, kNXFailure, nullptr, sizeof(NXExportFormatList));
    }
}

void EncoderConnection::GetZorbPresets(const _NXGUID& inFormat, HostCallback inCallback) const
{
    // Holds the notifier rather than this object, so a late answer still finds the gate, and a
    // closed gate drops it. The host must read the list during the call, because the bytes and the
    // names they point to end with it.
    const auto answer = [notifier = mNotifier, inCallback](NXStatusEnum inStatus,
                                                           const std::vector<std::byte>& inList) {
        notifier->GetGate().Pass([&] {
            CallResultCallback(inCallback.callback, inList.data(), inList.size(), inCallback.refcon, inStatus);
        });
    };
    const auto type = FindEncoderFormat(inFormat);
    const auto server = GetEncoderServer();
    if (!type || !server)
        return answer(kNXFailure, {});

    server->GetPresets(
        [answer](ConnectionStatus inStatus, const vantrel::PresetMap& inPresets) {
            if (inStatus == ConnectionStatus::kConnected)
                answer(kNXEncoderPresets, MakePresetList(inPresets));
            else
                answer(kNXFailure, {});
        },
        *type);
}

const char16_t* EncoderConnection::GetFormatNameByIndex(std::uint16_t inIndex) const
{
    // The pointer outlives the lock because lists are only ever added to, and a list does not
    // change once made.
    const std::lock_guard lock(mMutex);
    return mFormats.empty() ? nullptr : mFormats.back().GetName(inIndex);
}

std::shared_ptr<EncoderServer> EncoderConnection::GetEncoderServer() const
{
    const std::lock_guard lock(mMutex);
    return mServer;
}

std::optional<vantrel::EncoderType> EncoderConnection::FindEncoderFormat(const _NXGUID& inFormat) const
{
    const std::lock_guard lock(mMutex);
    return mFormats.empty() ? std::nullopt : mFormats.back().Find(inFormat);
}

void EncoderConnection::Disconnect()
{
    // From here on GetEncoderServer answers null, while the formats stay, so names already handed
    // to the host remain readable.
    std::unique_lock lock(mMutex);
    const auto server = std::move(mServer);
    const auto connector = std::move(mConnector);
    // Both end after the lock is released, because they wait for the encoder's thread, which may want it.
    lock.unlock();
}

} // namespace NuvexaIF
