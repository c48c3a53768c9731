/*
 * Builds sequences for the host, either from a document text in memory or piece by piece: first a
 * sequence, then a track on it, then clips on the track. Sequences and tracks are entered in
 * separate registries, through which later calls find them by handle. A track's entry refers to
 * its sequence only weakly, so the track can be used only while the host still holds the sequence.
 */
#include "api/HandleRegistry.h"
#include "api/HandlerTable.h"
#include "api/Opening.h"
#include "engine/Conversions.h"
#include "model/clip/NXClip.h"
#include "model/sequence/NXSequence.h"
#include "model/sequence/NXTrack.h"

#include <cstring>
#include <stdexcept>

namespace NuvexaIF {
namespace {

// Throws for the handle of a clip.
NXSequence& AsSequence(Handle<NXBaseSequence> inObject)
{
    return dynamic_cast<NXSequence&>(*inObject);
}

// The text need not be terminated within its length.
std::string_view BoundedText(const char* inText, int32_t inLength)
{
    // Stops at the terminator or at the length, whichever comes first: "abc" gives "abc" for
    // length 10 and "ab" for 2. A negative length counts as 0 and gives an empty text.
    return {inText, strnlen(Required(inText), std::max(inLength, 0))};
}

const BindingHeader* NewSequence(const Time64* inDuration)
{
    const auto sequence = std::make_shared<NXSequence>(ConvertFromTime64(inDuration ? *inDuration : Time64{}));
    NXSequenceRegistry::Get().Register(sequence);
    return sequence->GetHandle();
}

const BindingHeader* OpenQuorFileFromMemory(const char* inText, int32_t inLength, Completion inDone)
{
    const std::string_view text = BoundedText(inText, inLength);
    const auto sequence = std::make_shared<NXSequence>(0, inDone.callback, inDone.refcon);
    // The view points into the host's buffer. Capturing by reference works because RegisterAndOpen
    // runs the lambda before it returns. If opening throws, the host still gets the handle and
    // learns of the failure through the completion.
    return RegisterAndOpen(sequence, [&] { sequence->OpenDocumentFromMemory(text); });
}

// The handle is good for as long as the host holds the sequence's.
const BindingHeader* NewSequenceTrack(Handle<NXBaseSequence> inSequence)
{
    const BindingHeader* owner = inSequence->GetHandle();
    // A sequence can outlive the host's hold on it, so a handle that resolved is not enough. A
    // track made then would be refused at each use, since its lookup checks the same registry.
    if (!NXSequenceRegistry::Get().Find(owner))
        throw std::invalid_argument("the sequence was given up");
    NXTrack* track = AsSequence(inSequence).NewTrack("0").get();
    // The weak pointer keeps the track's entry from prolonging the sequence's life, and the
    // owner's handle lets a lookup check that the host still holds it.
    NXTrackRegistry::Get().Register(track->GetHandle(),
                                    std::make_shared<NXHostTrack>(track, inSequence->weak_from_this(), owner));
    return track->GetHandle();
}

// Only the clip's sound is used: pictures are composed through documents.
void AddClip(Handle<NXTrack> inTrack, Handle<NXBaseSequence> inClip, const NXClipParams* inParams)
{
    NXLayerProperties properties;
    properties.SetDefaults();
    // The handle type also covers sequences, and the reference cast throws for one of those.
    inTrack->AddClip(dynamic_cast<NXClip&>(*inClip).shared_from_this(), ClipPlacement::FromParams(Required(inParams)),
                     properties, ClipEntryKind::kAudio, false);
}

void ProvideLayerTreeDefinition(Handle<NXBaseSequence> inSequence, const char* inText, int32_t inLength)
{
    // A length of 0 or less means that the text is terminated and is read whole, whereas
    // OpenQuorFileFromMemory takes such a length as an empty text.
    AsSequence(inSequence).ProvideLayerTreeDefinition(inLength > 0 ? BoundedText(inText, inLength) : Required(inText));
}

} // namespace

void AddSequenceHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXNewSequence, NewSequence);
    ioTable.Add(kNXOpenQuorFileFromMemory, OpenQuorFileFromMemory);
    ioTable.Add(kNXNewSequenceTrack, NewSequenceTrack);
    ioTable.Add(kNXAddClip, AddClip);
    ioTable.Add(kNXProvideLayerTreeDefinition, ProvideLayerTreeDefinition);
}

} // namespace NuvexaIF
