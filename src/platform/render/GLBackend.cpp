// OpenGL 3.3 core drawing of a FramePlan through libepoxy.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>

#include "absl/container/flat_hash_map.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderBackend.h"

namespace hd {
namespace {

// Draws a finished FramePlan with OpenGL: the plan's instances and particle vertices are uploaded,
// then each camera pass sets its viewport, clears, draws its sky and walks its calls in order.
// Each draw goes through Bind, which fetches or builds the shader program, applies the pass state
// and fills uniforms. Programs, meshes and textures are built on first use and cached by instance
// ID; a version number triggers a new upload and a periodic sweep drops dead meshes and textures.
// Drawing lands in an offscreen target that is copied to the window and kept for reading back. A
// GL context must be current throughout.
constexpr const char* kCommon = R"(
uniform mat4 hd_MatrixV;
uniform mat4 hd_MatrixP;
uniform mat4 hd_MatrixVP;
uniform mat4 hd_MatrixInvVP;
uniform vec3 hd_CameraPos;
uniform vec4 hd_ScreenParams;
uniform vec4 _Time;
uniform vec3 hd_LightDir;
uniform vec4 hd_LightColor;
uniform vec3 hd_AmbientSky;
uniform vec3 hd_AmbientEquator;
uniform vec3 hd_AmbientGround;
vec3 hd_Lighting(vec3 n) {
    n = normalize(n);
    vec3 ambient = n.y >= 0.0 ? mix(hd_AmbientEquator, hd_AmbientSky, n.y) : mix(hd_AmbientEquator, hd_AmbientGround, -n.y);
    return ambient + hd_LightColor.rgb * max(dot(n, -hd_LightDir), 0.0);
}
)";

// These locations are a contract with the vertex arrays: MeshFor fills 0 to 4 from one interleaved
// buffer, while the particle array feeds 0, 2 and 3 and leaves 1 and 4 constant.
constexpr const char* kVertexInputs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec3 a_smoothNormal;
)";

// Normals go through the cofactor matrix: the inverse transpose up to scale, so non-uniform
// scaling keeps faces lit correctly without an inverse per vertex.
constexpr const char* kNormalHelper = R"(
vec3 hd_WorldNormal(vec3 n) {
    mat3 m = mat3(hd_ObjectToWorld);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    return normalize(cof * n) * sign(dot(m[0], cross(m[1], m[2])));
}
// An outline hull's corner: pushed out in clip space along the world normal by `width` of the
// screen height, so a cartoon line is as wide whatever the distance.
vec4 hd_OutlineClip(vec4 clip, vec3 world_normal, float width) {
    vec2 dir = (hd_MatrixVP * vec4(world_normal, 0.0)).xy;
    float len = length(dir);
    dir = len > 1e-6 ? dir / len : vec2(0.0);
    dir.x *= hd_ScreenParams.y * hd_ScreenParams.z;
    clip.xy += dir * (width * 2.0 * clip.w);
    return clip;
}
)";

// A mat4 attribute takes four locations in a row, one per column, so the matrix fills 5 to 8 and
// the instanced properties start at 9. Build writes the 5 as text in the shader source, so both
// must change together.
constexpr GLuint kInstanceMatrixLocation = 5;
// GL 3.3 guarantees 16 attribute locations, 0 to 15, which leaves room for seven vec4 properties
// from here on.
constexpr GLuint kInstancePropLocation = 9;
// Position 3, normal 3, uv 2, color 4 and smooth normal 3 make 15 floats, a stride of 60 bytes.
// The array and the sizes table in MeshFor must add up to the same number.
constexpr int kMeshFloats = 15;

// Uniforms the backend fills itself. Model changes per draw; the others hold for a whole camera
// pass and go through UploadCameraValue.
enum class eBuiltin {
    None,
    Model,
    V,
    P,
    VP,
    InvVP,
    CameraPos,
    ScreenParams,
    LightDir,
    LightColor,
    AmbSky,
    AmbEq,
    AmbGround
};

