/*
 * Keeps the table of export formats and looks things up in it: what to offer, which format a job
 * means, and which settings it uses. Formats are matched by their pair of type codes and presets
 * by an ID computed from names, so what DescribeFormats hands out can be found again when a job
 * brings it back.
 */
#include "apps/encoder/Formats.h"

#include "libs/core/JSONRecord.h"

namespace zorb {

using namespace tovikcore::serialization;
using tovikmediatypes::FourCC;

// A preset file. What it leaves out is as in the standard preset.
void DescribeRecord(auto& io, RecordOf<Preset> auto& ioPreset)
{
    // The defaults come from Preset's own initialisers, as do those of the table's presets with
    // empty braces, so the two cannot drift apart.
    const Preset standard;
    io.Field("speed", ioPreset.speed, standard.speed);
    io.Field("quality", ioPreset.quality, standard.quality);
    io.Field("audioBitrate", ioPreset.audioBitrate, standard.audioBitrate);
}

namespace {

// The type pair is the lookup key and must differ between entries, since the first match is taken.
// Each format needs at least one preset, even a lossless one, because GetPreset falls back on the
// first. The faststart flag puts the MP4 index ahead of the media, so that playback can begin
// before the whole file has arrived.
const Format kFormats[] = {
    {
        .name = u"H.264",
        .extension = u"mp4",
        .type = {FourCC("mp4 "), FourCC("avc1")},
        .container = "mp4",
        .containerOptions = {{"movflags", "+faststart"}},
        .videoCodec = "libx264",
        .pixelFormat = AV_PIX_FMT_YUV420P,
        .audioCodec = "aac",
        .isLossless = false,
        .presets = {{"Standard", {}}, {"High", {"medium", 17, 256'000}}, {"Draft", {"ultrafast", 28, 128'000}}},
    },
    {
        .name = u"Lossless",
        .extension = u"mkv",
        .type = {FourCC("mkv "), FourCC("ffv1")},
        .container = "matroska",
        .containerOptions = {},
        .videoCodec = "ffv1",
        .pixelFormat = AV_PIX_FMT_BGR0,
        .audioCodec = "pcm_f32le",
        .isLossless = true,
        .presets = {{"Standard", {}}},
    },
};

// Hosts store these, so they follow from the names alone.
tovikcore::Guid GetPresetID(const Format& inFormat, const NamedPreset& inPreset)
{
    // The High preset of H.264 is hashed from "H.264/High". Its settings may change without
    // changing the ID, but renaming the format or the preset gives a new one, and stored IDs then
    // lead to the default.
    return tovikcore::Guid::CreateFromContent(tovikcore::Concat(inFormat.name, '/', inPreset.name));
}

} // namespace

std::vector<vantrel::ExportFormat> DescribeFormats()
{
    std::vector<vantrel::ExportFormat> result;
    for (const Format& format : kFormats) {
        // Which encoders exist depends on how FFmpeg was built, so a format is offered only if
        // both of its encoders are present.
        if (!avcodec_find_encoder_by_name(format.videoCodec) || !avcodec_find_encoder_by_name(format.audioCodec))
            continue;
        result.push_back({format.name, format.type, format.extension, {}});
        for (const NamedPreset& preset : format.presets)
            result.back().presets.push_back({GetPresetID(format, preset), tovikcore::UTF8to16(preset.name)});
    }
    return result;
}

const Format& GetFormat(const vantrel::EncodeJob& inJob)
{
    const Format* format = std::ranges::find(kFormats, inJob.type, &Format::type);
    if (format == std::end(kFormats))
        throw std::invalid_argument("There is no such format.");
    return *format;
}

Preset GetPreset(const vantrel::EncodeJob& inJob)
{
    // A preset file takes precedence, and the job's preset ID is then not looked at.
    if (!inJob.presetFile.IsEmpty())
        return FromJSON<Preset>(ParseJSON(inJob.presetFile.ReadContents().value_or("")));

    const Format& format = GetFormat(inJob);
    for (const NamedPreset& preset : format.presets) {
        if (GetPresetID(format, preset) == inJob.preset)
            return preset.settings;
    }
    // An unknown ID is no error, unlike an unknown format. That includes the ID of another
    // format's preset, since the format's name is part of it.
    return format.presets.front().settings;
}

} // namespace zorb
