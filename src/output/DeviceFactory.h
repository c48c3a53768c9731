#pragma once

#include "output/NXDevice.h"

namespace NuvexaIF {

// A device that is not yet set up. OpenGL gives way to Direct2D once glsupported is clear, and otherwise to
// Direct3D 11 when the options ask for that. Performance timers time the uploads of a Direct3D 11 device; the OpenGL
// device reports no upload times, and Direct2D uploads nothing.
std::shared_ptr<NXDevice> CreateOutputDevice(NXDeviceKind inKind, bool inHeadsUpDisplay,
                                             const NXPlayerOptions& inOptions, bool inPerformanceTimers);

} // namespace NuvexaIF
