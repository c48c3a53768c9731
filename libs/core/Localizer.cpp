#include "libs/core/Localizer.h"

#include "libs/core/Immortal.h"
#include "libs/core/SharedSlot.h"

namespace tovikcore::config {

namespace {
Immortal<SharedSlot<const Localizer>> gLocalizer;
}

void Localizer::Set(const std::shared_ptr<const Localizer>& inLocalizer)
{
    gLocalizer->SetIfEmpty(inLocalizer);
}

std::shared_ptr<const Localizer> Localizer::Get()
{
    return gLocalizer->Get();
}

} // namespace tovikcore::config
