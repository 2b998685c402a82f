// Project-wide settings from "settings/project.json": tags, physics layers and which
// of them collide, sorting layers, the scene list (the first is the start scene) and the
// GUI's virtual height.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lh {

struct ProjectSettings {
    std::vector<std::string> scenes;
    std::vector<std::string> tags;
    std::array<std::string, 32> layers;  // index = layer number; empty = unused
    std::array<uint32_t, 32> collisionMask{};  // bit j of entry i: layers i and j collide
    std::vector<std::string> sortingLayers{"Default"};
    int guiHeight = 720;

    // -1 when the name is unknown.
    int LayerFromName(const std::string& name) const;
    int SortingLayerIndex(const std::string& name) const;
    bool LayersCollide(int a, int b) const;
    int SceneIndex(const std::string& name) const;

    // Reads settings from text; problems are logged with the file name and the defaults kept.
    static ProjectSettings Parse(const std::string& text, const std::string& file);
    // The settings of this run (defaults until Load succeeds).
    static ProjectSettings& Current();
    // Loads "settings/project.json" from the resource store into Current().
    static bool Load();
};

}  // namespace lh
