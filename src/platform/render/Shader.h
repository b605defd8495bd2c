#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/PropertySheet.h"

namespace hd {

/// Draw order buckets; lower queues draw first, from the Transparent queue on back to front.
struct RenderQueue {
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

enum class eBlendMode { Opaque, Alpha, Additive };
enum class eCullMode { Back, Front, Off };

struct RenderState {
    eBlendMode blend = eBlendMode::Opaque;
    eCullMode cull = eCullMode::Back;
    bool zWrite = true;
    bool zTest = true;
};

/// One GLSL program of a shader. The back end prepends "#version 330 core" and the engine's
/// declarations, so a pass's code may use:
///   vertex:   a_position (vec3), a_normal (vec3), a_uv (vec2), a_color (vec4), a_smoothNormal (vec3);
///             hd_ObjectToWorld (mat4; per instance when instanced), hd_WorldNormal(n),
///             hd_OutlineClip(clip, world_normal, width) (an outline hull's corner);
///             each instanced property as a `vec4` named like the property (per instance or uniform);
///   both:     hd_MatrixV, hd_MatrixP, hd_MatrixVP, hd_MatrixInvVP, hd_CameraPos, hd_ScreenParams (w, h, 1/w,
///   1/h),
///             _Time (t/20, t, 2t, 3t), hd_LightDir (the way the main light travels), hd_LightColor,
///             hd_AmbientSky / hd_AmbientEquator / hd_AmbientGround, hd_Lighting(normal);
///   fragment: writes hd_FragColor.
/// Any other `uniform` whose name matches a material, property-block or global value receives it;
/// a sampler2D with nothing set samples white. Textures may be sampled in the vertex stage too.
struct ShaderPass {
    std::string name;  // a pass named "Outline" draws only while "_OutlineWidth" is above zero
    std::string vertex;
    std::string fragment;
    RenderState state;
};

/// A named set of passes with its draw queue, its per-instance properties and default values.
class Shader final : public Object {
public:
    Shader(std::string name, std::vector<ShaderPass> passes, int render_queue = RenderQueue::Geometry,
           std::vector<std::string> instanced_properties = {}, PropertySheet defaults = {});

    const std::vector<ShaderPass>& passes() const { return _passes; }
    int renderQueue() const { return _render_queue; }
    /// Properties that vary per instance in an instanced draw (at most kMaxInstancedProperties).
    const std::vector<int>& instancedProperties() const { return _instanced; }
    const PropertySheet& defaults() const { return _defaults; }
    static constexpr int kMaxInstancedProperties = 4;

    /// A built-in ("HordeDash/Lit", "HordeDash/LitTransparent", "HordeDash/Toon", "HordeDash/OutlineOnly", "HordeDash/Unlit",
    /// "HordeDash/UnlitTransparent",
    /// "HordeDash/Sky", "HordeDash/Particle", "HordeDash/ParticleAdditive", "HordeDash/BlobShadow")
    /// or registered shader; null (with an error logged) if there is none by that name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// Makes a shader findable by its name; a later registration under the same name replaces it.
    static void Register(std::shared_ptr<Shader> shader);

    /// The id of a property name, for the int overloads of materials and property blocks.
    static int PropertyToID(std::string_view name) { return ShaderProperty::ToID(name); }

    // Global values, seen by every shader that declares a uniform of that name.
    static void SetGlobalFloat(std::string_view name, float v) {
        globals().SetFloat(ShaderProperty::ToID(name), v);
    }
    static void SetGlobalVector(std::string_view name, Vector4 v) {
        globals().SetVector(ShaderProperty::ToID(name), v);
    }
    static void SetGlobalColor(std::string_view name, Color c) {
        globals().SetColor(ShaderProperty::ToID(name), c);
    }
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
        globals().SetTexture(ShaderProperty::ToID(name), std::move(t));
    }
    static float GetGlobalFloat(std::string_view name) {
        return globals().GetFloat(ShaderProperty::ToID(name));
    }
    static Vector4 GetGlobalVector(std::string_view name) {
        return globals().GetVector(ShaderProperty::ToID(name));
    }
    static PropertySheet& globals();

private:
    std::vector<ShaderPass> _passes;
    int _render_queue;
    std::vector<int> _instanced;
    PropertySheet _defaults;
};

}  // namespace hd
