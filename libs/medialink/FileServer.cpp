/*
 * Opens media files away from the caller's thread and answers through completions. A task on the
 * probe queue reads the file and builds its source, with an audio index if there is sound; a
 * background task then runs the completion and, if wanted, starts conforming. The settings are
 * guarded by a mutex and copied out by GetSettings, so callbacks run without the lock. Tasks own
 * such copies and at most a weak pointer to the server, so an open that has begun is finished even
 * if the server goes.
 */
#include "libs/medialink/FileServer.h"

#include "libs/core/Immortal.h"
#include "libs/core/Text.h"
#include "libs/core/Trace.h"
#include "libs/medialink/audio/Conform.h"
#include "libs/medialink/file/FileSource.h"
#include "libs/medialink/file/Probe.h"
#include "libs/medialink/threads/WorkQueue.h"

namespace vantrel {
namespace {

// The demuxer is FFmpeg's name for the format and decides whether the row is offered. Several rows
// may share one, as the two for "mov" do, but the patterns must be unique because they become the
// map's keys.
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

// A host may open a whole folder at once, and each probe decodes a frame.
constexpr int kProbesAtATime = 8;

// One queue serves every FileServer in the process, so kProbesAtATime limits them together and not
// each by itself.
WorkQueue& GetProbeQueue()
{
    static tovikcore::Immortal<std::shared_ptr<WorkQueue>> queue(std::make_shared<WorkQueue>(kProbesAtATime));
    return **queue;
}

} // namespace

FileServer::FileServer(std::u16string inMediaAcceleratorPath) : mSettings{std::move(inMediaAcceleratorPath)} {}

void FileServer::OpenFile(const tovikcore::File& inFile, OpenCompletion inCompletion)
{
    // The settings are copied when the file is queued, so a path or codec callback set later does
    // not affect this open. The progress callback is instead looked up at each report, so
    // replacing or clearing it takes effect in the middle of a conform.
    GetProbeQueue().Post(
        [server = weak_from_this(), settings = GetSettings(), inFile, completion = std::move(inCompletion)] {
            Open(settings, inFile, completion, [server, inFile](double inProgress) {
                // Copied out so that the strong reference is dropped before the call, and a slow
                // callback does not keep the server alive.
                ProgressCallback progress;
                if (const auto self = server.lock())
                    progress = self->GetSettings().progress;
                if (progress)
                    progress(kProgressConforming, inProgress, {inFile.FullPath()});
            });
        });
}

void FileServer::OpenFileNoAudioConform(const tovikcore::File& inFile, OpenCompletion inCompletion)
{
    // The null progress function is what makes Open skip conforming. The audio index is still
    // made.
    GetProbeQueue().Post([settings = GetSettings(), inFile, completion = std::move(inCompletion)] {
        Open(settings, inFile, completion, nullptr);
    });
}

void FileServer::Open(const Settings& inSettings, const tovikcore::File& inFile, const OpenCompletion& inCompletion,
                      const std::function<void(double)>& inConformProgress)
{
    std::shared_ptr<Source> source;
    std::shared_ptr<AudioIndex> audioIndex;
    try {
        const std::shared_ptr<const MediaFile> media = ProbeFile(inFile, inSettings.codecInvocation);
        if (media->audio)
            audioIndex = std::make_shared<AudioIndex>(media, tovikcore::UTF16to8(inSettings.mediaAcceleratorPath));
        source = std::make_shared<FileSource>(media, audioIndex);
    } catch (const std::exception& error) {
        TOVIK_TRACE("MediaLink", 5, "FileServer::Open ", inFile, ": ", error.what());
        // The text is converted here because the exception is gone by the time the task runs.
        RunInBackground([inCompletion, inFile, text = tovikcore::UTF8to16(error.what())] {
            inCompletion(ConnectionStatus::kOffline, nullptr, inFile.FullPath(), kErrorCannotOpen, text);
        });
        return;
    }

    // Off the probe queue, because a completion may block. Conforming comes after it, when somebody listens.
    RunInBackground([inCompletion, inFile, inConformProgress, source = std::move(source),
                     index = std::weak_ptr(audioIndex)]() mutable {
        // The source is moved out, which is why the lambda is mutable; a copy left here would keep
        // it alive during the conform. The index is held weakly for the same reason: if the host
        // drops the source at once, this task does not keep the index. For a file without sound
        // the pointer is empty from the start.
        inCompletion(ConnectionStatus::kConnected, std::move(source), inFile.FullPath(), 0, {});
        if (inConformProgress)
            ConformInBackground(index, inConformProgress);
    });
}

void FileServer::SetProgressCallback(ProgressCallback inCallback)
{
    const std::lock_guard lock(mMutex);
    // Swapped, not assigned, so that the old callback is destroyed with the parameter after the
    // lock is released. Whatever it captured may then call this server again without a deadlock.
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
        // The lock ends with this block, before the completion is scheduled. The completion is
        // given inPath itself, so another call that changes the path meanwhile does not alter its
        // answer.
        const std::lock_guard lock(mMutex);
        mSettings.mediaAcceleratorPath = inPath;
    }
    RunInBackground([completion = std::move(inCompletion), inPath] { completion(inPath); });
}

void FileServer::GetMediaAcceleratorPath(PathCompletion inCompletion)
{
    // The path is read now and not when the task runs, so the answer is the one that held at the
    // time of the call.
    RunInBackground(
        [completion = std::move(inCompletion), path = GetSettings().mediaAcceleratorPath] { completion(path); });
}

void FileServer::GetImportableTypes(std::map<std::u16string, std::u16string>& outTypes) const
{
    for (const ImportableType& type : kImportableTypes) {
        // Formats that the FFmpeg in use was built without are left out. As emplace does not
        // overwrite, an entry the caller already has under the same patterns stays.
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
