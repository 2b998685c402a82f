// ApplyCustomShader: re-binds the materials of its renderer to the platform's own copies of
// their shaders, by name, before the first frame. A shader that is not installed is kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"

namespace lh {
class Material;
}

namespace lh::game {

class ApplyCustomShader : public Behaviour {
public:
    std::vector<std::shared_ptr<Material>> m_Materials;
    std::vector<std::string> m_Shaders;

    void Start() override;
};

}  // namespace lh::game
