// AudioSystem: the audio module's part in each World. It owns the software mixer and,
// in a windowed run, the SDL sound device that plays it.
//
// Output: a run that has a window starts opening the device at start-up, on the device's
// own thread (AudioDevice), as soon as the run loop says it wants one; the first frame
// after it is open switches the mix over to it. Until then, and in headless runs,
// tests and benchmarks, and in runs where the device is missing or refuses to open (one log
// line, then silence), the mix is on null output: each frame the mixer's playheads advance by the
// unscaled frame time, so clips end and report their position exactly as they would
// aloud. A sound started before the device opened is heard from the moment it opens, from
// where its playhead is then (a one-shot that ended meanwhile is not heard, as a late one
// would not be). Null output decodes no clip; with a device, clips decode on the audio
// worker (see AudioClip). Audio runs on unscaled time throughout, so sources keep playing
// at time scale 0.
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
    // True while the sound device plays the mix; false on null output (also while the
    // device is still opening).
    bool hasDevice() const { return m_Device != nullptr; }
    // True while the device's opener runs.
    bool deviceOpening() const { return m_Opening != nullptr; }

    // Whether the run has a window, and so wants the sound device: the run loop says so
    // when it opens the window, which starts opening it for the current world at once,
    // and has loaded clips decode ahead of their first play. Headless runs and tests play
    // on null output.
    static void SetDeviceWanted(bool wanted);

    // Clip decodes queued or running on the audio worker: a scene load that wants every
    // clip it references ready before its first frame waits (without blocking) until this
    // is 0. Always 0 on null output, which decodes nothing.
    static int DecodesPending();

    // Opens the sound device now if it is not open (waiting for an opener already
    // running); false, with one log line, if it cannot be opened, and the system stays on
    // null output. Main thread only.
    bool OpenDevice();
    // Closes the device and goes on with null output from the next frame.
    void CloseDevice();

    // Switches to the device once it is open, moves null output on by the unscaled frame
    // time, turns sources whose one-shot ended into stopped ones and logs what the audio
    // threads reported (a failed decode, a stream that fell behind).
    void BeginFrame() override;

private:
    friend class AudioSource;
    // Sources with a voice, polled each frame for one-shots that ended.
    void Track(AudioSource* source);
    void Untrack(AudioSource* source);

    void BeginOpening();
    void UseDevice(std::unique_ptr<AudioDevice> device);

    AudioMixer m_Mixer;
    std::unique_ptr<AudioDevice> m_Opening;  // still opening on its thread
    std::unique_ptr<AudioDevice> m_Device;
    bool m_OutputChosen = false;
    std::vector<AudioSource*> m_Sources;
};

}  // namespace lh
