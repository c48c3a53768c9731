/*
 * Tells the registrar, for each message name of the link protocol, which arguments the message
 * carries and what becomes of it. RegisterLinkMessages goes through the names once and gives each
 * to Catalogue, which registers a handler that serves, refuses, drops or ignores it. Served
 * messages go to the server, its video, audio and data parts, or free functions. The small
 * functions at the top build the errors for refusals, and their code and text reach the peer
 * unchanged.
 */
#include "link/MessageCatalogue.h"

#include "libs/medialink/protocol/ArgumentTypeNames.h"
#include "link/AudioRenderer.h"
#include "link/ServerImpl.h"
#include "link/SourceOperations.h"
#include "link/VideoRenderer.h"

namespace NuvexaIF {
namespace {

using namespace tovikmarshal;
using tovikcore::File;
using tovikcore::Guid;
using vantrel::AudioRenderOptions;
using vantrel::LinkMessage;
using vantrel::ServerConnection;
using vantrel::VideoRenderOptions;
using Asset = vantrel::YondraAssetInfo;
using AssetRequest = vantrel::YondraAssetRequestInfo;
using Block = vantrel::BinaryReferenceDescription;
using Text = std::string;
using Time = tovikmediatypes::RatioTime;

Error Unimplemented()
{
    return {kErrorGeneral, u"unimplemented"};
}

// The argument names the operation for the peer to read: "GetRuntimeGuid" gives "GetRuntimeGuid
// not supported".
Error NotSupported(const std::u16string& inOperation)
{
    return {kErrorNotSupported, inOperation + u" not supported"};
}

// Differs from NotSupported in its code as well as its wording, so a peer can tell the two
// refusals apart.
Error NotOffered(const std::u16string& inOperation)
{
    return {kErrorNotOffered, u"VTIF doesn't support " + inOperation + u", no reason"};
}

Error NotInInterface(const std::u16string& inOperation)
{
    return {kErrorRefused, inOperation + u" not supported by Vantrel Interface"};
}

// The four things that can happen to a message. Its arguments are decoded, and so checked, in every case.
class Catalogue {
public:
    // Keeps a reference only, so the registrar must outlive the catalogue, which is a local of
    // RegisterLinkMessages.
    explicit Catalogue(MessageRegistrar& ioRegistrar) : mRegistrar(ioRegistrar) {}

    // For member functions. No argument types are listed at the call, as the member pointer
    // carries them. It takes operations with a Responder, such as RenderAudio, and those without,
    // such as CancelAudioRender.
    void Serve(const char* inName, auto& inPart, auto inOperation)
    {
        // The registrar gets the part's address, so inPart must be the server's own object and not
        // a copy.
        mRegistrar.Register(LinkMessage(inName), &inPart, inOperation);
    }

    // For free functions, with the argument types deduced from the signature. The function must
    // take the Responder first and the rest by const reference, or this overload does not match.
    template <typename... Arguments>
    void Serve(const char* inName, void (*inOperation)(const Responder&, const Arguments&...))
    {
        mRegistrar.RegisterRequestHandler<Arguments...>(LinkMessage(inName), inOperation);
    }

    // The types have to be spelt out by the caller, since the generic handler gives nothing to
    // deduce them from. They decide how the message is decoded, so their order matters too.
    template <typename... Arguments>
    void Refuse(const char* inName, const Error& inError)
    {
        // The error is captured by value: callers pass a temporary, which is gone long before a
        // message arrives.
        mRegistrar.RegisterRequestHandler<Arguments...>(LinkMessage(inName),
                                                        [inError](const Responder& inResponder, const auto&...) {
                                                            inResponder.SendError(inError.code, inError.text);
                                                        });
    }

    // A request that the engine does not answer.
    template <typename... Arguments>
    void Drop(const char* inName)
    {
        // The Responder is among the arguments that the empty handler discards, so neither an OK
        // nor an error is sent from here.
        mRegistrar.RegisterRequestHandler<Arguments...>(LinkMessage(inName), [](const auto&...) {});
    }

