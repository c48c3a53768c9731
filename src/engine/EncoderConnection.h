#pragma once

#include "engine/ExportFormats.h"
#include "engine/HostNotifier.h"
#include "libs/medialink/encoder/ZorbServer.h"

#include <list>

namespace NuvexaIF {

// The engine's way to the encoder, which is started when the host first asks for the export formats. The host is never
// called under the lock.
class EncoderConnection : public std::enable_shared_from_this<EncoderConnection> {
public:
    explicit EncoderConnection(std::shared_ptr<HostNotifier> inNotifier);

    // Connects, and sends the formats to the callback that was given last, from the encoder's thread. Once they have
    // been sent, a further call is not answered. inJobCallbacks hear of the connected encoder's jobs.
    void GetZorbFormatNames(HostCallback inCallback, const vantrel::EncoderServer::JobCallbacks& inJobCallbacks);
    // Answers kNXEncoderPresets with the list from the encoder's thread, or kNXFailure at once for a format that the
    // encoder did not offer.
    void GetZorbPresets(const _NXGUID& inFormat, HostCallback inCallback) const;

    // Both are empty until the encoder has connected.
    std::shared_ptr<vantrel::EncoderServer> GetEncoderServer() const;
    std::optional<vantrel::EncoderType> FindEncoderFormat(const _NXGUID& inFormat) const;
    // The name of an entry of the list that the host was sent last; null past its end. It lasts as long as the engine.
    const char16_t* GetFormatNameByIndex(std::uint16_t inIndex) const;

    // Ends the encoder and its jobs.
    void Disconnect();

private:
    using JobCallbacks = vantrel::EncoderServer::JobCallbacks;

    void ConnectEncoderServer(const JobCallbacks& inJobCallbacks, vantrel::ConnectionStatus inFileServerStatus);
    void OnEncoderServerStatus(const JobCallbacks& inJobCallbacks, vantrel::ConnectionStatus inStatus,
                               const std::shared_ptr<vantrel::EncoderServer>& inServer);
    void LoadEncoderFormats(std::shared_ptr<vantrel::EncoderServer> inServer);

    const std::shared_ptr<HostNotifier> mNotifier;

    mutable std::mutex mMutex;
    std::unique_ptr<vantrel::ZorbServer> mConnector;
    std::shared_ptr<vantrel::EncoderServer> mServer;
    HostCallback mFormatNamesCallback;
    // The newest is last. A host may still be reading an earlier list when two connections were under way.
    std::list<ExportFormats> mFormats;
};

} // namespace NuvexaIF