// Linear search is enough because this runs when a program is built and the answer is stored in
// its UniformSlot. A name not in the table, such as _Time, gives None and is then looked up as an
// ordinary shader property.
eBuiltin BuiltinFor(std::string_view name) {
    static const std::pair<std::string_view, eBuiltin> table[] = {
        {"hd_ObjectToWorld", eBuiltin::Model},
        {"hd_MatrixV", eBuiltin::V},
        {"hd_MatrixP", eBuiltin::P},
        {"hd_MatrixVP", eBuiltin::VP},
        {"hd_MatrixInvVP", eBuiltin::InvVP},
        {"hd_CameraPos", eBuiltin::CameraPos},
        {"hd_ScreenParams", eBuiltin::ScreenParams},
        {"hd_LightDir", eBuiltin::LightDir},
        {"hd_LightColor", eBuiltin::LightColor},
        {"hd_AmbientSky", eBuiltin::AmbSky},
        {"hd_AmbientEquator", eBuiltin::AmbEq},
        {"hd_AmbientGround", eBuiltin::AmbGround},
    };
    for (const auto& [n, b] : table)
        if (n == name) return b;
    return eBuiltin::None;
}

// One active uniform, resolved once at build time so that Bind compares integers instead of names
// on every draw.
struct UniformSlot {
    GLint location;
    GLenum type;
    eBuiltin builtin;
    int property;   // when not a builtin
    int instanced;  // slot among the shader's instanced properties, or -1
};

// A linked shader variant. A failed build is kept too, with ok false, so that Bind skips it and
// the same error is not logged on each draw.
struct Program {
    GLuint id = 0;
    bool ok = false;
    std::vector<UniformSlot> uniforms;
    // The camera pass whose values this program last received. Zero never matches a running pass,
    // as DrawCamera raises its counter before drawing, so a new program gets its camera values on
    // first use.
    uint64_t camera_stamp = 0;
};

// The GPU copy of a mesh. The weak pointer lets the mesh die normally, and SweepCaches reads its
// expiry as the sign to free the buffers; a vao of 0 means nothing has been created yet.
struct GpuMesh {
    std::weak_ptr<Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<std::pair<size_t, GLsizei>> submeshes;  // byte offset, index count
};

// The GPU copy of a texture, under the same rules as GpuMesh: it does not keep its source alive,
// and an id of 0 means not created yet.
struct GpuTexture {
    std::weak_ptr<Texture2D> source;
    uint64_t version = 0;
    GLuint id = 0;
};

