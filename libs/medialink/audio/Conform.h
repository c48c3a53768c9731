#pragma once

#include "libs/medialink/audio/AudioIndex.h"

#include <functional>

namespace vantrel {

// Completes an index ahead of need, reporting its progress from 0 to 1. An index that is complete already reports
// nothing, and the work stops when the index is released.
void ConformInBackground(std::weak_ptr<AudioIndex> inIndex, std::function<void(double inProgress)> inProgress);

} // namespace vantrel
