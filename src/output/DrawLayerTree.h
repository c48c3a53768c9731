#pragma once

#include "output/NXDevice.h"

namespace NuvexaIF {

struct NXLayerTransaction;

// Draws one frame, on the thread that drives the device, and leaves the transaction's updates in its layers. Answers
// whether the buffer was filled.
bool DrawLayerTree(NXDevice& ioDevice, const NXLayerTransaction& inTransaction,
                   const std::shared_ptr<NXInterpolator>& inInterpolator, const ReadbackBuffer& outReadback);

} // namespace NuvexaIF
