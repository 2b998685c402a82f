// Atlas: a named set of sprites on one texture page, read from "<name>.atlas.json":
//   {"texture": "truck.png", "size": [W, H],
//    "sprites": [{"name": "wheel1", "rect": [x, y, w, h], "pivot": [px, py], "ppu": 100}]}
// The page path is relative to the atlas file. Atlases live in the resource store's
// "atlases/" folder; FindSprite looks a sprite up by name across all of them.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/Sprite.h"

namespace lh {

class Atlas {
public:
    const std::string& name() const { return m_Name; }
    const std::shared_ptr<Texture>& texture() const { return m_Texture; }
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return m_Sprites; }
    // The sprite of that name on this page, or null.
    std::shared_ptr<Sprite> Find(const std::string& spriteName) const;

    // Builds an atlas from its JSON text. `file` names it in log lines and locates the page
    // (loaded through ResourceStore::Load<Texture>). Broken entries are logged and skipped;
    // null only when the text is not an atlas at all. A missing page leaves the sprites
    // without a texture (logged once here).
    static std::shared_ptr<Atlas> Parse(const std::string& text, const std::string& file);

    // The atlas "atlases/<name>.atlas.json" through the resource store cache, or null.
    static std::shared_ptr<Atlas> Get(const std::string& name);
    // A sprite by name, searched in every atlas of "atlases/" in name order; "atlas/sprite"
    // names the atlas. Null (not logged: callers decide) when no atlas has it.
    static std::shared_ptr<Sprite> FindSprite(const std::string& spriteName);

    // Installs the resource-store loaders of Atlas ("atlases/<name>"), Sprite (by sprite
    // name) and Texture (by file path, ".png" optional). Called once at start-up.
    static void InstallLoaders();

private:
    std::string m_Name;
    std::shared_ptr<Texture> m_Texture;
    std::vector<std::shared_ptr<Sprite>> m_Sprites;
    std::unordered_map<std::string, size_t> m_Index;
};

}  // namespace lh
