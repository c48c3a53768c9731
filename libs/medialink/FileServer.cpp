#include "libs/medialink/FileServer.h"

#include "libs/core/Text.h"
#include "libs/medialink/ffmpeg/Handles.h"
#include "libs/medialink/threads/WorkQueue.h"

namespace vantrel {
namespace {

struct ImportableType {
    const char* demuxer;
    const char16_t* patterns;
    const char16_t* name;
};

// What a file dialog should offer. Opening goes by content, so other types open too.
constexpr ImportableType kImportableTypes[] = {
    {"mov", u"*.mp4;*.m4v;*.mov;*.3gp;*.3g2", u"MPEG-4 movie"},
    {"mov", u"*.m4a", u"MPEG-4 audio"},
    {"matroska", u"*.mkv;*.mka;*.webm", u"Matroska and WebM"},
    {"avi", u"*.avi", u"AVI movie"},
    {"mpeg", u"*.mpg;*.mpeg;*.vob;*.mod", u"MPEG program stream"},
    {"mpegts", u"*.m2ts;*.mts;*.m2t;*.ts", u"MPEG transport stream"},
    {"mxf", u"*.mxf", u"MXF"},
    {"dv", u"*.dv", u"DV stream"},
    {"asf", u"*.asf;*.wmv;*.wma", u"ASF"},
    {"flv", u"*.flv", u"FLV movie"},
    {"ogg", u"*.ogg;*.oga;*.ogv;*.opus", u"Ogg"},
    {"wav", u"*.wav", u"WAVE audio"},
    {"aiff", u"*.aif;*.aiff", u"AIFF audio"},
    {"mp3", u"*.mp3;*.mp2", u"MPEG audio"},
    {"aac", u"*.aac", u"AAC audio"},
    {"ac3", u"*.ac3", u"AC-3 audio"},
    {"flac", u"*.flac", u"FLAC audio"},
    {"gif", u"*.gif", u"GIF image"},
    {"jpeg_pipe", u"*.jpg;*.jpeg", u"JPEG image"},
    {"png_pipe", u"*.png", u"PNG image"},
    {"tiff_pipe", u"*.tif;*.tiff", u"TIFF image"},
    {"bmp_pipe", u"*.bmp", u"BMP image"},
    {"webp_pipe", u"*.webp", u"WebP image"},
};

} // namespace

FileServer::FileServer(std::u16string inMediaAcceleratorPath) : mSettings{std::move(inMediaAcceleratorPath)} {}

void FileServer::SetProgressCallback(ProgressCallback inCallback)
{
    const std::lock_guard lock(mMutex);
    mSettings.progress.swap(inCallback);
}

void FileServer::SetCodecInvocationCallback(CodecInvocationCallback inCallback)
{
    const std::lock_guard lock(mMutex);
    mSettings.codecInvocation.swap(inCallback);
}

void FileServer::SetMediaAcceleratorPath(const std::u16string& inPath, PathCompletion inCompletion)
{
    {
        const std::lock_guard lock(mMutex);
        mSettings.mediaAcceleratorPath = inPath;
    }
    RunInBackground([completion = std::move(inCompletion), inPath] { completion(inPath); });
}

void FileServer::GetMediaAcceleratorPath(PathCompletion inCompletion)
{
    RunInBackground(
        [completion = std::move(inCompletion), path = GetSettings().mediaAcceleratorPath] { completion(path); });
}

void FileServer::GetImportableTypes(std::map<std::u16string, std::u16string>& outTypes) const
{
    for (const ImportableType& type : kImportableTypes) {
        if (av_find_input_format(type.demuxer))
            outTypes.emplace(type.patterns, type.name);
    }
}

std::u16string FileServer::GetBuildString() const
{
    return tovikcore::UTF8to16(tovikcore::Concat("FFmpeg ", av_version_info()));
}

FileServer::Settings FileServer::GetSettings() const
{
    const std::lock_guard lock(mMutex);
    return mSettings;
}

} // namespace vantrel
