/*
 * Tells the entry point how to treat each selector: which line to trace, at which level, and what
 * to answer on failure. The rows are turned into an array indexed by selector number while
 * compiling, so FindSelectorInfo needs just a range check and one read. Nothing here changes at
 * run time, so lookups need no lock and work before there is an engine. A number inside the range
 * that has no row gives null, just like one outside it.
 */
#include "api/SelectorInfo.h"

#include <array>

namespace NuvexaIF {

namespace {

using enum FailureAnswer;
// Gives the last field a readable name in the rows. Fields are filled in order, so a row that sets
// it must also spell out its failure answer, even when that is the default kMinusOne.
constexpr bool kVerbose = true;

// Rows are placed by their selector, not by their position, so their order is free. A row with two
// values fails with -1 and is not verbose, which suits a handler that answers 0 on success, such
// as kNXPause. One whose success is a handle or pointer needs kZero: kNXNewPlayer answers a
// handle, so -1 could be taken for one. For a yes or no query such as kNXIsPaused, a failure
// therefore reads as no. A new selector numbered above kNXGetSystemCompatibilityReport also needs
// a larger kSelectorCount.
constexpr SelectorInfo kSelectors[] = {
    {kNXInitNuvexaIF, "NuvexaFunctionImpl:kNXInitNuvexaIF: ", kZero},
    {kNXMemoryBallancer, "kNXMemoryBallancer"},
    {kNXInitMemoryBalancer, "NuvexaFunctionImpl:kNXInitMemoryBalancer"},
    {kNXMemoryBalancerSetApplicationState, "NuvexaFunctionImpl:kNXMemoryBalancerSetApplicationState"},
    {kNXMemoryBalancerGetMinimumMemoryToUseForOtherApplications,
     "NuvexaFunctionImpl:kNXMemoryBalancerGetMinimumMemoryToUseForOtherApplications"},
    {kNXMemoryBalancerGetMemoryToUseForOtherApplications,
     "NuvexaFunctionImpl:kNXMemoryBalancerGetMemoryToUseForOtherApplications"},
    {kNXMemoryBalancerSetMemoryToUseForOtherApplications,
     "NuvexaFunctionImpl:kNXMemoryBalancerSetMemoryToUseForOtherApplications"},
    {kNXMakeUniqueID, "kNXMakeUniqueID"},
    {kNXMakeID, "kNXMakeID"},
    {kNXGetIDString, "kNXGetIDString"},
    {kNXNewPlayer, "kNXNewPlayer", kZero},
    {kNXFreePlayer, "kNXFreePlayer"},
    {kNXOpenClip, nullptr, kZero},
    {kNXSetClipStatusCallback, nullptr},
    {kNXBindClipToPlayer, "kNXBindClipToPlayer", kZero},
    {kNXPlay, "kNXPlay", kZero},
    {kNXPause, "kNXPause"},
    {kNXBeginScrub, "kNXBeginScrub"},
    {kNXEndScrub, "kNXEndScrub"},
    {kNXSetNextFramePos, "kNXSetNextFramePos"},
    {kNXGetCurrentFramePos, "kNXGetCurrentFramePos"},
    {kNXCloseClip, "kNXCloseClip"},
    {kNXGetSourceInfo, "kNXGetSourceInfo"},
    {kNXPlaying, "kNXPlaying", kZero},
    {kNXIsStopped, "NuvexaFunctionImpl:kNXIsStopped:: ", kZero},
    {kNXIsPaused, "NuvexaFunctionImpl:kNXIsPaused:: ", kZero},
    {kNXReadyToPlay, "kNXReadyToPlay", kZero},
    {kNXDrawFrame, "kNXDrawFrame"},
    {kNXGetPlayRate, "kNXGetPlayRate"},
    {kNXShutDownNuvexa, "kNXShutDownNuvexa"},
    {kNXGetXMP, "kNXGetXMP"},
    {kNXGetClipFrameData, "kNXGetClipFrameData"},
    {kNXRenderVideo, "kNXRenderVideo"},
    {kNXCancelVideoRender, "kNXCancelVideoRender"},
    {kNXGetZorbFormatNames, "kNXGetZorbFormatNames"},
    {kNXGetZorbPresets, nullptr},
    {kNXSetPlayerOutputOptions, "kNXSetPlayerOutputOptions"},
    {kNXSetClipOutputOptions, "kNXSetClipOutputOptions"},
    {kNXSetPlayerInOutPoint, "kNXSetPlayerInOutPoint"},
    {kNXCancelClipOperation, "kNXCancelClipOperation"},
    {kNXFitClipToRect, "kNXFitClipToRect"},
    {kNXSetVolume, "kNXSetVolume"},
    {kNXHeadsUpDisplay, "kNXHeadsUpDisplay"},
    {kNXNewRenderSession, "kNXNewRenderSession"},
    {kNXFreeRenderSession, "kNXFreeRenderSession"},
    {kNXRunRenderSession, "kNXRunRenderSession"},
    {kNXCancelRenderSession, "kNXCancelRenderSession"},
    {kNXPublishRenderedFrame, "kNXPublishRenderedFrame"},
    {kNXMakeVideoFrame, "kNXMakeVideoFrame", kZero},
    {kNXMapVideoFrame, "kNXMapVideoFrame", kZero},
    {kNXFreeVideoFrame, "kNXFreeVideoFrame"},
    {kNXGetDisplayDescription, "kNXGetDisplayDescription"},
    {kNXGetUnitTests, "kNXGetUnitTests", kZero},
    {kNXGetSupportedFormats, "kNXGetSupportedFormats"},
    {kNXUpdateMatteColors, "kNXUpdateMatteColors"},
    {kNXSniffIODevices, "kNXSniffIODevices"},
    {kNXGetPerformanceData, "kNXGetPerformanceData"},
    {kNXSetPosterImage, "NuvexaFunctionImpl::kNXSetPosterImage: "},
    {kNXNewSequence, "kNXNewSequence", kZero},
    {kNXNewSequenceTrack, "kNXNewSequenceTrack", kZero},
    {kNXAddClip, "kNXAddClip"},
    {kNXFreeSequence, "kNXFreeSequence"},
    {kNXTime64Add, "kNXTime64Add", kMinusOne, kVerbose},
    {kNXTime64Subtract, "NuvexaFunctionImpl::kNXTime64Subtract: ", kMinusOne, kVerbose},
    {kNXTime64Multiply, "NuvexaFunctionImpl::kNXTime64Multiply: ", kMinusOne, kVerbose},
    {kNXTime64Divide, "NuvexaFunctionImpl::kNXTime64Divide: ", kMinusOne, kVerbose},
    {kNXTime64Archive, "NuvexaFunctionImpl::kNXTime64Archive: ", kMinusOne, kVerbose},
    {kNXTime64Unarchive, "NuvexaFunctionImpl::kNXTime64Unarchive: ", kMinusOne, kVerbose},
    {kNXEnablePlayerViewUpdates, nullptr},
    {kNXSetMediaCacheFolder, "NuvexaFunctionImpl::kNXSetMediaCacheFolder: "},
    {kNXGetMediaCacheFolder, "NuvexaFunctionImpl::kNXGetMediaCacheFolder: "},
    {kNXIsCompatibleVersion, "NuvexaFunctionImpl::kNXIsCompatibleVersion: ", kZero},
    {kNXGetVersion, "NuvexaFunctionImpl::kNXGetVersion: "},
    {kNXGetAppInstalled, "NuvexaFunctionImpl::kNXGetAppInstalled: ", kZero},
    {kNXProvidePreparedMedia, nullptr},
    {kNXGetFrameDataForTest, "NuvexaFunctionImpl::kNXGetFrameDataForTest: "},
    {kNXProvideLayerTreeDefinition, "NuvexaFunctionImpl::kNXProvideLayerTreeDefinition: "},
    {kNXOpenQuorFileFromMemory, "NuvexaFunctionImpl::kNXOpenQuorFileFromMemory: ", kZero},
    {kNXSetLookFromJson, "NuvexaFunctionImpl::kNXSetLookFromJson: ", kZero},
    {kNXGetClipPixelProperties, "kNXGetClipPixelProperties", kZero},
    {kNXRarivuroTransitions, "kNXRarivuroTransitions"},
    {kUpdatePosterFrame, "NuvexaFunctionImpl::kUpdatePosterFrame "},
    {kNXOpenClipNoAudioConform, nullptr, kZero},
    {kNXRunSystemCompatibilityReport, "kNXRunSystemCompatibilityReport", kZero},
    {kNXGetSystemCompatibilityReport, "kNXGetSystemCompatibilityReport", kZero},
};

// Evaluated by the compiler, which can store these addresses because kSelectors has static
// storage. A row whose selector lies outside the array stops the build instead of writing past the
// end at run time.
constexpr auto kSelectorsByNumber = [] {
    // The braces set each slot to null, which is what a number without a row keeps.
    std::array<const SelectorInfo*, kSelectorCount> table{};
    // Must be a reference: the address of a loop copy would be useless once the loop moves on. A
    // row for selector 12 is stored at index 12, and if two rows named the same selector the later
    // one would win without an error.
    for (const SelectorInfo& info : kSelectors)
        table[info.selector] = &info;
    return table;
}();

} // namespace

const SelectorInfo* FindSelectorInfo(int32_t inSelector)
{
    // The number is signed and may be arbitrary, so both ends are checked before it is used as an
    // index. The count is one more than the last selector: that selector is found, while -1 and
    // kSelectorCount itself give null. HandlerTable::Get throws for such numbers instead.
    return inSelector >= 0 && inSelector < kSelectorCount ? kSelectorsByNumber[inSelector] : nullptr;
}

} // namespace NuvexaIF
