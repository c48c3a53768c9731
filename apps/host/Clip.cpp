#include "Clip.h"

#include "Document.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace nuvexahost {
namespace {

// A failed open may bring a sentence in UTF-16 that says why.
std::string DescribeFailure(const std::string& inPath, const Notice& inNotice)
{
    std::u16string reason(inNotice.payload.size() / sizeof(char16_t), u'\0');
    std::memcpy(reason.data(), inNotice.payload.data(), reason.size() * sizeof(char16_t));
    const std::string text = std::filesystem::path(reason.c_str()).string();
    return "Cannot open " + inPath + (text.empty() ? "." : ": " + text);
}

} // namespace

bool IsDocument(const std::string& inPath)
{
    return std::ranges::any_of(kDocumentExtensions, [&](std::string_view inExtension) {
        return inPath.ends_with("." + std::string(inExtension));
    });
}

bool IsStill(const NXSourceInfo& inInfo)
{
    return inInfo.hasVideo && !inInfo.hasAudio && NXSeconds(inInfo.duration) == 0;
}

Clip::Clip(const std::string& inPath, Use inUse)
{
    // The open of a document that cannot be read would end only with its time-out.
    if (std::error_code error; !std::filesystem::exists(inPath, error))
        throw std::runtime_error("There is no file named " + inPath + ".");
    if (std::error_code error; !std::filesystem::is_regular_file(inPath, error))
        throw std::runtime_error(inPath + " is not a file.");
    if (!std::ifstream(inPath))
        throw std::runtime_error("Cannot read " + inPath + ".");
    // Opened as media, a document would be refused as a file of an unknown kind.
    if (inUse == Use::kMediaOnly && IsDocument(inPath))
        throw std::runtime_error(inPath + " is a sequence document, and this needs a media file.");

    const auto open = inUse == Use::kAny ? NXOpenClip : NXOpenClipNoAudioConform;
    mHandle.reset(open(std::filesystem::absolute(inPath).u16string().c_str(), Inbox::Receive, &mInbox));
    if (!mHandle)
        throw std::runtime_error(DescribeFailure(inPath, {}));

    // A document may ask for media by identifier; this host has none to give.
    Notice notice = mInbox.Take();
    for (; notice.result.status == kNXResolveMediaPath || notice.result.status == kNXPrepareMedia;
         notice = mInbox.Take()) {
        if (notice.result.status == kNXPrepareMedia)
            NXProvidePreparedMedia(notice.result.object, nullptr, nullptr);
    }
    if (notice.result.status != kNXSuccess) {
        // The engine says only that a document failed; what broke its JSON is found here.
        if (IsDocument(inPath))
            if (const auto fault = FindJSONFault(ReadText(inPath)))
                throw std::runtime_error("Cannot open " + inPath + ": " + *fault + ".");
        throw std::runtime_error(DescribeFailure(inPath, notice));
    }
    // The engine opens a document's media only when it needs them, and its export fails without naming the file.
    if (IsDocument(inPath))
        if (const auto missing = FindMissingFile(inPath))
            throw std::runtime_error(inPath + " names " + missing->string() + ", and there is no such file.");
}

NXSourceInfo Clip::GetSourceInfo() const
{
    NXSourceInfo info{};
    NXGetSourceInfo(GetHandle(), &info);
    return info;
}

} // namespace nuvexahost
