// Material: how a mesh is shaded. The shader is a name, not a program: "Sprites/Default"
// (alpha blending) unless it names an additive one ("Particles/Additive"). Materials are
// shared; content names them by path ("materials/water" reads materials/water.material.json:
// {"shader": "...", "color": "#RRGGBB[AA]", "texture": "atlases/world.png"}).
#pragma once

#include <memory>
#include <string>

#include "core/Math.h"
#include "render/Texture.h"

namespace lh {

enum class BlendMode { Alpha, Additive };

class Material {
public:
    std::string shader = "Sprites/Default";
    Color color = Color::White();
    std::shared_ptr<Texture> texture;  // null draws the mesh in colour only

    // Additive when the shader's name says so, alpha blending otherwise.
    BlendMode blend() const;

    // Whether the renderer knows a shader of that name ("Sprites/Default",
    // "Sprites/Additive", "Unlit/Transparent", "Unlit/Texture", "Unlit/Color").
    static bool IsShaderInstalled(const std::string& name);

    // Reads a material file; broken fields are logged and left at their defaults.
    static std::shared_ptr<Material> Parse(const std::string& text, const std::string& file);
    // Installs the resource-store loader for Material. Called once at start-up.
    static void InstallLoader();
};

}  // namespace lh
