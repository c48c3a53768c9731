#pragma once

#include "engine/NuvexaIFException.h"
#include "libs/core/ErrorManager.h"
#include "libs/core/Text.h"

#include <string_view>

namespace NuvexaIF {

// Installed for exactly the engine's life.
class NuvexaErrorManager final : public tovikcore::config::ErrorManager {
public:
    bool AlwaysFalse() const override { return false; }

    [[noreturn]] void ThrowLocalizedError(tovikcore::config::ErrorKind inKind, const char* inKey,
                                          bool inSilent) const override
    {
        std::string_view message = inKey;
        if (const size_t separator = message.find('='); separator != std::string_view::npos)
            message.remove_prefix(separator + 1);
        throw NuvexaIFException(
            {tovikcore::UTF8to16(message), inSilent, inKind == tovikcore::config::ErrorKind::kError});
    }
};

} // namespace NuvexaIF