    // A notification without effect.
    template <typename... Arguments>
    void Ignore(const char* inName)
    {
        // Registered as a notification, so unlike Drop it leaves no request open.
        mRegistrar.RegisterNotificationHandler<Arguments...>(LinkMessage(inName), [](const auto&...) {});
    }

private:
    MessageRegistrar& mRegistrar;
};

} // namespace

void RegisterLinkMessages(MessageRegistrar& ioRegistrar, ServerImpl& inServer)
{
    Catalogue messages(ioRegistrar);

    // Peers may register for status, progress and codec notices, but nothing is recorded, so the
    // matching UnRegister messages have nothing to undo.
    messages.Ignore<Guid, ServerConnection, File>("RegisterServerStatusChange");
    messages.Ignore<Guid, ServerConnection, File>("UnRegisterServerStatusChange");
    messages.Ignore<Guid, ServerConnection, Asset>("RegisterYondraServerStatusChange");
    messages.Ignore<Guid, ServerConnection, Asset>("UnRegisterYondraServerStatusChange");
    messages.Ignore<Guid, ServerConnection>("RegisterServerProgress");
    messages.Ignore<Guid, ServerConnection>("UnRegisterServerProgress");
    messages.Ignore<Guid, ServerConnection>("RegisterCodecInvocation");
    messages.Ignore<Guid, ServerConnection>("UnRegisterCodecInvocation");
    messages.Serve("ConnectToServer", inServer, &ServerImpl::ConnectToServer);
    messages.Serve("ConnectToServerWithVersion", inServer, &ServerImpl::ConnectToServerWithVersion);
    // The empty list stands for a message without arguments.
    messages.Refuse<>("RuntimeFontChange", Unimplemented());

    // Files and projects are opened by free functions, which take no part of the server. The
    // messages that close them have no effect.
    messages.Serve("OpenFile", OpenFile);
    messages.Ignore<Text>("CloseFile");
    messages.Refuse<vantrel::YondraProductionRequestInfo>("GetOpenProject", NotInInterface(u"GetOpenProject"));
    messages.Serve("OpenProject", OpenProject);
    messages.Refuse<File, Text>("OpenProjectWithJSON", Unimplemented());
    messages.Refuse<File, Text>("CreateProject", NotInInterface(u"CreateProject"));
    messages.Ignore<File, bool>("CloseProject");
    // No asset can be opened, so closing one is ignored, and the asset messages further down are
    // refused or dropped.
    messages.Refuse<AssetRequest>("OpenYondraAsset", Unimplemented());
    messages.Ignore<Asset, bool>("CloseYondraAsset");
    messages.Serve("GetContainerItems", GetContainerItems);
    messages.Serve("GetItemSourceInfo", GetItemSourceInfo);

    messages.Serve("RenderXMP", RenderXMP);
    // The peer can read XMP through RenderXMP, but a request to set it has no effect and gets no
    // reply.
    messages.Drop<File, Text>("SetXMP");
    messages.Refuse<File, Guid>("GetXMLDescription", NotOffered(u"GetXMLDescription"));
    messages.Refuse<File, Guid>("DoesSourceContainLink", NotOffered(u"DoesSourceContainLink"));
    messages.Refuse<File>("GetRuntimeGuid", NotSupported(u"GetRuntimeGuid"));
    messages.Refuse<File, Guid>("GetCaptionData", NotSupported(u"GetCaptionData"));
    messages.Refuse<File, Guid, vantrel::CaptionSelectionData>("SetCaptionSelectionData",
                                                               NotSupported(u"SetCaptionSelectionData"));
    // The error text says "RenderYondraXMP" while the message is "yondra.RenderXMP". The two names
    // are separate strings, and only the first one here selects the message.
    messages.Refuse<Asset, Time, Time>("yondra.RenderXMP", NotSupported(u"RenderYondraXMP"));
    messages.Drop<Asset, Text>("yondra.SetXMP");
    messages.Refuse<Asset>("yondra.GetXMLDescription", NotSupported(u"GetYondraXMLDescription"));
    messages.Refuse<Asset>("yondra.DoesSourceContainLink", NotSupported(u"DoesYondraSourceContainLink"));
    messages.Refuse<Asset>("yondra.GetRuntimeGuid", NotSupported(u"GetYondraRuntimeGuid"));

    VideoRenderer& video = inServer.GetVideoRenderer();
    // Video is served one request at a time, without a rendering session.
    messages.Serve("RenderVideo", video, &VideoRenderer::RenderVideo);
    messages.Serve("CancelVideoRender", video, &VideoRenderer::CancelVideoRender);
    messages.Refuse<AssetRequest, Guid, Time, VideoRenderOptions>("RenderVideoForYondra",
                                                                  NotSupported(u"RenderVideoForYondra"));
    messages.Refuse<File, Guid, Guid, Time, VideoRenderOptions, Block>("RenderVideoDirect",
                                                                       NotSupported(u"RenderVideoDirect"));
    // No reply means that the peer never gets a video session's Guid from here. The session
    // messages that follow are therefore ignored, dropped or refused.
    messages.Drop<File, Guid, VideoRenderOptions>("CreateVideoRenderingSession");
    messages.Drop<AssetRequest, VideoRenderOptions>("CreateYondraVideoRenderingSession");
    messages.Ignore<Guid>("DisposeVideoRenderingSession");
    messages.Drop<File, Guid, Guid, Time, Guid>("RenderSessionVideo");
    messages.Refuse<File, Guid, Guid, Time, Block, Guid>("RenderSessionVideoDirect",
                                                         NotSupported(u"RenderSessionVideoDirect"));

    // Sound is the reverse of video: it is served only through sessions.
    // CreateAudioRenderingSession answers with the Guid that the other served audio messages take
    // as their first argument.
    AudioRenderer& audio = inServer.GetAudioRenderer();
    messages.Serve("CreateAudioRenderingSession", audio, &AudioRenderer::CreateAudioRenderingSession);
    messages.Refuse<AssetRequest, AudioRenderOptions, Time, uint32_t>(
        "CreateYondraAudioRenderingSession", NotSupported(u"CreateYondraAudioRenderingSession"));
    messages.Serve("RenderAudio", audio, &AudioRenderer::RenderAudio);
    messages.Serve("RenderAudioAtTime", audio, &AudioRenderer::RenderAudioAtTime);
    messages.Serve("CancelAudioRender", audio, &AudioRenderer::CancelAudioRender);
    messages.Serve("DisposeAudioRenderingSession", audio, &AudioRenderer::DisposeAudioRenderingSession);

    // Audio requests are answered with a plain OK, so the block itself reaches the peer through
    // this channel, under the request's Guid. ReleaseBinaryData gives it back.
    messages.Serve("GetBinaryData", inServer.GetDataChannel(), &BinaryDataChannel::GetBinaryData);
    messages.Serve("ReleaseBinaryData", inServer.GetDataChannel(), &BinaryDataChannel::ReleaseBinaryData);
}

} // namespace NuvexaIF
