/*
 * Stands in for translation by turning keys into UTF-16 text.
 */
#include "engine/Localizer.h"

#include "libs/core/Text.h"

namespace NuvexaIF {

std::u16string NuvexaLocalizer::Localize(std::string_view inKey) const
{
    return tovikcore::UTF8to16(inKey);
}

void InstallLocalizer()
{
    tovikcore::config::Localizer::Set(std::make_shared<NuvexaLocalizer>());
}

std::u16string ResolveKeyTextDefault(std::string_view inText)
{
    // Only the wrapped form loses its closing bracket, and the first "=" splits: "(@@@/A=b=c)"
    // gives "b=c", while "a=b)" keeps its bracket and gives "b)".
    std::string_view key = inText;
    if (key.starts_with("(@@@/") && key.ends_with(')'))
        key.remove_suffix(1);
    const size_t separator = key.find('=');
    return tovikcore::UTF8to16(separator == std::string_view::npos ? inText : key.substr(separator + 1));
}

} // namespace NuvexaIF
