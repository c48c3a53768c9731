#pragma once

#include "libs/core/File.h"
#include "libs/medialink/ConnectionStatus.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantrel {

class Source;

// Opens local media files. Safe on any thread; owned by a shared_ptr. Each completion runs exactly once, later, on a
// thread of this library. Sources may outlive the server; progress notices end with it.
class FileServer : public std::enable_shared_from_this<FileServer> {
public:
    // Connected with the source, or Offline with a non-zero error and a sentence that says why.
    using OpenCompletion = std::function<void(ConnectionStatus, std::shared_ptr<Source>, const std::u16string& inName,
                                              int inError, const std::u16string& inErrorText)>;
    // inProgress rises from 0 to 1.
    using ProgressCallback = std::function<void(const std::string& inKind, const double& inProgress,
                                                const std::vector<std::u16string>& inFiles)>;
    // Asked with a codec's short name ("h264", "aac") whenever a file is opened; false fails the open.
    using CodecInvocationCallback = std::function<bool(const std::string& inCodec)>;
    using PathCompletion = std::function<void(const std::u16string& inPath)>;

    static constexpr const char* kProgressConforming = "Conforming";
    static constexpr int kErrorCannotOpen = 1;

    explicit FileServer(std::u16string inMediaAcceleratorPath);

    // Once the completion has returned, the file's audio is conformed in the background: indexed for exact seeks,
    // with progress notices, unless the media accelerator folder holds the index already.
    void OpenFile(const tovikcore::File& inFile, OpenCompletion inCompletion);
    // The audio is as exact, but is indexed only when and as far as it is rendered.
    void OpenFileNoAudioConform(const tovikcore::File& inFile, OpenCompletion inCompletion);

    void SetProgressCallback(ProgressCallback inCallback);
    void SetCodecInvocationCallback(CodecInvocationCallback inCallback);

    // The folder that keeps audio indexes between runs, made when first written to; empty keeps none.
    void SetMediaAcceleratorPath(const std::u16string& inPath, PathCompletion inCompletion);
    void GetMediaAcceleratorPath(PathCompletion inCompletion);

    // Adds patterns such as "*.mov;*.mp4", each with the name of its type.
    void GetImportableTypes(std::map<std::u16string, std::u16string>& outTypes) const;
    std::u16string GetBuildString() const;

private:
    struct Settings {
        std::u16string mediaAcceleratorPath;
        ProgressCallback progress;
        CodecInvocationCallback codecInvocation;
    };

    Settings GetSettings() const;
    // Conforms only when it is given a function for the progress.
    static void Open(const Settings& inSettings, const tovikcore::File& inFile, const OpenCompletion& inCompletion,
                     const std::function<void(double)>& inConformProgress);

    mutable std::mutex mMutex;
    Settings mSettings;
};

} // namespace vantrel
