#pragma once

#include "libs/medialink/protocol/EncoderRecords.h"
#include "libs/medialink/protocol/MediaJSON.h"

// What the engine and its encoder process say to each other, on the socket that the encoder inherits.
namespace vantrel {

inline constexpr const char* kEncoderProgramName = "zorb-encoder";
inline constexpr int kEncoderControlDescriptor = 3;

// Request, no arguments. The value is an EncoderDescription.
inline constexpr const char* kMessageDescribe = "com.orvane.zorb.Describe";
// Request with an EncodeJob. It is answered when the job has ended; the value is its JobState.
inline constexpr const char* kMessageEncode = "com.orvane.zorb.Encode";
// Notification with a job's Guid.
inline constexpr const char* kMessageCancel = "com.orvane.zorb.Cancel";
// Notification from the encoder, with a job's Guid and a number from 0 to 1.
inline constexpr const char* kMessageProgress = "com.orvane.zorb.Progress";

void DescribeRecord(auto& io, RecordOf<PresetInfo> auto& ioRecord)
{
    io.Field("id", ioRecord.id);
    io.Field("name", ioRecord.name);
}

void DescribeRecord(auto& io, RecordOf<EncoderType> auto& ioRecord)
{
    io.Field("codeA", ioRecord.codeA);
    io.Field("codeB", ioRecord.codeB);
}

void DescribeRecord(auto& io, RecordOf<ExportFormat> auto& ioRecord)
{
    io.Field("name", ioRecord.name);
    io.Field("type", ioRecord.type);
    io.Field("extension", ioRecord.extension);
    io.Field("presets", ioRecord.presets);
}

void DescribeRecord(auto& io, RecordOf<EncoderDescription> auto& ioRecord)
{
    io.Field("protocolVersion", ioRecord.protocolVersion);
    io.Field("formats", ioRecord.formats);
}

void DescribeRecord(auto& io, RecordOf<EncoderVersion> auto& ioRecord)
{
    io.Field("protocolVersion", ioRecord.protocolVersion);
}

void DescribeRecord(auto& io, RecordOf<ExportOrigin> auto& ioRecord)
{
    io.Field("server", ioRecord.server);
    io.Field("sourceID", ioRecord.sourceID);
    io.Field("sourceFile", ioRecord.sourceFile);
    io.Field("hostKind", ioRecord.hostKind);
}

void DescribeRecord(auto& io, RecordOf<EncodeJob> auto& ioRecord)
{
    io.Field("id", ioRecord.id);
    io.Field("origin", ioRecord.origin);
    io.OptionalField("sourceInfo", ioRecord.sourceInfo);
    io.Field("type", ioRecord.type);
    io.Field("outputFile", ioRecord.outputFile);
    io.Field("temporaryFile", ioRecord.temporaryFile);
    io.Field("preset", ioRecord.preset);
    io.Field("presetFile", ioRecord.presetFile);
    io.Field("rangeStart", ioRecord.rangeStart);
    io.Field("rangeEnd", ioRecord.rangeEnd);
    io.Field("optionWord", ioRecord.optionWord);
}

} // namespace vantrel
