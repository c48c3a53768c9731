#pragma once

#include <functional>
#include <memory>
#include <string>

// The open clips by the path of their file, so that news about a file finds them. It holds them weakly.
namespace NuvexaIF {

class NXClip;

void AddToClipArchive(std::u16string inPath, const std::shared_ptr<NXClip>& inClip);
void RemoveFromClipArchive(const NXClip& inClip);

// inFunction runs with no lock held, so it may open and close clips.
void ForEachClipWithPath(const std::u16string& inPath, const std::function<void(NXClip&)>& inFunction);

} // namespace NuvexaIF
