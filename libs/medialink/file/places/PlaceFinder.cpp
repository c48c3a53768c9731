#include "libs/medialink/file/places/PlaceFinder.h"

#include "libs/medialink/file/places/Kinds.h"

namespace vantrel {

std::unique_ptr<PlaceFinder> MakePlaceFinder(const Container& inContainer, const LocalFile& inFile)
{
    if (inContainer.Is("matroska"))
        return places::MakeMatroskaPlaces(inContainer, inFile);
    if (inContainer.Is("avi"))
        return places::MakeAVIPlaces(inContainer, inFile);
    return nullptr;
}

} // namespace vantrel
