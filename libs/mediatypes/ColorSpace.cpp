/*
 * Derives identity from content: a colour space's GUID is built from its profile's GUID and its
 * own two fields.
 */
#include "libs/mediatypes/ColorSpace.h"

#include "libs/core/Text.h"

namespace tovikmediatypes {

using tovikcore::Concat;
using tovikcore::Guid;

Guid ColorProfile::ToGuid() const
{
    // The length marks where the name ends; the sign tells missing data from empty data.
    std::string content = Concat(name.size(), ':', name, data ? '+' : '-');
    if (data)
        content.append(data->begin(), data->end());
    return Guid::CreateFromContent(content);
}

Guid ColorSpace::ToGuid() const
{
    return Guid::CreateFromContent(Concat(baseColorProfile.ToGuid(), ':', baseProfileType, ':', linearized));
}

} // namespace tovikmediatypes
