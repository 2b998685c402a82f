// AudioDevice: the SDL sound output. It opens the default device as float32 stereo at
// 48 kHz and has SDL's callback thread pull every block from a mixer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lh {

class AudioMixer;

class AudioDevice {
public:
    static constexpr int kSampleRate = 48000;

    // Starts SDL's audio subsystem if needed and opens the default output, feeding it from
    // mixer, which must outlive the device (the owner destroys the device first). Null,
    // with *error set to SDL's reason, when there is no device or it cannot be opened.
    static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer, std::string* error = nullptr);

    // Closes the device; SDL waits for a running callback to return first.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // SDL's name of the audio driver in use ("pulseaudio", "alsa", "dummy").
    const std::string& driverName() const { return m_Driver; }

private:
    AudioDevice() = default;
    static void Callback(void* user, uint8_t* stream, int len);

    uint32_t m_Device = 0;
    bool m_StartedSubsystem = false;
    AudioMixer* m_Mixer = nullptr;
    std::string m_Driver;
};

}  // namespace lh
