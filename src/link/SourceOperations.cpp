/*
 * Answers questions about a source by finding its live render session, by file or by Guid, and
 * replying with what the session holds. A peer can start from a file, get the session's Guid as
 * the one item of GetContainerItems, and use that Guid for GetItemSourceInfo and RenderXMP. The
 * lookups reply before they return, while RenderXMP moves to the render thread and replies from
 * there or from the source's callback.
 */
#include "link/SourceOperations.h"

#include "libs/medialink/protocol/MediaJSON.h"
#include "link/export/RenderSession.h"
#include "link/export/RenderSessionRegistry.h"
#include "link/export/RenderThread.h"
#include "model/clip/NXClip.h"

namespace NuvexaIF {

using namespace tovikmarshal;
using tovikcore::File;
using tovikcore::Guid;
using tovikmediatypes::RatioTime;

namespace {

// Looks the session up on the render thread, not when the request comes in, so a session that
// ended in between is reported as not open.
void RenderXMPTask(const Responder& inResponder, const Guid& inSource, const RatioTime& inFrom, const RatioTime& inTo)
{
    const auto session = FindRenderSessionByGuid(inSource);
    if (!session)
        return inResponder.SendError(kErrorInvalidArgument, u"VTIF - inSourceID is not open");
    // A session without a clip and a clip without a source get the same answer.
    const auto source = session->GetVideoClip() ? session->GetVideoClip()->GetSource() : nullptr;
    if (!source)
        return inResponder.SendError(kErrorGeneral, u"No XMP");

    // The responder is captured by copy, because the callback may run after this task has
    // returned. The XMP is used only when the status is kConnected; any other status is answered
    // as offline.
    source->RenderXMP(inFrom, inTo, [inResponder](vantrel::ConnectionStatus inStatus, const std::string& inXMP) {
        if (inStatus == vantrel::ConnectionStatus::kConnected)
            SendValueReply(inResponder, inXMP);
        else
            inResponder.SendError(kErrorNotSupported, u"Source is offline");
    });
}

} // namespace

// A file without a session gets kErrorRefused here and in OpenProject, but kErrorInvalidArgument
// in GetContainerItems.
void OpenFile(const Responder& inResponder, const File& inFile)
{
    if (const auto session = FindRenderSessionByFile(inFile))
        SendValueReply(inResponder, session->GetSourceInfo());
    else
        inResponder.SendError(kErrorRefused, u"File is not open for rendering");
}

void OpenProject(const Responder& inResponder, const File& inFile)
{
    // The reply repeats the peer's own file, which GetContainerItems accepts as the project
    // because it looks the session up in the same way.
    if (const auto session = FindRenderSessionByFile(inFile))
        SendValueReply(inResponder, vantrel::ProjectDescription{.name = session->GetName(), .file = inFile});
    else
        inResponder.SendError(kErrorRefused, u"OpenProject only supported for an active RenderSession");
}

void GetContainerItems(const Responder& inResponder, const File& inProject, const Guid& inContainer)
{
    const auto session = FindRenderSessionByFile(inProject);
    if (!session)
        return inResponder.SendError(kErrorInvalidArgument, u"Invalid project");
    // The project is flat and its root, named by the nil Guid, is the only container. Past this
    // test inContainer is nil, so the container record below carries a nil Guid too.
    if (!inContainer.IsNil())
        return inResponder.SendError(kErrorInvalidArgument, u"Invalid container");

    const vantrel::ItemInfo container{session->GetName(), inContainer, vantrel::ItemType::kContainer};
    // The item bears the session's Guid, which is what the lookups by Guid expect back.
    const vantrel::ItemInfo item{session->GetSourceInfo().name, session->GetGuid(), vantrel::ItemType::kItem};
    SendValueReply(inResponder, vantrel::ContainerListing{container, {item}});
}

// The project file is ignored, since the item's Guid is enough to find the session.
void GetItemSourceInfo(const Responder& inResponder, const File&, const Guid& inItem)
{
    if (const auto session = FindRenderSessionByGuid(inItem))
        SendValueReply(inResponder, session->GetSourceInfo());
    else
        inResponder.SendError(kErrorInvalidArgument, u"Invalid project");
}

void RenderXMP(const Responder& inResponder, const File&, const Guid& inSource, const RatioTime& inFrom,
               const RatioTime& inTo)
{
    // bind_front stores copies of its arguments, so the task does not depend on the caller's
    // references. The peer's errors, such as an unknown source, are also sent from the task.
    PostToRenderThread(std::bind_front(RenderXMPTask, inResponder, inSource, inFrom, inTo));
}

} // namespace NuvexaIF
