/*
 * Reads materials from JSON and derives their blending from the shader name. The loader adds
 * ".material.json" to the path and passes the text to Parse, which starts from a default Material
 * and replaces only the fields it can read. Text that is not a JSON object gives null.
 */
#include "render/Material.h"
#include "core/JsonInput.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "io/ResourceStore.h"
#include "scene/Registry.h"

namespace lh {

BlendMode Material::blend() const {
    // Matches anywhere in the name and minds case: "Particles/Additive" is additive,
    // "particles/additive" is not.
    return shader.find("Additive") != std::string::npos ? BlendMode::Additive : BlendMode::Alpha;
}

std::shared_ptr<Material> Material::Parse(const std::string& text, const std::string& file) {
    nlohmann::json j;
    if (!ParseJsonInput(text, j) || !j.is_object()) {
        Log::Error("Material: " + file + " is not a JSON object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    if (j.contains("shader")) {
        if (j["shader"].is_string()) m->shader = j["shader"].get<std::string>();
        else Log::Error("Material: " + file + ": \"shader\" must be a name");
    }
    if (j.contains("color") && !codec::ReadColor(j["color"], m->color))
        Log::Error("Material: " + file + ": \"color\" must be \"#RRGGBB[AA]\" or [r, g, b(, a)]");
    if (j.contains("texture")) {
        if (j["texture"].is_string()) {
            // The path goes to the store as written, not relative to the material file as an atlas
            // page would be.
            m->texture = ResourceStore::Load<Texture>(j["texture"].get<std::string>());
            if (!m->texture)
                Log::Error("Material: " + file + ": texture \"" + j["texture"].get<std::string>() + "\" not found");
        } else {
            Log::Error("Material: " + file + ": \"texture\" must be a path");
        }
    }
    return m;
}

void Material::InstallLoader() {
    ResourceStore::RegisterLoader<Material>([](const std::string& path) -> std::shared_ptr<Material> {
        auto text = ResourceStore::ReadText(path + ".material.json");
        if (!text) return nullptr;
        return Parse(*text, path + ".material.json");
    });
}

// Needs an exact match. blend() does not ask this list, so "Particles/Additive" blends additively
// although this returns false for it.
bool Material::IsShaderInstalled(const std::string& name) {
    static const char* const installed[] = {"Sprites/Default", "Sprites/Additive", "Unlit/Transparent", "Unlit/Texture",
                                            "Unlit/Color"};
    for (const char* n : installed)
        if (name == n) return true;
    return false;
}

}  // namespace lh
