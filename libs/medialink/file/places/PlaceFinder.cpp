#include "libs/medialink/file/places/PlaceFinder.h"

#include "libs/medialink/file/places/Kinds.h"

namespace vantrel {

std::unique_ptr<PlaceFinder> MakePlaceFinder([[maybe_unused]] const Container& inContainer,
                                             [[maybe_unused]] const LocalFile& inFile)
{
    return nullptr;
}

} // namespace vantrel
