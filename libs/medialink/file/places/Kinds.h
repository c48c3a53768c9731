#pragma once

#include "libs/medialink/file/places/PlaceFinder.h"

// The kinds of container whose places are found from their own structure, each from a file of its own.
namespace vantrel::places {} // namespace vantrel::places
