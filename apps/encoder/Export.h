#pragma once

#include "libs/medialink/protocol/EncoderRecords.h"

#include <functional>
#include <stop_token>

namespace zorb {

// Writes one job's file, reporting progress that rises to 1. When it throws, which it also does on being stopped, it
// has left no file and has not touched an existing one.
void Export(const vantrel::EncodeJob& inJob, std::stop_token inStop,
            const std::function<void(double)>& inReportProgress);

} // namespace zorb
