#pragma once

#include "tests/support/Engine.h"
#include "tests/support/Picture.h"

namespace nuvexatest {

// A file opened through the entry point, and closed with this object. Its calls wait for their answers.
class OpenedClip {
public:
    explicit OpenedClip(const Path& inPath, decltype(&NXOpenClip) inOpen = NXOpenClip);
    OpenedClip(const OpenedClip&) = delete;
    OpenedClip& operator=(const OpenedClip&) = delete;
    ~OpenedClip() { Close(); }

    operator NXHandle() const { return mHandle; }
    void Close();

    // How the open ended, and whatever else the open callback is sent.
    const Notice& GetOutcome() const { return mOutcome; }
    Listener& GetNotices() { return mNotices; }

    NXSourceInfo GetInfo() const;

    // kNXGetClipFrameData at the clip's own size.
    Notice GetFrameData(const Time64& inTime = {}, NXChannelBitDepth inDepth = kNXDepth8u) const;

    // The same as a picture. Throws when the request fails.
    Picture GetPicture(const Time64& inTime = {}) const;

    Notice GetTransitions(const char* inPreset) const;

private:
    Listener mNotices;
    NXHandle mHandle;
    Notice mOutcome;
};

} // namespace nuvexatest
