#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tovikaudiodevice {

class AudioMixer;

// The sound card in use.
struct AudioDevice {
    std::string name;
    int channelCount = 0;
    float sampleRate = 0.0f;
    int ioBlockSize = 0;
};

// Pulls a mixer in real time, on a thread of its own, for as long as it lives.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
};

// Plays the mixer on the default sound card. Where there is none, a timer pulls the mixer in its place, so that
// playback still keeps time. The mixer must outlive the output.
std::unique_ptr<AudioOutput> OpenAudioOutput(AudioMixer& ioMixer);

// Empty while no output plays on a sound card.
std::optional<AudioDevice> GetCurrentDevice();

} // namespace tovikaudiodevice
