#pragma once

#include "Inbox.h"

#include <memory>
#include <string>

namespace nuvexahost {

// Whether the engine reads the file as a sequence document, which it knows by the extension.
bool IsDocument(const std::string& inPath);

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
