#pragma once

#include <cstdint>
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
// last are asked to let go once they have been idle for a moment. inPictureBytes is the size of one decoded picture,
// from which the memory that the decoder holds is reckoned.
void NoteDecoderUse(const std::shared_ptr<DecoderHolder>& inHolder, int64_t inPictureBytes);

// A decoder's threads each allocate from a heap of their own, where the C library keeps what they free, so a film of
// many clips would grow by a decoder for every heap. Declared ahead of a decoder, this has that memory given back to
// the system soon after the decoder has gone.
struct DecoderMemoryReturn {
    ~DecoderMemoryReturn();
};

} // namespace vantrel
