#pragma once

#include "libs/core/Localizer.h"

#include <string>
#include <string_view>

namespace NuvexaIF {

// The engine has no translations, so a key stands for itself.
class NuvexaLocalizer final : public tovikcore::config::Localizer {
public:
    std::u16string Localize(std::string_view inKey) const override;
    void NoOp() const override {}
};

// Makes the engine's localizer the process's, unless it has one.
void InstallLocalizer();

// The text to show of a key such as "(@@@/GPU/Label=Frame rate)". A text without "=" is answered as it is.
std::u16string ResolveKeyTextDefault(std::string_view inText);

} // namespace NuvexaIF
