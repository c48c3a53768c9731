#pragma once

#include <string>

// The media cache folder that the file server and the encoder start with. It outlasts the engine; empty at load.
namespace NuvexaIF {

// A null path changes nothing.
void SetMediaAcceleratorPathText(const char16_t* inPath);
// A copy, as the host may set it again from another thread.
std::u16string GetMediaAcceleratorPathText();

} // namespace NuvexaIF
