#pragma once

#include <string>

namespace NuvexaIF {

// Makes the player library ready for players, unless it is. False when it cannot be.
bool InitializePlayerLibrary();

// At engine shutdown. The library comes back with the next player.
void TerminatePlayerLibrary();

} // namespace NuvexaIF
