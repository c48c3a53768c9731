#pragma once

#include "libs/medialink/file/ends/ContainerEnd.h"

#include <optional>
#include <vector>

// The kinds of container whose end is known, each from a file of its own, and what they share.
namespace vantrel::ends {

using Bytes = std::vector<uint8_t>;

// Only where all of them are there; none otherwise.
Bytes ReadExactly(const LocalFile& inFile, int64_t inOffset, int64_t inCount);

std::unique_ptr<const ContainerEnd> MakeMatroskaEnd(const LocalFile& inFile);
std::unique_ptr<const ContainerEnd> MakeOggEnd(const Container& inContainer, const LocalFile& inFile);
std::unique_ptr<const ContainerEnd> MakeFLVEnd(const LocalFile& inFile);
std::unique_ptr<const ContainerEnd> MakeProgramStreamEnd(const LocalFile& inFile);
std::unique_ptr<const ContainerEnd> MakeTransportStreamEnd(const LocalFile& inFile);
std::unique_ptr<const ContainerEnd> MakeAVIEnd(const LocalFile& inFile);
std::unique_ptr<const ContainerEnd> MakeDVEnd(const Container& inContainer, const LocalFile& inFile);
std::unique_ptr<const ContainerEnd> MakeASFEnd(const Container& inContainer, const LocalFile& inFile);
// inContainer: where not null, the demuxer's streams, of which those whose pictures state their sizes are judged by
// them.
std::unique_ptr<const ContainerEnd> MakeMXFEnd(const LocalFile& inFile, const Container* inContainer = nullptr);
std::unique_ptr<const ContainerEnd> MakeFragmentEnd(const Container& inContainer, const LocalFile& inFile);
// Whether an MXF file's footer, or a partition that its random index pack lists, holds an index that the demuxer finds
// and seeks by.
bool StatesMXFIndex(const LocalFile& inFile);

} // namespace vantrel::ends
