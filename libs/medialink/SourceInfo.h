#pragma once

#include "libs/core/File.h"
#include "libs/core/Geometry.h"
#include "libs/core/Guid.h"
#include "libs/medialink/MissingAssets.h"
#include "libs/medialink/NoRate.h"
#include "libs/medialink/YondraRecords.h"
#include "libs/mediatypes/AudioChannel.h"
#include "libs/mediatypes/ColorSpace.h"
#include "libs/mediatypes/FieldType.h"
#include "libs/mediatypes/PixelAspectRatio.h"
#include "libs/mediatypes/PixelFormat.h"
#include "libs/mediatypes/Time.h"

#include <string>
#include <vector>

namespace vantrel {

// Stands for an in or out point that has not been set.
constexpr tovikmediatypes::Ticks kUnsetTime = -400'000 * tovikmediatypes::kTicksPerSecond;

// A source that has not been looked at says these in place of a field order.
constexpr tovikmediatypes::FieldType kFieldTypeUnknown{3};
constexpr tovikmediatypes::FieldType kFieldTypeAny{4};

enum class AlphaChannelType : int32_t { kNone = 0, kStraight = 1 };

// Settings that only some producers of media have. None of this library's sources has any.
struct VeskParams {};

// The description of a source, as its users and link peers are told it.
struct SourceInfo {
    tovikcore::File parentProjectFile;
    YondraAssetRequestInfo assetRequest;
    YondraProductionRequestInfo productionRequest;
    std::u16string name;
    std::u16string mediaProducerDescription;
    tovikcore::Guid id;
    tovikmediatypes::RatioTime duration;

    tovikmediatypes::PixelAspectRatio pixelAspectRatio;
    AlphaChannelType alphaChannelType = AlphaChannelType::kStraight;
    tovikcore::Rect frameSize;
    tovikmediatypes::Ticks videoFrameDuration = kNoRate;
    std::vector<tovikmediatypes::PixelFormat> pixelFormats; // best first
    tovikmediatypes::FieldType fieldType = kFieldTypeUnknown;
    tovikmediatypes::FieldType nativeFieldType = kFieldTypeAny;

    tovikmediatypes::AudioChannelLayout audioChannelLayout;
    tovikmediatypes::Ticks audioSampleDuration = kNoRate;

    tovikcore::Guid initialContentState;
    bool hasAudio = false;
    bool hasVideo = false;
    tovikmediatypes::RatioTime currentTime;
    tovikmediatypes::RatioTime workInPoint = tovikmediatypes::TimeToRatioTime(kUnsetTime);
    tovikmediatypes::RatioTime workOutPoint = tovikmediatypes::TimeToRatioTime(kUnsetTime);
    float alphaMatteColorRed = 0;
    float alphaMatteColorGreen = 0;
    float alphaMatteColorBlue = 0;
    tovikmediatypes::RatioTime startTime;
    bool isDropFrame = true;
    bool isXMPWritable = false;
    tovikmediatypes::RatioTime inPoint = tovikmediatypes::TimeToRatioTime(kUnsetTime);
    tovikmediatypes::RatioTime outPoint = tovikmediatypes::TimeToRatioTime(kUnsetTime);
    bool isMedia = false;
    bool supportsVideoRenderingSessions = false;
    std::string appSpecificSourceInfo;
    VeskParams veskParams;
    tovikmediatypes::ColorSpace colorSpace = tovikmediatypes::GetDefaultColorSpace();
    bool hasFrozenUnstretchableRegions = false;
    std::u16string sharedProjectName;
    bool enableLogColorManagement = false;
    MissingAssets missingAssets;
    bool hasProvenance = false;
};

} // namespace vantrel
