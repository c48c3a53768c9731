#pragma once

#include "libs/medialink/SourceInfo.h"
#include "libs/medialink/protocol/LinkRecords.h"

#include <optional>

namespace vantrel {

inline constexpr int32_t kEncoderProtocolVersion = 7;

// Names an export format: its container and its codec.
struct EncoderType {
    uint32_t codeA = 0;
    uint32_t codeB = 0;

    bool operator==(const EncoderType&) const = default;
};

struct PresetInfo {
    tovikcore::Guid id;
    std::u16string name;
};

struct ExportFormat {
    std::u16string name;
    EncoderType type;
    std::u16string extension;
    std::vector<PresetInfo> presets;
};

struct EncoderDescription {
    int32_t protocolVersion = 0;
    std::vector<ExportFormat> formats;
};

// The part of a description that every version of the encoder writes alike.
struct EncoderVersion {
    int32_t protocolVersion = 0;
};

// Where the encoder finds what it is to export. Several sessions may share a file, and a process may have several
// link servers for a while, so both are named exactly.
struct ExportOrigin {
    ServerConnection server;
    tovikcore::Guid sourceID;
    tovikcore::File sourceFile;
    uint32_t hostKind = 0;
};

struct EncodeJob {
    tovikcore::Guid id;
    ExportOrigin origin;
    std::optional<SourceInfo> sourceInfo; // asked of the link server when absent
    EncoderType type;
    tovikcore::File outputFile;
    tovikcore::File temporaryFile; // chosen by the engine, which removes it if the encoder dies
    tovikcore::Guid preset;        // nil for the format's first
    tovikcore::File presetFile;
    tovikmediatypes::RatioTime rangeStart; // an empty range stands for the whole source
    tovikmediatypes::RatioTime rangeEnd;
    uint32_t optionWord = 0; // no bit has a meaning yet
};

enum class JobState : uint32_t {
    kDone = 0,
    kSourceFailed = 1,
    kCannotWrite = 2,
    kCancelled = 3,
    kUnfinished = 4,
    kDiskFull = 6,
    kFailed = 7,
};

} // namespace vantrel