// Returns 0 on failure, with the compiler's message in log (cut to the buffer size) and the shader
// object already deleted. On success the caller owns the returned shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[4096];
        glGetShaderInfoLog(s, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void UploadMatrix(GLint loc, const Matrix4x4& m) {
    // GL_FALSE means no transpose, so the matrix must lie in memory column by column.
    glUniformMatrix4fv(loc, 1, GL_FALSE, m.m.data());
}

// Owns every GL object it creates. The destructor deletes them, so the context must still be
// current when the backend is destroyed.
class GLBackend final : public RenderBackend {
public:
    // Must succeed before the first Draw. It makes the objects that last as long as the backend;
    // the frame target waits for Draw, which knows the size.
    bool Init(std::string* error) {
        const int version = epoxy_gl_version();
        // Epoxy reports the version as major times ten plus minor: 3.3 is 33, and a context giving
        // 31 is refused with the text 3.1.
        if (version < 33) {
            if (error)
                *error = "OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
                         std::to_string(version % 10);
            return false;
        }
        glGenVertexArrays(1, &_empty_vao);
        glGenVertexArrays(1, &_particle_vao);
        glGenBuffers(1, &_particle_vbo);
        glGenBuffers(1, &_instance_vbo);
        glBindVertexArray(_particle_vao);
        // glVertexAttribPointer records the buffer bound at that moment in the vertex array. Draw
        // can therefore refill this same buffer each frame without describing the layout again.
        glBindBuffer(GL_ARRAY_BUFFER, _particle_vbo);
        const GLsizei stride = sizeof(ParticleVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
        glBindVertexArray(0);

        const uint8_t white[4] = {255, 255, 255, 255};
        // One white pixel stands in for a sampler without a texture: multiplying by white leaves
        // the other factors unchanged.
        glGenTextures(1, &_white);
        glBindTexture(GL_TEXTURE_2D, _white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFrontFace(GL_CW);  // front faces wind clockwise in the left-handed world
        // Four samples smooth the long straight edges of low-poly shapes.
        GLint max_samples = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
        // A limit of 8 gives 4 samples, a limit of 2 gives 2. With 1, EnsureTarget makes no
        // separate resolve target.
        _samples = std::clamp(max_samples, 1, 4);
        return true;
    }

    ~GLBackend() override {
        // A program that failed to compile has id 0, which GL ignores on deletion; one that failed
        // to link has a real id and is freed here.
        for (auto& [key, p] : _programs) glDeleteProgram(p.id);
        for (auto& [key, m] : _meshes) DeleteMesh(m);
        for (auto& [key, t] : _textures) glDeleteTextures(1, &t.id);
        glDeleteTextures(1, &_white);
        glDeleteBuffers(1, &_particle_vbo);
        glDeleteBuffers(1, &_instance_vbo);
        glDeleteVertexArrays(1, &_particle_vao);
        glDeleteVertexArrays(1, &_empty_vao);
        DeleteTarget();
    }

    bool isNull() const override { return false; }

    // The plan is borrowed for the length of the call: DrawCamera and its helpers read it through
    // _plan and _pass. Afterwards _plan is cleared, and the image stays available to ReadFrame.
    void Draw(const FramePlan& plan, int width, int height) override {
        EnsureTarget(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        // Scissor, depth mask and color mask all limit glClear. The last pass of the previous
        // frame may have left depth writes off, which would keep old depth values in the target.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        if (!plan.instances.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, _instance_vbo);
            // All instances go up once, before any camera, because calls refer to them by index.
            // Respecifying the whole buffer lets the driver hand out new storage instead of
            // waiting for draws still using the old one.
            glBufferData(GL_ARRAY_BUFFER, plan.instances.size() * sizeof(InstanceData), plan.instances.data(),
                         GL_STREAM_DRAW);
        }
        if (!plan.particleVertices.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, _particle_vbo);
            glBufferData(GL_ARRAY_BUFFER, plan.particleVertices.size() * sizeof(ParticleVertex),
                         plan.particleVertices.data(), GL_STREAM_DRAW);
        }
        _plan = &plan;
        for (const CameraPass& pass : plan.cameras) DrawCamera(pass);
        _plan = nullptr;

        // Resolve the samples, then show the frame; the resolved image stays for screenshots.
        if (_resolve != _fbo) {
            // GL cannot read pixels straight from a multisampled framebuffer, so the samples are
            // first merged into a plain one. Source and target rectangles must be the same size
            // for such a blit.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolve);
            glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolve);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _has_frame = true;
        // The counter is raised first, so the sweep runs after frames 300, 600 and so on, once
        // drawing is done and no cache entry is in use.
        if (++_frames % 300 == 0) SweepCaches();
    }

    // Copies the last drawn frame as tightly packed RGB, three bytes per pixel, and sets the size
    // to match. Returns false, leaving the outputs alone, when no frame has been drawn yet.
    bool ReadFrame(std::vector<uint8_t>& rgb, int& width, int& height) override {
        if (!_has_frame) return false;
        width = _width;
        height = _height;
        std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolve);
        // The default alignment of 4 pads each row: at width 5 a row has 15 bytes but GL would
        // step by 16 and write past the end of rows.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // GL rows run bottom up; images top down.
        rgb.resize(rows.size());
        const size_t stride = static_cast<size_t>(width) * 3;
        // Image row y comes from GL row height - 1 - y: with height 3, rows 0, 1, 2 are read from
        // 2, 1, 0.
        for (int y = 0; y < height; ++y)
            std::memcpy(&rgb[static_cast<size_t>(y) * stride],
                        &rows[static_cast<size_t>(height - 1 - y) * stride], stride);
        return true;
    }

private:
    // Creates the offscreen target, or does nothing while the size is unchanged. A new size
    // discards the old images, so _has_frame drops to false until Draw finishes.
    void EnsureTarget(int width, int height) {
        if (_fbo && width == _width && height == _height) return;
        DeleteTarget();
        _width = width;
        _height = height;
        glGenFramebuffers(1, &_fbo);
        glGenRenderbuffers(1, &_color);
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render", "the {}x{} frame image is incomplete", width, height);
        // With one sample the drawing target is also the finished frame. Draw and DeleteTarget
        // compare the two names to know whether a second framebuffer exists.
        _resolve = _fbo;
        if (_samples > 1) {
            glGenFramebuffers(1, &_resolve);
            glGenRenderbuffers(1, &_resolve_color);
            glBindRenderbuffer(GL_RENDERBUFFER, _resolve_color);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, _resolve);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolve_color);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _has_frame = false;
    }

    // The shared name case matters here: when _resolve equals _fbo it is deleted once, as _fbo.
    // Zeroing the names makes a repeated call harmless.
    void DeleteTarget() {
        if (!_fbo) return;
        if (_resolve != _fbo) {
            glDeleteFramebuffers(1, &_resolve);
            glDeleteRenderbuffers(1, &_resolve_color);
        }
        glDeleteFramebuffers(1, &_fbo);
        glDeleteRenderbuffers(1, &_color);
        glDeleteRenderbuffers(1, &_depth);
        _fbo = _color = _depth = _resolve = _resolve_color = 0;
    }

    // Draws one camera over what earlier cameras left in the target, in the order clear, sky, then
    // calls as the plan sorted them.
    void DrawCamera(const CameraPass& pass) {
        // A new stamp makes every program count as stale, so each one reloads its camera values
        // the first time this pass binds it.
        ++_camera_stamp;
        _pass = &pass;
        // Projection stands on the left, so a point is multiplied by the view first. Both results
        // are computed once here and shared by all programs in the pass.
        _vp = pass.projection * pass.view;
        _inv_vp = _vp.inverse();
        const GLint x = static_cast<GLint>(pass.pixelRect.x), y = static_cast<GLint>(pass.pixelRect.y);
        const GLsizei w = static_cast<GLsizei>(pass.pixelRect.width),
                      h = static_cast<GLsizei>(pass.pixelRect.height);
        glViewport(x, y, w, h);
        // The viewport does not restrict glClear; the scissor does. Without it a camera covering
        // part of the screen would wipe the others' pixels.
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        // With any other flag nothing is cleared, and this camera draws over both the color and
        // the depth of the cameras before it.
        GLbitfield clear = 0;
        if (pass.clearFlags == eCameraClearFlags::Skybox || pass.clearFlags == eCameraClearFlags::SolidColor)
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        else if (pass.clearFlags == eCameraClearFlags::Depth)
            clear = GL_DEPTH_BUFFER_BIT;
        if (clear) {
            const Color& c = pass.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            // A transparent call of the previous camera may have turned depth writes off, and the
            // depth clear would then do nothing.
            glDepthMask(GL_TRUE);
            glClear(clear);
        }
        // The scissor test also cuts glBlitFramebuffer, so leaving it on would limit Draw's final
        // copies to this camera's rectangle.
        glDisable(GL_SCISSOR_TEST);
        if (pass.sky && pass.sky->shader()) DrawSky(*pass.sky);
        for (const DrawCall& call : pass.calls) {
            if (call.kind == eDrawKind::Particles)
                DrawParticles(call);
            else
                DrawMesh(call);
        }
    }

    // Sets blend, cull and depth state in full on each bind, so that no pass depends on what the
    // one before it left behind.
    void ApplyState(const RenderState& s) {
        if (s.blend == eBlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            if (s.blend == eBlendMode::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
        if (s.cull == eCullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cull == eCullMode::Back ? GL_BACK : GL_FRONT);
        }
        glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
        if (s.zTest) {
            glEnable(GL_DEPTH_TEST);
            // Less-or-equal lets a later pass of the same shader draw again on surfaces whose
            // depth the first pass has just written.
            glDepthFunc(GL_LEQUAL);
        } else {
            // In GL, switching the depth test off also stops depth writes, whatever zWrite asked
            // for.
            glDisable(GL_DEPTH_TEST);
        }
    }

    // Binds the pass's program and fills every uniform it declares.
    bool Bind(const Shader& shader, size_t pass_index, bool instanced, const Material& material,
              const PropertySheet* block, const InstanceData* single) {
        // The reference points into a flat hash map and holds until the next program is inserted.
        // Nothing below inserts one; TextureFor touches another map.
        Program& p = GetProgram(shader, pass_index, instanced);
        if (!p.ok) return false;
        glUseProgram(p.id);
        ApplyState(shader.passes()[pass_index].state);
        // Uniform values stay in the program object between binds. Camera values are therefore
        // sent once per program and pass, while Model and the properties are sent on every bind.
        const bool camera_fresh = p.camera_stamp != _camera_stamp;
        p.camera_stamp = _camera_stamp;
        int unit = 0;
        const PropertySheet& globals = Shader::globals();
        for (const UniformSlot& u : p.uniforms) {
            if (u.builtin != eBuiltin::None) {
                if (u.builtin == eBuiltin::Model) {
                    // Sky and particle draws pass no instance and get the identity, so particle
                    // vertices must already be in world space.
                    UploadMatrix(u.location, single ? single->model : Matrix4x4::identity());
                } else if (camera_fresh) {
                    UploadCameraValue(u);
                }
                continue;
            }
            if (u.instanced >= 0) {  // only present as a uniform in the single-draw variant
                // The slot number is the property's position in the shader's instancedProperties
                // list, so props must be filled in that same order. Without an instance the value
                // is zero.
                Vector4 v = single ? single->props[u.instanced] : Vector4{};
                glUniform4f(u.location, v.x, v.y, v.z, v.w);
                continue;
            }
            // The lookup goes from the draw's block to the material to the globals. The first
            // sheet that has the property wins even if its type does not fit, and the uniform then
            // takes its default.
            const PropertySheet::Value* value = nullptr;
            if (block) value = block->Find(u.property);
            if (!value) value = material.values().Find(u.property);
            if (!value) value = globals.Find(u.property);
            if (u.type == GL_SAMPLER_2D) {
                std::shared_ptr<Texture2D> tex;
                if (value)
                    if (auto* t = std::get_if<std::shared_ptr<Texture2D>>(value)) tex = *t;
                // The unit is selected before TextureFor runs, because an upload there binds the
                // texture to the active unit. Otherwise it would replace the texture bound for the
                // previous sampler.
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, tex ? TextureFor(tex) : _white);
                glUniform1i(u.location, unit);
                ++unit;
                continue;
            }
            // Defaults for a property found nowhere: zero for numbers and vectors, identity for
            // matrices. A float fills x alone, so a vec4 uniform given 2 receives (2, 0, 0, 0).
            Vector4 v;
            Matrix4x4 m = Matrix4x4::identity();
            if (value) {
                if (auto* f = std::get_if<float>(value))
                    v = {*f, 0, 0, 0};
                else if (auto* vec = std::get_if<Vector4>(value))
                    v = *vec;
                else if (auto* mat = std::get_if<Matrix4x4>(value))
                    m = *mat;
            }
            switch (u.type) {
                case GL_FLOAT:
                    glUniform1f(u.location, v.x);
                    break;
                case GL_FLOAT_VEC2:
                    glUniform2f(u.location, v.x, v.y);
                    break;
                case GL_FLOAT_VEC3:
                    glUniform3f(u.location, v.x, v.y, v.z);
                    break;
                case GL_FLOAT_VEC4:
                    glUniform4f(u.location, v.x, v.y, v.z, v.w);
                    break;
                case GL_INT:
                    // Properties hold no integers, so an int uniform takes the float's x with the
                    // fraction cut off: 2.9 becomes 2.
                    glUniform1i(u.location, static_cast<GLint>(v.x));
                    break;
                case GL_FLOAT_MAT4:
                    UploadMatrix(u.location, m);
                    break;
                default:
                    break;
            }
        }
        glActiveTexture(GL_TEXTURE0);
        return true;
    }

    // Relies on _pass, _plan, _vp and _inv_vp, so it may run only inside DrawCamera. Light and
    // ambient colors belong to the whole frame but are sent along with the camera values.
    void UploadCameraValue(const UniformSlot& u) {
        const CameraPass& c = *_pass;
        const FramePlan& f = *_plan;
        switch (u.builtin) {
            case eBuiltin::V:
                UploadMatrix(u.location, c.view);
                break;
            case eBuiltin::P:
                UploadMatrix(u.location, c.projection);
                break;
            case eBuiltin::VP:
                UploadMatrix(u.location, _vp);
                break;
            case eBuiltin::InvVP:
                UploadMatrix(u.location, _inv_vp);
                break;
            case eBuiltin::CameraPos:
                glUniform3f(u.location, c.position.x, c.position.y, c.position.z);
                break;
            case eBuiltin::ScreenParams:
                // Width, height and their inverses: 1920 by 1080 makes y * z equal 1080 / 1920 =
                // 0.5625, the factor hd_OutlineClip uses to keep lines equally wide in both
                // directions.
                glUniform4f(u.location, c.pixelRect.width, c.pixelRect.height, 1.0f / c.pixelRect.width,
                            1.0f / c.pixelRect.height);
                break;
            case eBuiltin::LightDir:
                glUniform3f(u.location, f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
                break;
            case eBuiltin::LightColor:
                glUniform4f(u.location, f.lightColor.r, f.lightColor.g, f.lightColor.b, f.lightColor.a);
                break;
            case eBuiltin::AmbSky:
                glUniform3f(u.location, f.ambientSky.r, f.ambientSky.g, f.ambientSky.b);
                break;
            case eBuiltin::AmbEq:
                glUniform3f(u.location, f.ambientEquator.r, f.ambientEquator.g, f.ambientEquator.b);
                break;
            case eBuiltin::AmbGround:
                glUniform3f(u.location, f.ambientGround.r, f.ambientGround.g, f.ambientGround.b);
                break;
            default:
                break;
        }
    }

    // A width in the draw's block overrides the material's. At zero or below, DrawMesh leaves out
    // the pass named Outline, whose hull would not be pushed outwards at all.
    static bool OutlineOff(const Material& m, const PropertySheet* block) {
        static const int id = ShaderProperty::ToID("_OutlineWidth");
        float w = block && block->Has(id) ? block->GetFloat(id) : m.GetFloat(id);
        return w <= 0.0f;
    }

    void DrawSky(const Material& sky) {
        const Shader& shader = *sky.shader();
        // The core profile refuses to draw without a vertex array, even when no attribute is read.
        // The sky's vertex shader has to derive its three corners from gl_VertexID.
        glBindVertexArray(_empty_vao);
        for (size_t i = 0; i < shader.passes().size(); ++i)
            if (Bind(shader, i, false, sky, nullptr, nullptr)) glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // Here call.first and call.count are a range of vertices in the shared particle buffer, not
    // instances as in DrawMesh.
    void DrawParticles(const DrawCall& call) {
        const Shader& shader = *call.material->shader();
        glBindVertexArray(_particle_vao);
        // The particle array leaves locations 1 and 4 disabled, so the shader reads these
        // constants instead: both normals point up. Such constants belong to the context, not the
        // vertex array, and are set anew for each call.
        glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
        glVertexAttrib3f(4, 0.0f, 1.0f, 0.0f);
        for (size_t i = 0; i < shader.passes().size(); ++i)
            if (Bind(shader, i, false, *call.material, nullptr, nullptr))
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(call.first), static_cast<GLsizei>(call.count));
    }

    // Draws one submesh with every pass of its shader. The mesh pointer is dereferenced at once
    // and must not be null; a submesh index past the end or an empty submesh draws nothing.
    void DrawMesh(const DrawCall& call) {
        GpuMesh* gm = MeshFor(call.mesh);
        if (!gm || call.submesh >= static_cast<int>(gm->submeshes.size())) return;
        const auto [offset, count] = gm->submeshes[call.submesh];
        if (count == 0) return;
        const Shader& shader = *call.material->shader();
        glBindVertexArray(gm->vao);
        // Must follow the binding of the mesh's vertex array, since the instance attributes are
        // recorded in whichever array is bound.
        if (call.instanced) BindInstances(call.first);
        // A single draw reads its matrix and properties from the plan's own memory and gets them
        // as uniforms, bypassing the instance buffer.
        const InstanceData* single = call.instanced ? nullptr : &_plan->instances[call.first];
        for (size_t i = 0; i < shader.passes().size(); ++i) {
            if (shader.passes()[i].name == "Outline" && OutlineOff(*call.material, call.block)) continue;
            if (!Bind(shader, i, call.instanced, *call.material, call.block, single)) continue;
            if (call.instanced)
                glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset),
                                        static_cast<GLsizei>(call.count));
            else
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset));
        }
    }

    // Points the instance attributes at the call's first instance. GL 3.3 has no base-instance
    // draw, so the start is built into the offsets: first = 10 begins 10 * sizeof(InstanceData)
    // bytes in.
    void BindInstances(uint32_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, _instance_vbo);
        const GLsizei stride = sizeof(InstanceData);
        const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(kInstanceMatrixLocation + c);
            glVertexAttribPointer(kInstanceMatrixLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
            // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
            glVertexAttribDivisor(kInstanceMatrixLocation + c, 1);
        }
        for (GLuint k = 0; k < Shader::kMaxInstancedProperties; ++k) {
            glEnableVertexAttribArray(kInstancePropLocation + k);
            glVertexAttribPointer(
                kInstancePropLocation + k, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(base + offsetof(InstanceData, props) + k * sizeof(Vector4)));
            glVertexAttribDivisor(kInstancePropLocation + k, 1);
        }
    }

    // Instanced and single draws need different vertex sources, so each shader pass can have two
    // programs, built the first time each is wanted.
    Program& GetProgram(const Shader& shader, size_t pass_index, bool instanced) {
        const ShaderPass& pass = shader.passes()[pass_index];
        auto key = std::make_tuple(shader.GetInstanceID(), pass_index, instanced);
        auto [it, fresh] = _programs.try_emplace(key);
        if (fresh) it->second = Build(shader, pass, instanced);
        return it->second;
    }

    // Puts the source together, compiles, links and lists the active uniforms. Every failure is
    // logged and returns a Program whose ok is still false.
    Program Build(const Shader& shader, const ShaderPass& pass, bool instanced) {
        Program p;
        std::string decl;
        // The same names are declared as per-instance attributes or as uniforms, so pass code
        // reads hd_ObjectToWorld and the properties alike in both variants.
        if (instanced) {
            decl += "layout(location = 5) in mat4 hd_ObjectToWorld;\n";
            for (size_t k = 0; k < shader.instancedProperties().size(); ++k)
                decl += "layout(location = " + std::to_string(kInstancePropLocation + k) + ") in vec4 " +
                        ShaderProperty::Name(shader.instancedProperties()[k]) + ";\n";
        } else {
            decl += "uniform mat4 hd_ObjectToWorld;\n";
            for (int id : shader.instancedProperties())
                decl += "uniform vec4 " + ShaderProperty::Name(id) + ";\n";
        }
        // The version line has to come first, and the declarations must precede kNormalHelper,
        // which uses hd_ObjectToWorld. The #line directive restarts numbering, so compiler
        // messages count lines within the pass's own text.
        const std::string vs = std::string("#version 330 core\n") + kCommon + kVertexInputs + decl +
                               kNormalHelper + "#line 1\n" + pass.vertex;
        const std::string fs = std::string("#version 330 core\n") + kCommon +
                               "out vec4 hd_FragColor;\n#line 1\n" + pass.fragment;
        std::string log;
        GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
        GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
        if (!v || !f) {
            Log::Error("render", "shader '{}' pass '{}'{} does not compile:\n{}", shader.name(), pass.name,
                       instanced ? " (instanced)" : "", log);
            if (v) glDeleteShader(v);
            return p;
        }
        p.id = glCreateProgram();
        glAttachShader(p.id, v);
        glAttachShader(p.id, f);
        glLinkProgram(p.id);
        // Shaders attached to a program are only marked for deletion; GL frees them together with
        // the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buffer[4096];
            glGetProgramInfoLog(p.id, sizeof buffer, nullptr, buffer);
            Log::Error("render", "shader '{}' pass '{}' does not link:\n{}", shader.name(), pass.name,
                       buffer);
            return p;
        }
        GLint n = 0;
        glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &n);
        for (GLint i = 0; i < n; ++i) {
            char name[256];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
            std::string_view nm(name);
            // GL reports an array as name[0]. The suffix is cut for the builtin and property
            // lookup, while the location is asked for with the full name.
            if (auto b = nm.find('['); b != std::string_view::npos) nm = nm.substr(0, b);
            UniformSlot slot{glGetUniformLocation(p.id, name), type, BuiltinFor(nm), -1, -1};
            // A uniform inside a uniform block has no location of its own and cannot be set with
            // glUniform calls.
            if (slot.location < 0) continue;
            if (slot.builtin == eBuiltin::None) {
                slot.property = ShaderProperty::ToID(nm);
                const auto& ids = shader.instancedProperties();
                if (auto it = std::find(ids.begin(), ids.end(), slot.property); it != ids.end())
                    slot.instanced = static_cast<int>(it - ids.begin());
            }
            p.uniforms.push_back(slot);
        }
        p.ok = true;
        return p;
    }

    // Returns the mesh's GPU copy, uploading it when new or when its version has changed. An edit
    // to the mesh without a new version is not seen. The pointer holds until the next mesh is
    // inserted into the map.
    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh) {
        GpuMesh& gm = _meshes[mesh->GetInstanceID()];
        if (gm.vao && gm.version == mesh->version()) return &gm;
        if (!gm.vao) {
            glGenVertexArrays(1, &gm.vao);
            glGenBuffers(1, &gm.vbo);
            glGenBuffers(1, &gm.ebo);
        }
        gm.source = mesh;
        gm.version = mesh->version();
        const size_t n = mesh->vertices.size();
        std::vector<float> data(n * kMeshFloats);
        for (size_t i = 0; i < n; ++i) {
            float* d = &data[i * kMeshFloats];
            Vector3 p = mesh->vertices[i];
            // Optional streams may be missing or shorter than the positions. The gaps become an up
            // normal, a zero uv, white, and the vertex's ordinary normal in place of the smooth
            // one.
            Vector3 nn = i < mesh->normals.size() ? mesh->normals[i] : Vector3::up();
            Vector2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vector2{};
            Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::white();
            Vector3 s = i < mesh->smoothNormals.size() ? mesh->smoothNormals[i] : nn;
            const float v[kMeshFloats] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y,
                                          c.r, c.g, c.b, c.a,  s.x,  s.y,  s.z};
            std::memcpy(d, v, sizeof v);
        }
        std::vector<uint32_t> indices;
        gm.submeshes.clear();
        for (const auto& sm : mesh->submeshes) {
            // All submeshes share one index buffer. Sizes 6 and 12 give the pairs (0, 6) and (24,
            // 12), as six 4-byte indices come before the second.
            gm.submeshes.emplace_back(indices.size() * sizeof(uint32_t), static_cast<GLsizei>(sm.size()));
            // An index past the last vertex is turned into 0 so that it does not read outside the
            // vertex buffer: with 8 vertices, 12 becomes 0.
            for (uint32_t i : sm) indices.push_back(i < n ? i : 0);
        }
        // The vertex array has to be bound first, because it records the element buffer binding.
        // DrawMesh then needs to bind nothing but the array.
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = kMeshFloats * sizeof(float);
        const GLint sizes[5] = {3, 3, 2, 4, 3};
        size_t offset = 0;
        // The running offsets are 0, 12, 24, 32 and 48 bytes, in the same order in which the
        // vertex was packed above.
        for (GLuint loc = 0; loc < 5; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, sizes[loc], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset));
            offset += sizes[loc] * sizeof(float);
        }
        return &gm;
    }

    // Returns the GL texture, uploading it when new or when its version has changed. An upload
    // leaves it bound to the active unit. Filter and wrap are also read at upload, so changes to
    // them arrive with the next version.
    GLuint TextureFor(const std::shared_ptr<Texture2D>& tex) {
        GpuTexture& gt = _textures[tex->GetInstanceID()];
        if (gt.id && gt.version == tex->version()) return gt.id;
        if (!gt.id) glGenTextures(1, &gt.id);
        gt.source = tex;
        gt.version = tex->version();
        glBindTexture(GL_TEXTURE_2D, gt.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (tex->format() == eTextureFormat::RGBAHalf)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, tex->width(), tex->height(), 0, GL_RGBA, GL_HALF_FLOAT,
                         tex->halves().data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, tex->bytes().data());
        const GLint filter = tex->filterMode == eFilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = tex->wrapMode == eWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // One mip level is uploaded, and GL's default minifying filter expects a full chain, so
        // the filter must be set for the texture to be complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return gt.id;
    }

    void DeleteMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }

    // GPU copies of meshes and textures nobody holds any more.
    void SweepCaches() {
        for (auto it = _meshes.begin(); it != _meshes.end();) {
            if (it->second.source.expired()) {
                DeleteMesh(it->second);
                // The iterator steps on before the erase, because erasing from an absl
                // flat_hash_map invalidates the erased position and returns no next one.
                _meshes.erase(it++);
            } else {
                ++it;
            }
        }
        for (auto it = _textures.begin(); it != _textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                _textures.erase(it++);
            } else {
                ++it;
            }
        }
    }

    // Keyed by shader instance ID, pass index and whether the variant is instanced. SweepCaches
    // leaves these alone, so programs live as long as the backend.
    absl::flat_hash_map<std::tuple<uint64_t, size_t, bool>, Program> _programs;
    absl::flat_hash_map<uint64_t, GpuMesh> _meshes;
    absl::flat_hash_map<uint64_t, GpuTexture> _textures;
    GLuint _fbo = 0, _color = 0, _depth = 0;  // drawn into, multisampled
    GLuint _resolve = 0, _resolve_color = 0;  // the finished frame (the same as _fbo without samples)
    GLint _samples = 1;
    int _width = 0, _height = 0;
    // True once the target holds a finished frame of the current size; ReadFrame depends on it.
    bool _has_frame = false;
    GLuint _empty_vao = 0, _particle_vao = 0, _particle_vbo = 0, _instance_vbo = 0, _white = 0;
    uint64_t _camera_stamp = 0;
    uint64_t _frames = 0;
    // Borrowed pointers, valid while Draw runs.
    const FramePlan* _plan = nullptr;
    const CameraPass* _pass = nullptr;
    Matrix4x4 _vp, _inv_vp;
};

}  // namespace

// Returns null when the context is too old, with the reason in error if the caller passed one. The
// caller owns the backend.
std::unique_ptr<RenderBackend> CreateGLBackend(std::string* error) {
    auto backend = std::make_unique<GLBackend>();
    if (!backend->Init(error)) return nullptr;
    return backend;
}

}  // namespace hd
