#include "model/base/PlaybackFactory.h"

#include <atomic>
#include <stdexcept>

namespace NuvexaIF {
namespace {

std::atomic<PlaybackFactory*> sFactory = nullptr;

} // namespace

void SetPlaybackFactory(PlaybackFactory* inFactory)
{
    sFactory = inFactory;
}

PlaybackFactory& GetPlaybackFactory()
{
    PlaybackFactory* factory = sFactory;
    if (!factory) {
        throw std::logic_error("no playback factory has been set");
    }
    return *factory;
}

} // namespace NuvexaIF
