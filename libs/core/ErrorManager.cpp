#include "libs/core/ErrorManager.h"

#include "libs/core/Executor.h"
#include "libs/core/Immortal.h"
#include "libs/core/Localizer.h"
#include "libs/core/SharedSlot.h"
#include "libs/core/Text.h"

#include <stdexcept>

namespace tovikcore::config {

namespace {
Immortal<SharedSlot<const ErrorManager>> gManager;
}

int ErrorManager::RunAndRecordErrors(const std::function<int()>& inFunction) const
{
    int result = kFailed;
    RunAndContainErrors("ErrorManager", [&] { result = inFunction(); });
    return result;
}

void ErrorManager::ThrowLocalizedError(ErrorKind, const char* inKey, bool) const
{
    const std::shared_ptr<const Localizer> localizer = Localizer::Get();
    throw std::runtime_error(localizer ? UTF16to8(localizer->Localize(inKey)) : inKey);
}

std::shared_ptr<const ErrorManager> GetErrorManager()
{
    std::shared_ptr<const ErrorManager> manager = gManager->Get();
    return manager ? manager : std::make_shared<ErrorManager>();
}

void SetErrorManager(std::shared_ptr<const ErrorManager> inManager)
{
    gManager->Exchange(std::move(inManager));
}

void ResetToDefaultErrorManager()
{
    gManager->Exchange(nullptr);
}

void ThrowError(const char* inKey)
{
    GetErrorManager()->ThrowLocalizedError(ErrorKind::kError, inKey, false);
    std::terminate(); // An override that returns has broken its contract.
}

} // namespace tovikcore::config
