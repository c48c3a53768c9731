#pragma once

#include "libs/core/Executor.h"

namespace tovikplayer {

// Opens the audio output and starts the library's threads, unless that has been done. False when it cannot.
bool Initialize();

// Closes the output and ends the threads once their work is done. The library may then be initialised again.
void Terminate();

// The threads that all players share.
enum class LibraryThread {
    kMain, // Shows frames and delivers every signal and callback, in order.
    kAudioPrefetch,
    kVideoPrefetch,
};

// The task is dropped while the library is not initialised.
void PostTo(LibraryThread inThread, tovikcore::Task inTask, std::chrono::milliseconds inDelay = {});

namespace MainThread {

inline void CallFunction(tovikcore::Task inTask, std::chrono::milliseconds inDelay = {})
{
    PostTo(LibraryThread::kMain, std::move(inTask), inDelay);
}

} // namespace MainThread
} // namespace tovikplayer
