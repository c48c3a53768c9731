#pragma once

#include "Clip.h"
#include "Engine.h"

namespace nuvexahost {

// An export session of a clip or a document. It reports to the engine's inbox, which outlasts a callback that is under
// way when the session is freed: progress as kNXNextFrame with a value from 0 to 1, the end as kNXSuccess or the error.
class RenderSession {
public:
    // Fills in the source's part of the record, and waits until the session exists.
    RenderSession(Engine& ioEngine, const Clip& inSource, NXRenderSessionParams inParams = {});

    NXHandle GetHandle() const { return mHandle.get(); }

private:
    std::unique_ptr<const BindingHeader, decltype(&NXFreeRenderSession)> mHandle{nullptr, NXFreeRenderSession};
};

} // namespace nuvexahost
