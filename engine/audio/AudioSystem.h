// AudioSystem: the audio module's part in each World. It owns the software mixer and,
// in a windowed run, the SDL sound device that plays it.
//
// Output: the device opens on the first frame of a run that has a window. Headless runs,
// tests and benchmarks, and runs where the device is missing or refuses to open (one log
// line, then silence), use null output: each frame the mixer's playheads advance by the
// unscaled frame time, so clips end and report their position exactly as they would
// aloud. Audio runs on unscaled time throughout, so sources keep playing at time scale 0.
#pragma once

#include <memory>
#include <vector>

#include "audio/AudioMixer.h"
#include "core/World.h"

namespace lh {

class AudioDevice;
class AudioSource;

class AudioSystem final : public EngineSystem {
public:
    // Early in BeginFrame, so sources see this frame's playheads from Start on.
    static constexpr int kOrder = -50;

    AudioSystem();
    // Closes the device (waiting for its callback) before the mixer goes.
    ~AudioSystem() override;

    // The current World's system; null only if RegisterAudioTypes has not run. Do not call
    // while a World is being destroyed (components keep the pointer they took instead).
    static AudioSystem* Get();

    // The mixer every AudioSource of this world plays through; lives as long as the system.
    AudioMixer& mixer() { return m_Mixer; }
    // True while the sound device plays the mix; false on null output.
    bool hasDevice() const { return m_Device != nullptr; }

    // Whether the run has a window, and so wants the sound device: the run loop says so
    // when it opens the window. Headless runs and tests play on null output.
    static void SetDeviceWanted(bool wanted);

    // Opens the sound device now if it is not open; false, with one log line, if it cannot
    // be opened, and the system stays on null output. Main thread only.
    bool OpenDevice();
    // Closes the device and goes on with null output from the next frame.
    void CloseDevice();

    // Chooses the output on the first frame, moves null output on by the unscaled frame
    // time and turns sources whose one-shot ended into stopped ones.
    void BeginFrame() override;

private:
    friend class AudioSource;
    // Sources with a voice, polled each frame for one-shots that ended.
    void Track(AudioSource* source);
    void Untrack(AudioSource* source);

    AudioMixer m_Mixer;
    std::unique_ptr<AudioDevice> m_Device;
    bool m_OutputChosen = false;
    std::vector<AudioSource*> m_Sources;
};

}  // namespace lh
