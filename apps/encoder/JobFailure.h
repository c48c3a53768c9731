#pragma once

#include "libs/medialink/protocol/EncoderRecords.h"

#include <stdexcept>

namespace zorb {

using vantrel::JobState;

// Ends a job in a state that tells the host whose fault it was. Any other exception ends it as kFailed.
class JobFailure : public std::runtime_error {
public:
    JobFailure(JobState inState, const std::string& inReason) : std::runtime_error(inReason), mState(inState) {}

    JobState GetState() const { return mState; }

private:
    JobState mState;
};

} // namespace zorb
