// AudioDevice: the SDL sound output. It opens the default device as float32 stereo at
// 48 kHz and has SDL's callback thread pull every block from a mixer.
//
// Opening takes from a few to a hundred milliseconds (SDL probes its drivers, and on a
// machine without sound each one fails in turn), so it runs on a thread of its own,
// started at start-up: OpenAsync returns at once and the owner looks at state() each
// frame. The opener starts SDL's audio subsystem too: SDL's audio functions may be called
// from any thread, and nothing else in the engine starts, stops or uses that subsystem, so
// no other thread touches it while the opener runs; the destructor joins the opener before
// it closes anything. An open that fails quits the subsystem it started on the opener, as
// quitting waits for SDL's device-watching thread. The device stays paused (silent, no callbacks) until Resume, so the
// owner switches the mix from null output to the device between two frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Thread;

namespace lh {

class AudioMixer;

class AudioDevice {
public:
    static constexpr int kSampleRate = 48000;
    enum class State { Opening, Open, Failed };

    // Starts opening the default output on a thread, to be fed from mixer, which must
    // outlive the device (the owner destroys the device first).
    static std::unique_ptr<AudioDevice> OpenAsync(AudioMixer& mixer);
    // Opens it now and resumes it: null, with *error set to SDL's reason, when there is no
    // device or it cannot be opened.
    static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer, std::string* error = nullptr);

    // Joins the opener, then closes the device; SDL waits for a running callback to return.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    State state() const { return m_State.load(std::memory_order_acquire); }
    // Blocks until the opener is done; the state is Open or Failed after it.
    State Wait();
    // SDL's reason, once Failed.
    const std::string& error() const { return m_Error; }
    // Starts the callbacks of an open device. Main thread.
    void Resume();

    // SDL's name of the audio driver in use ("pulseaudio", "alsa", "dummy"), once open.
    const std::string& driverName() const { return m_Driver; }

private:
    AudioDevice() = default;
    static void Callback(void* user, uint8_t* stream, int len);
    void OpenNow();  // the opener's work

    // An SDL thread rather than a std::thread: SDL frees what it keeps per thread (its error
    // text) only for threads it made.
    SDL_Thread* m_Opener = nullptr;
    std::atomic<State> m_State{State::Opening};
    uint32_t m_Device = 0;
    bool m_StartedSubsystem = false;
    bool m_Resumed = false;
    AudioMixer* m_Mixer = nullptr;
    std::string m_Driver;
    std::string m_Error;
};

}  // namespace lh
