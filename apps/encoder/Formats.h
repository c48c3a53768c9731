#pragma once

#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/medialink/protocol/EncoderRecords.h"

namespace zorb {

// Settings by the names that FFmpeg gives them.
using Options = std::map<std::string, std::string>;

// The settings that trade time and size for quality. A lossless format has none.
struct Preset {
    // The sound's bitrate is given for this many channels, and grows and shrinks with their number.
    static constexpr int kBitrateChannels = 2;

    std::string speed = "veryfast";
    double quality = 20; // The constant rate factor: lower is better.
    int64_t audioBitrate = 192'000;
};

struct NamedPreset {
    const char* name;
    Preset settings;
};

struct Format {
    const char16_t* name;
    const char16_t* extension;
    vantrel::EncoderType type;
    const char* container;
    Options containerOptions;
    const char* videoCodec;
    AVPixelFormat pixelFormat;
    const char* audioCodec;
    bool isLossless;
    std::vector<NamedPreset> presets; // The first is the default.
};

std::vector<vantrel::ExportFormat> DescribeFormats();

// Both throw when the job asks for something that does not exist or cannot be read.
const Format& GetFormat(const vantrel::EncodeJob& inJob);
Preset GetPreset(const vantrel::EncodeJob& inJob);

} // namespace zorb
