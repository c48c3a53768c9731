#pragma once

#include <memory>

namespace vantrel {

// Holds a video decoder, with its threads and tens of megabytes, and can make it again when it needs it.
class DecoderHolder {
public:
    // Called on any thread; must not wait.
    virtual void ReleaseDecoder() = 0;

protected:
    ~DecoderHolder() = default;
};

// Keeps a host that shows a frame of each of a thousand clips from holding a thousand decoders: all but the few used
// last are asked to let go once they have been idle for a moment.
void NoteDecoderUse(const std::shared_ptr<DecoderHolder>& inHolder);

} // namespace vantrel
