#pragma once

#include "libs/medialink/FileServer.h"
#include "libs/medialink/Source.h"
#include "libs/mediatypes/VideoFrameHeader.h"
#include "tests/support/Commands.h"
#include "tests/support/Mailbox.h"
#include "tests/support/Picture.h"

// The media layer's calls, made to wait for their answers.
namespace nuvexatest {

using tovikmediatypes::RatioTime;

struct Opened {
    std::shared_ptr<vantrel::Source> source;
    int error = 0;
    std::string errorText;
};

struct Rendered {
    tovikcore::Guid id;
    std::shared_ptr<processcoordination::BinaryReference> block;
    int result = 0;

    // These throw when there is no block.
    const tovikmediatypes::VideoFrameHeader& GetHeader() const;
    Picture GetPicture() const;
    std::vector<float> GetSamples() const;
};

// Collects the answers of renders. It may go before they come.
class Renders {
public:
    vantrel::RenderCompletion GetCompletion() const;
    Rendered Take() const { return mAnswers->Take(); }

private:
    const std::shared_ptr<Mailbox<Rendered>> mAnswers = std::make_shared<Mailbox<Rendered>>();
};

std::shared_ptr<vantrel::FileServer> MakeFileServer(const Path& inCacheFolder = {});
Opened TryOpen(const Path& inPath, const std::shared_ptr<vantrel::FileServer>& inServer = MakeFileServer());
// Throws when the file does not open.
std::shared_ptr<vantrel::Source> Open(const Path& inPath);

// Null when the source answers that it is offline.
std::shared_ptr<vantrel::VideoRenderer>
MakeVideoRenderer(vantrel::Source& ioSource,
                  tovikmediatypes::PixelFormat inFormat = tovikmediatypes::kPixelFormat_BGRA_4444_8u, int inWidth = 0,
                  int inHeight = 0);
std::shared_ptr<vantrel::AudioRenderer> MakeAudioRenderer(vantrel::Source& ioSource, uint32_t inBlockSize,
                                                          const vantrel::AudioRenderOptions& inOptions = {},
                                                          const RatioTime& inStart = {});

Rendered RenderFrame(vantrel::VideoRenderer& ioRenderer, const RatioTime& inTime = {});
Rendered RenderBlock(vantrel::AudioRenderer& ioRenderer, const RatioTime& inTime = {});

// How many lines with this text the media layer traces while a function runs.
int CountTraces(std::string_view inText, const std::function<void()>& inFunction);

} // namespace nuvexatest
