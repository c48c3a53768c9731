/*
 * Installs the localizer on each attempt, ahead of starting the player library, whose result it
 * returns.
 */
#include "playback/PlayerLibrarySetup.h"

#include "engine/Localizer.h"
#include "libs/player/PlayerLibrary.h"

namespace NuvexaIF {

bool InitializePlayerLibrary()
{
    InstallLocalizer();
    return tovikplayer::Initialize();
}

void TerminatePlayerLibrary()
{
    tovikplayer::Terminate();
}

} // namespace NuvexaIF
