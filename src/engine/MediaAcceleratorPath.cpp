/*
 * Holds one shared path for the process, replaced whole and never edited in place.
 */
#include "engine/MediaAcceleratorPath.h"

#include "libs/core/Immortal.h"
#include "libs/core/SharedSlot.h"

namespace NuvexaIF {

namespace {
tovikcore::Immortal<tovikcore::SharedSlot<const std::u16string>> gPath;
}

void SetMediaAcceleratorPathText(const char16_t* inPath)
{
    if (inPath)
        gPath->Exchange(std::make_shared<std::u16string>(inPath));
}

std::u16string GetMediaAcceleratorPathText()
{
    // This reference keeps the text alive while it is copied, even if another thread exchanges the
    // path meanwhile.
    const std::shared_ptr<const std::u16string> path = gPath->Get();
    return path ? *path : std::u16string();
}

} // namespace NuvexaIF
