// The game's headless fixture: the engine fixture plus the game's types, a small App
// template (with its MgrData child and the gesture object) and short test clips.
#pragma once

#include <string>

#include "support/Fixture.h"

namespace lh::test {

class GameFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a mono 16-bit WAV of `seconds` at Resources/Audios/<name>.wav.
    void WriteClip(const std::string& name, double seconds);
    // Writes scenes/<name>.scene.json holding one object of that name (plus optional JSON
    // objects) so a test can see which scene is loaded.
    void WriteScene(const std::string& name, const std::string& extraObjects = "");
};

}  // namespace lh::test
