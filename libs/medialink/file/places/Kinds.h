#pragma once

#include "libs/medialink/file/places/PlaceFinder.h"

// The kinds of container whose places are found from their own structure, each from a file of its own.
namespace vantrel::places {

// Null where the file's Cues serve every seek.
std::unique_ptr<PlaceFinder> MakeMatroskaPlaces(const Container& inContainer, const LocalFile& inFile);

std::unique_ptr<PlaceFinder> MakeAVIPlaces(const Container& inContainer, const LocalFile& inFile);

// Null where the file's footer keeps the index that the demuxer seeks by. inOpening: the first packets that the
// demuxer gives from the file's start, as OpeningPackets keeps them.
std::unique_ptr<PlaceFinder> MakeMXFPlaces(const Container& inContainer, const LocalFile& inFile,
                                           std::span<const ReadPacket> inOpening);

} // namespace vantrel::places
