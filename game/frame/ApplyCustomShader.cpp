/*
 * At start it reads the shader name of the renderer's material and assigns that name back if such
 * a shader is installed, or logs a warning if not.
 */
#include "game/frame/ApplyCustomShader.h"

#include "core/Log.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"

namespace lh::game {

void ApplyCustomShader::Start() {
    m_Materials.clear();
    m_Shaders.clear();
    if (auto* renderer = GetComponent<MeshRenderer>())
        if (renderer->material) m_Materials.push_back(renderer->material.asset);
    // A null material still gets an empty name, so both lists keep the same indexes.
    for (auto& m : m_Materials) m_Shaders.push_back(m ? m->shader : std::string());
    for (size_t i = 0; i < m_Materials.size(); ++i) {
        if (!m_Materials[i]) continue;
        if (Material::IsShaderInstalled(m_Shaders[i])) m_Materials[i]->shader = m_Shaders[i];
        else
            Log::Warning("ApplyCustomShader: no shader \"" + m_Shaders[i] +
                         "\" is installed; the material keeps its own");
    }
}

}  // namespace lh::game
