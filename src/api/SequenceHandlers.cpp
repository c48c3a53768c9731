#include "api/HandlerTable.h"

namespace NuvexaIF {

void AddSequenceHandlers(HandlerTable&) {}

} // namespace NuvexaIF
