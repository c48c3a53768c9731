#pragma once

#include <nuvexaif/NuvexaIF.h>

#include <string>

namespace nuvexahost {

enum class PictureFormat { kPNG, kJPEG };

// By the extension of the name, in either case. Throws for any other than .png, .jpg and .jpeg.
PictureFormat ChoosePictureFormat(const std::string& inPath);

// Writes a frame that the engine gave in BGRA. JPEG has no alpha, and leaves it out.
void WritePicture(const std::string& inPath, PictureFormat inFormat, const NXClipFrameData& inFrame,
                  const std::string& inPixels);

} // namespace nuvexahost
