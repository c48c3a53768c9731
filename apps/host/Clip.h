#pragma once

#include "Inbox.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace nuvexahost {

// What the engine reads as a sequence document, in lower case. It does not list these among the files that it opens.
inline constexpr std::array<std::string_view, 2> kDocumentExtensions{"json", "quor"};

// Whether the engine reads the file as a sequence document, which it knows by the extension.
bool IsDocument(const std::string& inPath);

// A picture that has no duration, and shows at any time.
bool IsStill(const NXSourceInfo& inInfo);

// An open media file or sequence document. It must not outlive the Engine.
class Clip {
public:
    enum class Use {
        kAny,
        // Media files only, and without indexing their sound in advance.
        kMediaOnly,
    };

    // Waits until the file is open.
    explicit Clip(const std::string& inPath, Use inUse = Use::kAny);

    NXHandle GetHandle() const { return mHandle.get(); }
    NXSourceInfo GetSourceInfo() const;

private:
    Inbox mInbox;
    std::unique_ptr<const BindingHeader, decltype(&NXCloseClip)> mHandle{nullptr, NXCloseClip};
};

} // namespace nuvexahost
