/*
 * Serves the selectors that act on a player: creating and freeing it, binding a clip, and the
 * transport, query and view requests. A player can be reached from its registration in NewPlayer
 * until FreePlayer takes it out of NXPlayerRegistry. The host holds only a handle, which is looked
 * up in that registry to give the Player parameter, and most handlers then simply forward to the
 * object.
 */
#include "api/HandleRegistry.h"
#include "api/HandlerTable.h"
#include "libs/core/Trace.h"
#include "model/base/NXBaseSequence.h"
#include "playback/PlayerLibrarySetup.h"
#include "playback/player/NXPlayer.h"

namespace NuvexaIF {
namespace {

using Player = Handle<NXPlayer>;

const BindingHeader* NewPlayer(const NXPlayerOptions* inOptions, Completion inCompletion)
{
    // The library is started on demand. If that fails, the null handle reaches the host as 0, the
    // same answer as for a thrown failure of this selector.
    if (!InitializePlayerLibrary())
        return nullptr;
    const std::shared_ptr<NXPlayer> player = NXPlayer::Create(inOptions, inCompletion.callback, inCompletion.refcon);
    // Must happen before the handle is given out, since later calls find the player only through
    // the registry.
    NXPlayerRegistry::Get().Register(player);
    return player->GetHandle();
}

void FreePlayer(Player inPlayer)
{
    // Unregistered first and closed second, so that new calls can no longer find the player while
    // it closes. The pointer returned keeps it alive until Close is done, and a call that gets
    // none back closes nothing.
    if (const std::shared_ptr<NXPlayer> player = NXPlayerRegistry::Get().Unregister(inPlayer->GetHandle()))
        player->Close();
}

bool BindClipToPlayer(Player inPlayer, OptionalHandle<NXBaseSequence> inClip, const NXPlayerOptions* inOptions,
                      Completion inCompletion)
{
    // The clip is optional, and its absence is passed on as a null pointer. Otherwise the player
    // receives a shared pointer, with which it can keep the clip alive beyond this call.
    return inPlayer->BindClipToPlayer(inClip.object ? inClip->shared_from_this() : nullptr, inOptions,
                                      inCompletion.callback, inCompletion.refcon);
}

void SetNextFramePos(Player inPlayer, const Time64& inTime)
{
    // Adds the requested time to the trace, as its two raw parts, so no division is made and a
    // denominator of zero can be logged too.
    TOVIK_TRACE("NuvexaIF", 6, "NuvexaFunctionImpl:kNXSetNextFramePos (ratiotime):: (", inTime.numerator, " , ",
                inTime.denominator, ")");
    inPlayer->SetNextFramePos(inTime);
}

void EnablePlayerViewUpdates(Player inPlayer, bool inEnabled)
{
    // The selector table has no entry line for this selector, so the handler writes it, together
    // with the flag.
    TOVIK_TRACE("NuvexaIF", 6, "NuvexaFunctionImpl::kNXEnablePlayerViewUpdates: ", int{inEnabled});
    inPlayer->EnableViewUpdates(inEnabled);
}

void AddTransportHandlers(HandlerTable& ioTable)
{
    // Play is the only transport request that answers a value, and its failure answer is 0. The
    // others return nothing, so for them 0 means success and -1 failure.
    ioTable.Add(kNXPlay, [](Player inPlayer, bool inLoop) { return inPlayer->Play(inLoop); });
    ioTable.Add(kNXPause, [](Player inPlayer) { inPlayer->Pause(); });
    ioTable.Add(kNXBeginScrub, [](Player inPlayer) { inPlayer->BeginScrub(); });
    ioTable.Add(kNXEndScrub, [](Player inPlayer) { inPlayer->EndScrub(); });
    ioTable.Add(kNXSetNextFramePos, SetNextFramePos);
    ioTable.Add(kNXSetPlayerInOutPoint,
                [](Player inPlayer, const NXInOutPoint* inRange) { inPlayer->SetPlayerInOutPoint(inRange); });
    ioTable.Add(kNXSetVolume, [](Player inPlayer, int32_t inPercent) { inPlayer->SetVolume(inPercent); });
}

void AddQueryHandlers(HandlerTable& ioTable)
{
    // A position is a record and does not fit the numeric answer, so it is written to the host's
    // memory and the call answers 0. The play rate goes the same way, while the yes or no queries
    // answer directly.
    ioTable.Add(kNXGetCurrentFramePos,
                [](Player inPlayer, NXFramePosition& outPosition) { outPosition = inPlayer->GetCurrentFramePos(); });
    ioTable.Add(kNXPlaying, [](Player inPlayer) { return inPlayer->IsPlaying(); });
    ioTable.Add(kNXIsStopped, [](Player inPlayer) { return inPlayer->IsStopped(); });
    ioTable.Add(kNXIsPaused, [](Player inPlayer) { return inPlayer->IsPaused(); });
    ioTable.Add(kNXReadyToPlay, [](Player inPlayer) { return inPlayer->ReadyToPlay(); });
    ioTable.Add(kNXGetPlayRate, [](Player inPlayer, Time64& outRate) { outRate = inPlayer->GetPlayRate(); });
    ioTable.Add(kNXGetPerformanceData,
                [](Player inPlayer, NXPerformanceData& ioData) { inPlayer->GetPerformanceData(ioData); });
}

void AddViewHandlers(HandlerTable& ioTable)
{
    ioTable.Add(kNXSetPlayerOutputOptions,
                [](Player inPlayer, const _NXOutputOptions& inBlock) { inPlayer->SetPlayerOutputOptions(&inBlock); });
    // The switch arrives as a number, and whatever is not 0 turns the display on: 1 and -1 do the
    // same.
    ioTable.Add(kNXHeadsUpDisplay, [](Player inPlayer, int32_t inOn) { inPlayer->SetHeadsUpDisplay(inOn != 0); });
    // The options are not handed on, so the player gets no new values from this call.
    ioTable.Add(kNXUpdateMatteColors, [](Player inPlayer, const NXPlayerOptions&) { inPlayer->UpdateMatteColors(); });
    ioTable.Add(kNXSetPosterImage,
                [](Player inPlayer, const NXPosterFrameData* inPoster) { inPlayer->SetPosterImage(inPoster); });
    ioTable.Add(kUpdatePosterFrame, [](Player inPlayer) { inPlayer->UpdatePosterFrame(); });
    ioTable.Add(kNXEnablePlayerViewUpdates, EnablePlayerViewUpdates);
}

} // namespace

void AddPlayerHandlers(HandlerTable& ioTable)
{
    // Each selector has one slot in the table, so the order of these calls does not matter, but
    // adding a selector a second time would silently replace its first handler.
    ioTable.Add(kNXNewPlayer, NewPlayer);
    ioTable.Add(kNXFreePlayer, FreePlayer);
    ioTable.Add(kNXBindClipToPlayer, BindClipToPlayer);
    AddTransportHandlers(ioTable);
    AddQueryHandlers(ioTable);
    AddViewHandlers(ioTable);
}

} // namespace NuvexaIF
