#pragma once

#include "tests/support/Engine.h"
#include "tests/support/Picture.h"

#include <vector>

// For tests that export, or act as a peer of the link server.
namespace nuvexatest {

// A host record that starts a link server of this name, whose one parameter is a = b.
NXHostInfo MakeExportingHostInfo(const char* inServerName = "TestServer");

// An engine with a link server and a connected encoder.
class ExportingEngine : public ScopedEngine {
public:
    explicit ExportingEngine(const NXHostInfo& inHost = MakeExportingHostInfo());

    const NXExportFormatList& GetFormats() const { return *mFormats; }
    // The format whose extension the path has, or else the nil identifier.
    _NXGUID GetFormatFor(const Path& inOutput) const;

private:
    const NXExportFormatList* mFormats;
};

// An open clip or document. Throws when it does not open.
class ExportSource {
public:
    explicit ExportSource(const Path& inPath);
    ~ExportSource() { NXCloseClip(mHandle); }

    NXHandle GetHandle() const { return mHandle; }
    // Exports its pictures and its sound.
    NXRenderSessionParams MakeParams() const;

private:
    Listener mListener;
    NXHandle mHandle;
};

// A render session and everything that it reports. Freed with this object.
class ExportSession {
public:
    // Fills in the output path and, when it is nil, the format. Waits until the session exists.
    ExportSession(const ExportingEngine& inEngine, NXRenderSessionParams inParams, const Path& inOutput);
    ~ExportSession() { Free(); }

    NXHandle GetHandle() const { return mHandle; }
    void Free();

    // Waits for kNXSuccess or the error. After a success, expects that progress never fell and reached 1.
    NXStatusEnum AwaitEnd();
    NXStatusEnum Run();

    struct Events {
        Mailbox<NXHandle> created;
        Mailbox<float> progress;
        Mailbox<NXStatusEnum> ends;
        Mailbox<NXRenderFrameRequest> wantedFrames;
        Mailbox<_NXGUID> cancelledFrames;
    };
    Events& GetEvents() { return mEvents; }

private:
    Events& mEvents;
    NXHandle mHandle = nullptr;
};

// One stream's entries as ffprobe prints them, joined by commas: ("v", "width,height") gives "640,360".
std::string ProbeStream(const Path& inFile, const std::string& inStream, const std::string& inEntries);

// As ffmpeg decodes them: every frame, and the interleaved samples of every channel.
std::vector<Picture> DecodePictures(const Path& inFile);
std::vector<float> DecodeSamples(const Path& inFile);

} // namespace nuvexatest
