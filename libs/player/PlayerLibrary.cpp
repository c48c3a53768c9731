/*
 * Keeps one audio output and three executors for the whole process, behind a single mutex.
 * Initialize sets up both or neither, Terminate takes them down, and PostTo queues a task on the
 * chosen executor. The threads pointer doubles as the mark that the library is initialised.
 */
#include "libs/player/PlayerLibrary.h"

#include "libs/audiodevice/AudioDevice.h"
#include "libs/core/Immortal.h"
#include "libs/core/Trace.h"
#include "libs/player/AudioDeviceRenderer.h"

#include <array>
#include <mutex>

namespace tovikplayer {
namespace {

// In the order of LibraryThread.
using Threads = std::array<tovikcore::Executor, 3>;

struct Library {
    static Library& Get()
    {
        static tovikcore::Immortal<Library> library;
        return *library;
    }

    std::mutex mutex;
    std::unique_ptr<Threads> threads;
    std::unique_ptr<tovikaudiodevice::AudioOutput> output;
};

} // namespace

bool Initialize()
{
    using tovikcore::Executor;

    Library& library = Library::Get();
    const std::lock_guard lock(library.mutex);
    if (library.threads)
        return true;

    try {
        // Held in a local until the executors exist: if one of them throws, the output is
        // released, the library stays uninitialised and a later call can try again.
        auto output = tovikaudiodevice::OpenAudioOutput(AudioDeviceRenderer::Instance().GetMixer());
        library.threads.reset(new Threads{Executor("Player main"), Executor("Player audio"), Executor("Player video")});
        library.output = std::move(output);
        return true;
    } catch (const std::exception& error) {
        TOVIK_TRACE("Player", 5, "Initialize: ", error.what());
        return false;
    }
}

void Terminate()
{
    // Their last tasks may post, or call a host that makes a player, so the threads end after the lock is released.
    std::unique_ptr<Threads> threads;

    Library& library = Library::Get();
    // Declared after the local threads, so it is destroyed, and the mutex released, before they
    // are.
    const std::lock_guard lock(library.mutex);
    library.output.reset();
    threads.swap(library.threads);
}

void PostTo(LibraryThread inThread, tovikcore::Task inTask, std::chrono::milliseconds inDelay)
{
    Library& library = Library::Get();
    const std::lock_guard lock(library.mutex);
    // The enum value is the array index: kAudioPrefetch is 1, the second executor.
    if (library.threads)
        (*library.threads)[static_cast<size_t>(inThread)].PostAfter(inDelay, std::move(inTask));
}

} // namespace tovikplayer
