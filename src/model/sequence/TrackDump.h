#pragma once

namespace NuvexaIF {

class NXSequence;

// Traces every track's entries and keyframes, under the category "DumpTracks" at level 6.
void DumpTracks(const NXSequence& inSequence);

} // namespace NuvexaIF
