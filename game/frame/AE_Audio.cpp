/*
 * Forwards animation events to MgrAudio at volume and pitch 1. Start caches the sprite renderer,
 * which the gated methods consult through Visible; stopping and looping ignore visibility.
 */
#include "game/frame/AE_Audio.h"

#include <vector>

#include "core/Random.h"
#include "game/frame/App.h"
#include "game/frame/MgrAudio.h"
#include "render/SpriteRenderer.h"

namespace lh::game {

void AE_Audio::Start() { m_Sprite = GetComponent<SpriteRenderer>(); }

// An object without a sprite renderer counts as invisible, so its gated sounds never play.
bool AE_Audio::Visible() const { return m_Sprite && m_Sprite->isVisible(); }

void AE_Audio::AE_DefaultPlayAudio(const std::string& audioName) { App::MgrAudio()->Play(audioName, false, 1, 1); }
void AE_Audio::AE_DefaultMultPlayAudio(const std::string& audioName) { App::MgrAudio()->MultPlay(audioName, 1, 1); }
void AE_Audio::AE_PlayAudio(const std::string& audioName) {
    if (Visible()) App::MgrAudio()->Play(audioName, false, 1, 1);
}
void AE_Audio::AE_MultPlayAudio(const std::string& audioName) {
    if (Visible()) App::MgrAudio()->MultPlay(audioName, 1, 1);
}
void AE_Audio::AE_StopAudio(const std::string& audioName) { App::MgrAudio()->Stop(audioName); }
void AE_Audio::AE_PlayLoopAudio(const std::string& audioName) { App::MgrAudio()->Play(audioName, true, 1, 1); }

void AE_Audio::AE_PlayRandomAudio(const std::string& audioNames) {
    if (!Visible()) return;
    // Split at each single space; empty pieces (two spaces in a row) are pieces too.
    std::vector<std::string> names;
    std::string piece;
    for (char c : audioNames) {
        if (c == ' ') {
            names.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // Adds the piece after the last space. The list therefore holds at least one entry even for
    // empty input, and "a b" gives two. The index below stays in bounds only while Range leaves
    // out its upper end.
    names.push_back(piece);
    App::MgrAudio()->MultPlay(names[static_cast<size_t>(Random::Range(0, static_cast<int>(names.size())))], 1, 1);
}

}  // namespace lh::game
