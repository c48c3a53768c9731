#pragma once

#include "apps/encoder/LinkSource.h"
#include "apps/encoder/OutputFile.h"

namespace zorb {

// What the tracks of one job share.
struct TrackSetup {
    LinkSource& source;
    OutputFile& output;
    const vantrel::SourceInfo& info;
    const Format& format;
    const Preset& preset;
    tovikmediatypes::Ticks start;
    tovikmediatypes::Ticks duration;
};

// Carries the pictures or the sound of a source into the output, a step at a time.
class Track {
public:
    virtual ~Track() = default;

    // How much has gone to the encoder, from 0 to exactly 1.
    virtual double GetProgress() const = 0;

    // The last step also empties the encoder.
    virtual void Step() = 0;
};

} // namespace zorb
