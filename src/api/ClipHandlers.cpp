#include "api/HandlerTable.h"

namespace NuvexaIF {

void AddClipHandlers(HandlerTable&) {}

} // namespace NuvexaIF
