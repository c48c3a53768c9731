#include "libs/medialink/file/places/PlaceFinder.h"

#include "libs/medialink/file/ends/Kinds.h"
#include "libs/medialink/file/places/Kinds.h"

namespace vantrel {

std::unique_ptr<PlaceFinder> MakePlaceFinder(const Container& inContainer, const LocalFile& inFile)
{
    if (inContainer.Is("matroska"))
        return places::MakeMatroskaPlaces(inContainer, inFile);
    if (inContainer.Is("avi"))
        return places::MakeAVIPlaces(inContainer, inFile);
    if (inContainer.Is("mxf"))
        return places::MakeMXFPlaces(inContainer, inFile);
    return nullptr;
}

bool KeepsStampsAcrossJumps(const Container& inContainer, const LocalFile& inFile)
{
    return !inContainer.Is("mxf") || ends::StatesMXFIndex(inFile);
}

} // namespace vantrel
