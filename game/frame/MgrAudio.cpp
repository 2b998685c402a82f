/*
 * Plays sounds by clip name and remembers their sources in three tables: ordinary, persistent and
 * bundle sounds. A play call first looks for a living source of that name, and otherwise loads the
 * clip, makes a source, records it, starts it and, unless it loops, books its removal after the
 * clip's length. MultPlay alone records nothing. Timed removals go through MgrTool, except those
 * of persistent sounds, which run as routines on this manager. Callbacks hold a Ref to the manager
 * and check it, since it may be gone when they run.
 */
#include "game/frame/MgrAudio.h"

#include <sstream>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Transform.h"
#include "core/World.h"
#include "game/frame/App.h"
#include "game/frame/MgrBundle.h"
#include "game/frame/MgrPrefab.h"
#include "game/frame/MgrResource.h"
#include "game/frame/MgrTool.h"

namespace lh::game {

// Common parent of the ordinary and bundle audio objects, made on demand and made again if it has
// died.
Ref<Transform> MgrAudio::AudioRoot;

namespace {
// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Play comes last, so the sound starts with its clip, loop, volume and pitch already set.
void Setup(AudioSource* src, std::shared_ptr<AudioClip> clip, bool loop, float volume, float pitch) {
    src->SetClip(std::move(clip));
    src->SetLoop(loop);
    src->SetVolume(volume);
    src->SetPitch(pitch);
    src->SetPlayOnAwake(false);
    src->Play();
}

// A source that is alive and found in a table, or null (the entry is dropped).
AudioSource* Live(std::map<std::string, Ref<AudioSource>>& table, const std::string& name) {
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    // The source can die while its entry remains; dropping the entry lets the caller make a new
    // one.
    if (!it->second) {
        table.erase(it);
        return nullptr;
    }
    return it->second.Get();
}
}  // namespace

// Logs the missing clip here, so callers simply return null.
std::shared_ptr<AudioClip> MgrAudio::LoadClip(const std::string& clipName) const {
    auto clip = App::MgrResource()->Load<AudioClip>(clipName, ResourceRoot::AudioRoot);
    if (!clip) App::LogWarning(std::string(kNoClip) + clipName);
    return clip;
}

// The "Audio:" prefix marks objects made by this manager; Dispose relies on it, so the two must
// change together.
AudioSource* MgrAudio::MakeAudioObject(const std::string& clipName) {
    SceneObject* o = World::Get().CreateObject("Audio:" + clipName);
    if (!AudioRoot) AudioRoot = World::Get().CreateObject("Audio Root")->transform();
    o->transform()->SetParent(AudioRoot.Get(), true);
    return o->AddComponent<AudioSource>();
}

AudioSource* MgrAudio::Play(const std::string& clipName, bool loop, float volume, float pitch) {
    if (AudioSource* src = Live(m_Audios, clipName)) {
        // A remembered source keeps its own settings; it only sounds again if it stopped.
        if (!src->isPlaying()) src->Play();
        return src;
    }
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    AudioSource* src = MakeAudioObject(clipName);
    m_Audios[clipName] = src;
    double length = clip->length();
    Setup(src, clip, loop, volume, pitch);
    if (!loop) {
        // ref names this very source: if it has died and another now plays under the same name,
        // the callback leaves the new one alone.
        Ref<AudioSource> ref(src);
        Ref<MgrAudio> self(this);
        App::MgrTool()->YieldMethod(static_cast<float>(length), [self, ref, clipName] {
            if (self && ref) self->DestroyAudio(clipName, 0, false);
        });
    }
    return src;
}

AudioSource* MgrAudio::Play(SceneObject* go, const std::string& clipName, bool loop, float volume, float pitch) {
    if (!go || !go->IsAlive()) return nullptr;
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    // A source already on the object is reused, and Setup replaces its clip and settings.
    AudioSource* src = go->GetComponent<AudioSource>();
    if (!src) src = go->AddComponent<AudioSource>();
    // A living source already recorded under this name keeps its entry.
    if (!Live(m_Audios, clipName)) m_Audios[clipName] = src;
    double length = clip->length();
    Setup(src, clip, loop, volume, pitch);
    if (!loop) DestroyAudio(clipName, static_cast<float>(length), false);
    return src;
}

// Makes a new source on each call, so the same clip can overlap itself. Pause, Stop and IsPlaying
// cannot find it by name, and the world destroys its object after the clip's length.
AudioSource* MgrAudio::MultPlay(const std::string& clipName, float volume, float pitch) {
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    AudioSource* src = MakeAudioObject(clipName);
    double length = clip->length();
    Setup(src, clip, false, volume, pitch);
    World::Get().Destroy(src->gameObject(), static_cast<float>(length));
    return src;
}

AudioSource* MgrAudio::DontDestroyPlay(const std::string& clipName, bool loop, float volume, float pitch) {
    if (AudioSource* src = Live(m_DontDestroyAudios, clipName)) {
        if (!src->isPlaying()) src->Play();
        return src;
    }
    auto clip = LoadClip(clipName);
    if (!clip) return nullptr;
    // Not placed under Audio Root, which is never marked persistent; this object is marked on its
    // own.
    SceneObject* o = World::Get().CreateObject("Audio:" + clipName);
    AudioSource* src = o->AddComponent<AudioSource>();
    World::Get().MarkPersistent(o);
    m_DontDestroyAudios[clipName] = src;
    double length = clip->length();
    Setup(src, clip, loop, volume, pitch);
    if (!loop) {
        // Its clean-up is a routine of its own on this persistent manager, not of MgrTool,
        // so the scene loader's MgrTool.Clear() cannot cancel it while the sound lives on.
        Ref<MgrAudio> self(this);
        // The values are passed as parameters, not captured: a coroutine copies its parameters
        // into its frame, while captures would die with the temporary lambda at the end of this
        // statement.
        StartRoutine([](Ref<MgrAudio> mgr, std::string name, float delay) -> Routine {
            co_await Seconds(delay);
            if (mgr) mgr->DestroyAudioNow(name, true);
        }(self, clipName, static_cast<float>(length)));
    }
    return src;
}

// Returns before the clip is loaded; the sound starts in the callback, and nothing plays if no
// clip arrives.
void MgrAudio::BundlePlay(const std::string& clipName, bool loop, float volume) {
    if (loop)
        if (AudioSource* src = Live(m_BundleAudios, clipName))
            if (src->isPlaying()) return;  // a loop is never started twice
    Ref<MgrAudio> self(this);
    StartRoutine(App::MgrBundle()->IE_LoadAssetAsync<AudioClip>(
        Bundles::BundleName(clipName), clipName,
        [self, clipName, loop, volume](std::shared_ptr<AudioClip> clip) {
            if (self && clip) self->BPlay(clip, clipName, loop, volume, false);
        },
        true));
}

AudioSource* MgrAudio::BundlePlay(std::shared_ptr<AudioClip> ob, const std::string& clipName, bool loop, float volume) {
    return BPlay(std::move(ob), clipName, loop, volume, false);
}

// A living source of this name wins over the clip passed in, which is then ignored; a null clip
// matters only when there is none.
AudioSource* MgrAudio::BPlay(std::shared_ptr<AudioClip> ob, const std::string& clipName, bool loop, float volume,
                             bool) {
    if (AudioSource* src = Live(m_BundleAudios, clipName)) {
        if (!src->isPlaying()) src->Play();
        return src;
    }
    if (!ob) {
        App::LogWarning(std::string(kNoClip) + clipName);
        return nullptr;
    }
    AudioSource* src = MakeAudioObject(clipName);
    m_BundleAudios[clipName] = src;
    double length = ob->length();
    Setup(src, ob, loop, volume, 1);
    if (!loop) {
        Ref<AudioSource> ref(src);
        Ref<MgrAudio> self(this);
        App::MgrTool()->YieldMethod(static_cast<float>(length), [self, ref, clipName] {
            if (!self || !ref) return;
            App::MgrPrefab()->Unload(ref->gameObject(), 0);
            self->DestroyAudio(clipName, 0, false);
        });
    }
    return src;
}

AudioSource* MgrAudio::RandomPlay(const std::vector<std::string>& clipNames, bool loop) {
    if (clipNames.empty()) {
        Log::Error("MgrAudio.RandomPlay: no clip names to choose from");
        return nullptr;
    }
    const std::string& name = clipNames[static_cast<size_t>(Random::Range(0, static_cast<int>(clipNames.size())))];
    // A loop goes through Play so that it can be stopped by name; a single sound goes through
    // MultPlay so that repeats can overlap.
    return loop ? Play(name, true, 1, 1) : MultPlay(name, 1, 1);
}

void MgrAudio::RandomBundlePlay(const std::vector<std::string>& clipNames) {
    if (clipNames.empty()) {
        Log::Error("MgrAudio.RandomBundlePlay: no clip names to choose from");
        return;
    }
    // The chosen clip always loops, at full volume.
    BundlePlay(clipNames[static_cast<size_t>(Random::Range(0, static_cast<int>(clipNames.size())))], true, 1);
}

// Reaches the ordinary table only; persistent and bundle sounds play on.
void MgrAudio::Pause(const std::string& clipName) {
    if (AudioSource* src = Live(m_Audios, clipName)) src->Pause();
}

// The entry stays, so a later Play of this name restarts the same source with its old settings.
void MgrAudio::Stop(const std::string& clipName) {
    if (AudioSource* src = Live(m_Audios, clipName)) src->Stop();
}

bool MgrAudio::IsPlaying(const std::string& clipName) const {
    for (auto* table : {&m_Audios, &m_DontDestroyAudios, &m_BundleAudios}) {
        auto it = table->find(clipName);
        // Tests the reference itself because Live may erase entries, which a const method cannot
        // do.
        if (it != table->end()) return it->second && it->second->isPlaying();
    }
    return false;
}

void MgrAudio::Dispose(AudioSource* source) {
    if (!source) return;
    SceneObject* o = source->gameObject();
    // An object of this manager's own goes entirely; on a caller's object only the source is
    // removed.
    if (o && StartsWith(o->name(), "Audio:")) World::Get().Destroy(o);
    else World::Get().Destroy(source);  // the object came from Play(go, ...) and is the caller's
}

// With true it touches the persistent table only; with false it removes the name from both the
// ordinary and the bundle table. Unknown names do nothing.
void MgrAudio::DestroyAudioNow(const std::string& clipName, bool dontDestroyAudio) {
    if (dontDestroyAudio) {
        auto it = m_DontDestroyAudios.find(clipName);
        if (it != m_DontDestroyAudios.end()) {
            Dispose(it->second.Get());
            m_DontDestroyAudios.erase(it);
        }
        return;
    }
    auto it = m_Audios.find(clipName);
    if (it != m_Audios.end()) {
        Dispose(it->second.Get());
        m_Audios.erase(it);
    }
    auto bt = m_BundleAudios.find(clipName);
    if (bt != m_BundleAudios.end()) {
        if (bt->second) {
            Dispose(bt->second.Get());
            ResourceStore::ReleaseUnused();
        }
        m_BundleAudios.erase(bt);
    }
}

// Even a delay of 0 goes through MgrTool's timer. The name is looked up when the timer fires, not
// now.
void MgrAudio::DestroyAudio(const std::string& clipName, float delay, bool dontDestroyAudio) {
    Ref<MgrAudio> self(this);
    App::MgrTool()->YieldMethod(delay, [self, clipName, dontDestroyAudio] {
        if (self) self->DestroyAudioNow(clipName, dontDestroyAudio);
    });
}

// Only forgets the sources, without stopping or destroying them; the persistent table is kept.
void MgrAudio::Clear() {
    m_Audios.clear();
    m_BundleAudios.clear();
}

// The source is handed over paused, so the caller must start it again to hear it.
AudioSource* MgrAudio::GetAudio(const std::string& clipName) {
    AudioSource* src = Live(m_Audios, clipName);
    if (src) src->Pause();
    return src;
}

}  // namespace lh::game
