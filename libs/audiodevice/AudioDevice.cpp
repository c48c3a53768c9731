/*
 * Pulls an AudioMixer in real time, either through an SDL audio callback or, when no device can be
 * opened, from a timer thread that discards the samples. OpenAudioOutput tries the sound card
 * first and waits for the outcome before it falls back. An output that opens a device publishes
 * its description in one record guarded by a mutex and clears it on destruction; GetCurrentDevice
 * hands out copies of that record. Both outputs hold the mixer by address, so it must stay alive
 * until their destructors have returned.
 */
#include "libs/audiodevice/AudioDevice.h"

#include "libs/audiodevice/AudioMixer.h"
#include "libs/core/CHandle.h"
#include "libs/core/Immortal.h"
#include "libs/core/ScopeExit.h"
#include "libs/core/Trace.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace tovikaudiodevice {
namespace {

struct CurrentDevice {
    static CurrentDevice& Get()
    {
        static tovikcore::Immortal<CurrentDevice> current;
        return *current;
    }

    void Set(std::optional<AudioDevice> inDevice)
    {
        const std::lock_guard lock(mutex);
        device = std::move(inDevice);
    }

    std::mutex mutex;
    std::optional<AudioDevice> device;
};

std::string GetDefaultDeviceName()
{
    char* name = nullptr;
    SDL_AudioSpec format{};
    // SDL allocates the name for the caller. The temporary handle frees it at the end of the
    // return statement, after the returned string has been copied from it.
    if (SDL_GetDefaultAudioInfo(&name, &format, SDL_FALSE) == 0 && name)
        return tovikcore::CHandle<char, SDL_free>(name).get();

    // Not every driver can tell its default; those that cannot list it first.
    const char* first = SDL_GetAudioDeviceName(0, SDL_FALSE);
    return first ? first : SDL_GetCurrentAudioDriver();
}

class SoundCardOutput final : public AudioOutput {
public:
    explicit SoundCardOutput(AudioMixer& ioMixer)
    {
        // Keeps SDL from taking over SIGINT and SIGTERM, and has to be set before the subsystem
        // starts.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        mInitialized = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;

        // Asking for a device that does not exist would make the driver complain on standard error.
        if (!mInitialized || SDL_GetNumAudioDevices(SDL_FALSE) == 0)
            return;

        SDL_AudioSpec format{};
        format.freq = kOutputSampleRate;
        format.format = AUDIO_F32SYS;
        format.channels = kOutputChannels;
        format.samples = kOutputBlockSize;
        format.callback = Fill;
        format.userdata = &ioMixer;
        // The null name picks the default device. With no changes allowed, SDL converts to
        // whatever the hardware runs at, so Fill can count on the format asked for. The result is
        // 0 on failure.
        mDevice = SDL_OpenAudioDevice(nullptr, SDL_FALSE, &format, nullptr, 0);
        if (!IsOpen())
            return;

        CurrentDevice::Get().Set(
            AudioDevice{GetDefaultDeviceName(), kOutputChannels, kOutputSampleRate, kOutputBlockSize});
        // A device opens paused, so the description is already published when the first block is
        // mixed.
        SDL_PauseAudioDevice(mDevice, SDL_FALSE);
    }

    ~SoundCardOutput() override
    {
        if (IsOpen()) {
            CurrentDevice::Get().Set(std::nullopt);
            // Closing waits for a callback that is still running, so the mixer is not touched
            // afterwards.
            SDL_CloseAudioDevice(mDevice);
        }
        // Subsystem starts are counted, so a successful one is balanced here even if no device was
        // opened.
        if (mInitialized)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsOpen() const { return mDevice != 0; }

private:
    static void Fill(void* ioMixer, Uint8* outBytes, int inByteCount)
    {
        // Two floats make 8 bytes, so a buffer of 8192 bytes holds 1024 frames.
        constexpr int kBytesPerFrame = kOutputChannels * sizeof(float);
        static_cast<AudioMixer*>(ioMixer)->Mix(reinterpret_cast<float*>(outBytes), inByteCount / kBytesPerFrame);
    }

    bool mInitialized = false;
    SDL_AudioDeviceID mDevice = 0;
};

class TimerOutput final : public AudioOutput {
public:
    explicit TimerOutput(AudioMixer& ioMixer)
        : mThread([&ioMixer](const std::stop_token& inStop) { Run(ioMixer, inStop); })
    {}

private:
    using Clock = std::chrono::steady_clock;
    using Blocks = std::chrono::duration<int64_t, std::ratio<kOutputBlockSize, kOutputSampleRate>>;

    static void Run(AudioMixer& ioMixer, const std::stop_token& inStop)
    {
        // A process that was suspended goes on from where it was, as it would on a sound card.
        constexpr Blocks kLongestCatchUp{8};

        std::array<float, kOutputBlockSize * kOutputChannels> samples;
        Clock::time_point start = Clock::now();
        // Block n is due at start + n * 1024 / 48000 seconds, about 21.3 ms apart. Counting from
        // start rather than from the last wake-up keeps late wake-ups and rounding from adding up.
        for (Blocks played{1}; !inStop.stop_requested(); ++played) {
            ioMixer.Mix(samples.data(), kOutputBlockSize);
            // Up to 8 blocks (about 171 ms) of delay are made up by mixing without sleeping.
            // Beyond that, start moves so that the current block is due now: at block 100 it
            // becomes now minus 2.13 s, and the next block follows one period later.
            if (Clock::now() - start > played + kLongestCatchUp)
                start = Clock::now() - std::chrono::ceil<Clock::duration>(played);
            std::this_thread::sleep_until(start + std::chrono::ceil<Clock::duration>(played));
        }
    }

    // Its destructor requests the stop and joins, which takes until the current block's sleep
    // ends.
    std::jthread mThread;
};

// Null without a sound card.
std::unique_ptr<AudioOutput> OpenSoundCard(AudioMixer& ioMixer)
{
    // Declared first so that it runs last, after SDL_GetError has been read on this same thread.
    const tovikcore::ScopeExit cleanUp(SDL_TLSCleanup);
    if (auto soundCard = std::make_unique<SoundCardOutput>(ioMixer); soundCard->IsOpen())
        return soundCard;

    TOVIK_TRACE("AudioDevice", 5, "No sound card: a timer keeps time. ", SDL_GetError());
    return nullptr;
}

} // namespace

std::unique_ptr<AudioOutput> OpenAudioOutput(AudioMixer& ioMixer)
{
    // SDL leaves storage behind on a thread that meets an error, and that of the caller's is not ours to clear.
    if (auto soundCard = std::async(std::launch::async, OpenSoundCard, std::ref(ioMixer)).get())
        return soundCard;
    return std::make_unique<TimerOutput>(ioMixer);
}

std::optional<AudioDevice> GetCurrentDevice()
{
    CurrentDevice& current = CurrentDevice::Get();
    const std::lock_guard lock(current.mutex);
    // The copy is made before the lock is released, so Set cannot change the name while it is
    // read.
    return current.device;
}

} // namespace tovikaudiodevice
