// MgrAudio: plays every sound of the game by clip name. Each sound has its own audio
// source on a small object named "Audio:" + the clip name. Three tables remember the
// sources that can be found again by name (plain, bundle and persistent), so a looping
// sound is never started twice; MultPlay sounds are not remembered.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace lh {
class AudioSource;
class AudioClip;
}  // namespace lh

namespace lh::game {

class MgrAudio : public Behaviour {
public:
    // Parent of every scene-bound audio object ("Audio Root"), made when first needed.
    static Ref<Transform> AudioRoot;
    std::map<std::string, Ref<AudioSource>> m_Audios;
    std::map<std::string, Ref<AudioSource>> m_BundleAudios;
    std::map<std::string, Ref<AudioSource>> m_DontDestroyAudios;

    // The warning of every missing clip, followed by its name.
    static constexpr const char* kNoClip = "There is no this audio clip : ";

    AudioSource* Play(const std::string& clipName, bool loop = false, float volume = 1, float pitch = 1);
    AudioSource* Play(const std::string& clipName, float volume) { return Play(clipName, false, volume, 1); }
    AudioSource* Play(SceneObject* go, const std::string& clipName, bool loop = false, float volume = 1,
                      float pitch = 1);
    AudioSource* Play(SceneObject* go, const std::string& clipName, float volume) {
        return Play(go, clipName, false, volume, 1);
    }
    AudioSource* MultPlay(const std::string& clipName, float volume = 1, float pitch = 1);
    AudioSource* DontDestroyPlay(const std::string& clipName, bool loop = true, float volume = 1, float pitch = 1);
    void BundlePlay(const std::string& clipName, bool loop = false, float volume = 1);
    AudioSource* BundlePlay(std::shared_ptr<AudioClip> ob, const std::string& clipName, bool loop, float volume = 1);
    AudioSource* BPlay(std::shared_ptr<AudioClip> ob, const std::string& clipName, bool loop = false, float volume = 1,
                       bool isBundle = true);
    // Null, with a log line, when clipNames is empty.
    AudioSource* RandomPlay(const std::vector<std::string>& clipNames, bool loop = false);
    void RandomBundlePlay(const std::vector<std::string>& clipNames);
    void Pause(const std::string& clipName);
    void Stop(const std::string& clipName);
    bool IsPlaying(const std::string& clipName) const;
    void DestroyAudio(const std::string& clipName, float delay = 0, bool dontDestroyAudio = false);
    // Forgets every entry of the plain and bundle tables; touches no object.
    void Clear();
    // The plain table's source for the name (null if none), paused.
    AudioSource* GetAudio(const std::string& clipName);

private:
    std::shared_ptr<AudioClip> LoadClip(const std::string& clipName) const;
    AudioSource* MakeAudioObject(const std::string& clipName);
    static void Dispose(AudioSource* source);
    void DestroyAudioNow(const std::string& clipName, bool dontDestroyAudio);
};

}  // namespace lh::game
