#include "api/HandlerTable.h"

namespace NuvexaIF {

void AddExportHandlers(HandlerTable&) {}

} // namespace NuvexaIF
