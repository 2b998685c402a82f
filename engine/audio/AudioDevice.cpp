#include "audio/AudioDevice.h"

#include <SDL.h>

#include "audio/AudioMixer.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace lh {

namespace {
#if defined(__linux__) && !defined(__ANDROID__)
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// libasound prints its own complaints to stderr (ten lines on a machine without a sound
// card) before SDL reports the failure, which the caller turns into the game's one line.
// SDL loads libasound at run time, so its handler is set the same way, on the same copy
// of the library, which stays loaded.
void QuietenAlsa() {
#if defined(__linux__) && !defined(__ANDROID__)
    static const bool done = [] {
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&IgnoreAlsaMessage);
        return true;
    }();
    (void)done;
#endif
}
}  // namespace

void AudioDevice::Callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<AudioDevice*>(user);
    const int frames = len / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
    self->m_Mixer->Render(reinterpret_cast<float*>(stream), frames);
}

void AudioDevice::OpenNow() {
    QuietenAlsa();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_Error = SDL_GetError();
            m_State.store(State::Failed, std::memory_order_release);
            return;
        }
        m_StartedSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 512;  // about 11 ms per block: short enough for taps to feel immediate
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer always
    // renders 48 kHz float stereo.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_Device == 0) {
        m_Error = SDL_GetError();
        // Quitting the subsystem waits for its device-watching thread (up to a tenth of a
        // second with ALSA): done here, on the opening thread, it never holds up a frame.
        if (m_StartedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_StartedSubsystem = false;
        m_State.store(State::Failed, std::memory_order_release);
        return;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver()) m_Driver = driver;
    m_State.store(State::Open, std::memory_order_release);
}

std::unique_ptr<AudioDevice> AudioDevice::OpenAsync(AudioMixer& mixer) {
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->m_Mixer = &mixer;
    device->m_Opener = SDL_CreateThread(
        [](void* d) {
            static_cast<AudioDevice*>(d)->OpenNow();
            return 0;
        },
        "lh-audio-open", device.get());
    if (!device->m_Opener) device->OpenNow();  // no thread to be had: open it here
    return device;
}

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer, std::string* error) {
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->m_Mixer = &mixer;
    device->OpenNow();
    if (device->state() != State::Open) {
        if (error) *error = device->m_Error;
        return nullptr;
    }
    device->Resume();
    return device;
}

AudioDevice::State AudioDevice::Wait() {
    if (m_Opener) SDL_WaitThread(m_Opener, nullptr);
    m_Opener = nullptr;
    return state();
}

void AudioDevice::Resume() {
    if (m_Resumed || state() != State::Open) return;
    m_Resumed = true;
    SDL_PauseAudioDevice(m_Device, 0);
}

AudioDevice::~AudioDevice() {
    Wait();
    if (m_Device) SDL_CloseAudioDevice(m_Device);
    if (m_StartedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace lh
