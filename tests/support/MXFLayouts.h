#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An MXF file's partitions laid out otherwise, as other writers lay them out: the essence, the offsets in it that the
// partitions and the index state, and the index itself stay as they were; the partitions' own offsets are put right.
// What follows the footer partition's pack is left out, as a cut file has lost it anyway.
namespace nuvexatest::mxf {

// Each body partition holds the index of its own essence before it, where the file has it in the partition after.
std::string MoveIndexToItsEssence(std::string_view inFile);

// The essence of the header partition, of units of one size, split into body partitions of inUnits units each, each
// stating the offset in the essence of the unit that it starts with.
std::string SplitIntoPartitions(std::string_view inFile, uint64_t inUnitBytes, uint64_t inUnits);

} // namespace nuvexatest::mxf
