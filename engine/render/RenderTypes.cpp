// Registration of the render module's component types, loaders and systems.
#include "render/RenderTypes.h"
#include "io/Bundles.h"
#include "io/Web.h"
#include "render/Atlas.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "render/RenderSystem.h"
#include "render/SpriteRenderer.h"
#include "render/SpriteStrip.h"
#include "render/Texture.h"
#include "render/TextureDecoder.h"
#include "scene/Registry.h"

namespace lh {

// A viewport rect in content: [x, y, w, h].
template <>
struct FieldCodec<Rect> {
    static constexpr FieldKind kind = FieldKind::Array;
    static std::string TypeName() { return "Rect"; }
    // Writes v only when all four numbers pass, so a failed read leaves the field's earlier value
    // in place. [0, 0.5, 1, 0.5] is accepted and so is a size of 0, while [0, 0, -1, 1] is
    // refused; x and y may be negative.
    static bool Read(Rect& v, const nlohmann::json& j, LoadContext&, std::string& e) {
        if (j.is_array() && j.size() == 4) {
            float f[4];
            bool ok = true;
            // Once an element fails, ok stays false and the rest of f is left unset. The number
            // test must come before get<double>(), which throws on a string, and the check of ok
            // below must come before f is read.
            for (size_t i = 0; i < 4; ++i) {
                ok = ok && j[i].is_number() && std::isfinite(j[i].get<double>());
                if (ok) f[i] = j[i].get<float>();
            }
            if (ok && f[2] >= 0 && f[3] >= 0) {
                v = {f[0], f[1], f[2], f[3]};
                return true;
            }
        }
        e = "expected [x, y, w, h] with a size of at least 0";
        return false;
    }
};

void RegisterRenderTypes() {
    Atlas::InstallLoaders();
    Material::InstallLoader();
    Web::SetTextureDecoder([](const std::vector<uint8_t>& bytes, const std::string& name) {
        // PixelsWanted is asked for each texture as it is decoded, not once at registration, so a
        // later change in its answer is picked up.
        return Texture::FromBytes(bytes, name, Texture::PixelsWanted());
    });
    // A destroying bundle unload cannot free a texture a sprite still shows, so it only
    // drops the bundle's reference.
    Bundles::RegisterAssetType<Texture>("Texture", {".png"},
                                        [](const std::vector<uint8_t>& bytes, const std::string& name) {
                                            return Texture::FromBytes(bytes, name, Texture::PixelsWanted());
                                        });

    // The sorting fields are declared once here; the sprite, strip and mesh types below take them
    // over by naming Renderer as their base.
    Registry::Register<Renderer>("Renderer")
        .Base<Behaviour>()
        .Field("sortingLayerName", &Renderer::sortingLayerName)
        .Field("sortingOrder", &Renderer::sortingOrder);
    Registry::Register<SpriteRenderer>("SpriteRenderer")
        .Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
    Registry::Register<SpriteStrip>("SpriteStrip")
        .Base<Renderer>()
        .Field("sprite", &SpriteStrip::sprite)
        .Field("points", &SpriteStrip::points)
        .Field("tileWidth", &SpriteStrip::tileWidth)
        .Field("color", &SpriteStrip::color);
    // The four arrays are only the content form of a mesh: they are read when the renderer wakes,
    // so changing them afterwards does not change what is drawn. SetMesh or the Mesh itself is the
    // way to do that.
    Registry::Register<MeshRenderer>("MeshRenderer")
        .Base<Renderer>()
        .Field("material", &MeshRenderer::material)
        .Field("color", &MeshRenderer::color)
        .Field("vertices", &MeshRenderer::vertices)
        .Field("uv", &MeshRenderer::uv)
        .Field("triangles", &MeshRenderer::triangles)
        .Field("colors", &MeshRenderer::colors);
    // In clearFlags, "Skybox" shares the value 0 with "SolidColor", so content that asks for a
    // skybox is cleared to the background colour.
    Registry::Register<Camera>("Camera")
        .Base<Behaviour>()
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("minVisibleWidth", &Camera::minVisibleWidth)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Enum("clearFlags", &Camera::clearFlags, {{"SolidColor", 0}, {"Skybox", 0}, {"Depth", 1}, {"Nothing", 2}})
        .Field("rect", &Camera::rect);

    // The hook gives each world its own RenderSystem, owned by that world, which is what
    // RenderSystem::Get() finds and renderers join at Awake.
    World::AddCreationHook([](World& w) { w.AddOwnedSystem(std::make_unique<RenderSystem>(), RenderSystem::kOrder); });
    TextureDecoder::InstallUploadSystem();
}

}  // namespace lh
