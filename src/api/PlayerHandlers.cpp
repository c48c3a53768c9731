#include "api/HandlerTable.h"

namespace NuvexaIF {

void AddPlayerHandlers(HandlerTable&) {}

} // namespace NuvexaIF
