/*
 * Turns the scene into a FramePlan. Graphics calls queue draws in a list shared across the
 * process; Build then goes through the cameras in drawing order and collects for each the visible
 * renderers, the queued draws and the particles. Calls refer to their data by range in the plan's
 * shared instance and vertex arrays, so the sort that ends each camera moves only the calls. Build
 * reads the queue without emptying it, so ClearImmediate has to run between frames.
 */
#include "platform/render/FramePlanner.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "absl/container/flat_hash_map.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace hd {
namespace {

// One queued call. It shares ownership of the mesh and material and copies the block, so the
// caller may drop all three at once. Both functions that queue it store at least one instance,
// which Build relies on.
struct ImmediateDraw {
    std::shared_ptr<Mesh> mesh;
    int submesh = 0;
    std::shared_ptr<Material> material;
    int layer = 0;
    bool instanced = false;
    std::optional<PropertySheet> block;
    std::vector<InstanceData> instances;
};

std::vector<ImmediateDraw>& immediate() {
    static std::vector<ImmediateDraw> q;
    return q;
}
// Registers a callback that empties the queue; the constant exists only so that this runs during
// static initialisation.
[[maybe_unused]] const bool kReset =
    ProcessState::Add("platform/render/FramePlanner", [] { immediate().clear(); });

const std::shared_ptr<Material>& DefaultParticleMaterial() {
    static auto m = std::make_shared<Material>(Shader::Find("HordeDash/Particle"), "Default-Particle");
    return m;
}

// Per-instance values in slot order: the block's, else the material's.
void FillProps(InstanceData& d, const Material& m, const PropertySheet* block) {
    // Needs a material with a shader, so callers check for that first. Slot k belongs to the
    // shader's k-th instanced property.
    const auto& ids = m.shader()->instancedProperties();
    for (size_t k = 0; k < ids.size(); ++k) {
        if (block && block->Has(ids[k]))
            d.props[k] = block->GetVector(ids[k]);
        else
            d.props[k] = m.values().GetVector(ids[k]);
    }
}

// The range check comes before the shift because shifting a 32-bit value by a negative amount or
// by 32 or more is undefined.
bool Visible(uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << layer));
}

using GroupKey = std::tuple<const Material*, const Mesh*, int>;

// The six planes of a view-projection (inward normals), for sphere tests.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& vp) {
        for (int i = 0; i < 3; ++i)
            for (int sign : {-1, 1}) {
                Vector4 p;
                // A point is in view when -w <= x <= w, and likewise for y and z, so each plane is
                // the matrix's last row plus or minus one of the others.
                for (int c = 0; c < 4; ++c) p[c] = vp(3, c) + sign * vp(i, c);
                const float len = Vector3(p.x, p.y, p.z).magnitude();
                // Unit normals make the plane value a true distance, which Sees compares with a
                // radius.
                planes[i * 2 + (sign > 0)] = len > 0.0f ? p * (1.0f / len) : p;
            }
    }
    // Rejects a sphere only when it lies wholly behind one plane. One near a corner may pass
    // although it is out of view, which costs a draw but loses nothing visible.
    bool Sees(Vector3 centre, float radius) const {
        for (const Vector4& p : planes)
            if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius) return false;
        return true;
    }
};

// A sphere around the mesh's box, placed by the model matrix (scale taken as its largest axis).
bool InView(const Frustum& f, const Mesh& mesh, const Matrix4x4& model) {
    // Each of the first three columns is a scaled axis, so its length is that axis's scale. With
    // half-sizes of 1 and a scale of (1, 3, 1) the radius is 1.73 * 3, about 5.2, enough for the
    // stretched direction.
    const Bounds& b = mesh.bounds();
    const float scale = std::max({Vector3(model(0, 0), model(1, 0), model(2, 0)).magnitude(),
                                  Vector3(model(0, 1), model(1, 1), model(2, 1)).magnitude(),
                                  Vector3(model(0, 2), model(1, 2), model(2, 2)).magnitude()});
    return f.Sees(model.MultiplyPoint3x4(b.center), b.extents.magnitude() * scale);
}

}  // namespace

// Queues one draw for the cameras to pick up in Build. Instanced property values are read here, so
// changing them on the material afterwards does not alter this draw's instance data.
void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                        std::shared_ptr<Material> material, int layer, int submesh,
                        const MaterialPropertyBlock* block) {
    if (!mesh || !material) return;
    ImmediateDraw d{std::move(mesh), submesh, std::move(material), layer, false, std::nullopt, {}};
    if (block && !block->isEmpty()) d.block = block->values();
    InstanceData inst{matrix, {}};
    if (d.material->shader()) FillProps(inst, *d.material, d.block ? &*d.block : nullptr);
    d.instances.push_back(inst);
    immediate().push_back(std::move(d));
}

void Graphics::DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material,
                                 std::span<const Matrix4x4> matrices, std::span<const InstancedValues> values,
                                 int layer) {
    if (!mesh || !material || !material->shader() || matrices.empty()) return;
    ImmediateDraw d{std::move(mesh), submesh, std::move(material), layer, true, std::nullopt, {}};
    InstanceData base{};
    FillProps(base, *d.material, nullptr);
    const auto& ids = d.material->shader()->instancedProperties();
    // Every instance starts from the material's values, so whatever the overrides below leave out
    // is still filled in.
    d.instances.resize(matrices.size(), base);
    for (size_t i = 0; i < matrices.size(); ++i) d.instances[i].model = matrices[i];
    for (const InstancedValues& v : values) {
        auto slot = std::find(ids.begin(), ids.end(), v.propertyId);
        // A property the shader does not list as instanced has no slot to go to and is ignored.
        if (slot == ids.end()) continue;
        size_t k = static_cast<size_t>(slot - ids.begin());
        // The shorter of the two lengths wins: with 10 matrices and 4 values, instances 4 to 9
        // keep the material's value.
        for (size_t i = 0; i < matrices.size() && i < v.values.size(); ++i)
            d.instances[i].props[k] = v.values[i];
    }
    immediate().push_back(std::move(d));
}

void FramePlanner::ClearImmediate() {
    immediate().clear();
}

void FramePlanner::Build(FramePlan& plan) {
    plan.Clear();
    if (Light* light = Light::main()) {
        plan.lightDirection = light->transform()->forward().normalized();
        plan.lightColor = light->color * light->intensity;
        // Intensity scales the colour only; alpha is fixed at 1.
        plan.lightColor.a = 1.0f;
    } else {
        // FramePlan::Clear leaves the light fields alone, so without this a plan used again would
        // keep the last frame's light.
        plan.lightDirection = Vector3::down();
        plan.lightColor = Color::black();
    }
    RenderSettings::AmbientColors(plan.ambientSky, plan.ambientEquator, plan.ambientGround);

    // Sorts a copy, leaving the shared list in enabling order. The stable sort keeps that order
    // for cameras of equal depth, and cameras over the interface go last whatever their depth.
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        if (a->overInterface != b->overInterface) return b->overInterface;
        return a->depth < b->depth;
    });

    // The map only finds a group's index; the vector holds the groups in order of first use, so
    // the output does not depend on hash order. Both are emptied for each camera, since each sees
    // different objects.
    absl::flat_hash_map<GroupKey, size_t> group_index;
    std::vector<std::pair<DrawCall, std::vector<InstanceData>>> groups;

    for (Camera* cam : cameras) {
        CameraPass pass;
        pass.view = cam->worldToCameraMatrix();
        pass.projection = cam->projectionMatrix();
        pass.position = cam->transform()->position();
        pass.pixelRect = cam->pixelRect();
        pass.clearFlags = cam->clearFlags;
        pass.backgroundColor = cam->backgroundColor;
        if (cam->clearFlags == eCameraClearFlags::Skybox) pass.sky = RenderSettings::skybox;
        // Skipped before anything is added to the plan, so a camera with no area leaves no trace
        // in it.
        if (pass.pixelRect.width <= 0.0f || pass.pixelRect.height <= 0.0f) continue;

        const Frustum frustum(pass.projection * pass.view);
        group_index.clear();
        groups.clear();
        auto add_grouped = [&](const std::shared_ptr<Mesh>& mesh, int submesh,
                               const std::shared_ptr<Material>& m, const InstanceData& d) {
            GroupKey key{m.get(), mesh.get(), submesh};
            // The size before insertion is the index a new group will get; for a known key the
            // stored index stays.
            auto [it, fresh] = group_index.try_emplace(key, groups.size());
            if (fresh) {
                DrawCall call;
                call.mesh = mesh;
                call.submesh = submesh;
                call.material = m;
                call.instanced = true;
                call.queue = m->renderQueue();
                groups.emplace_back(std::move(call), std::vector<InstanceData>{});
            }
            groups[it->second].second.push_back(d);
        };
        auto add_single = [&](DrawCall call, const InstanceData& d) {
            call.first = static_cast<uint32_t>(plan.instances.size());
            call.count = 1;
            plan.instances.push_back(d);
            pass.calls.push_back(std::move(call));
        };

        for (Renderer* r : Renderer::active()) {
            // Mask and view tests are made once per renderer, before its submeshes are looked at.
            if (!r->enabled() || !Visible(cam->cullingMask, r->gameObject()->layer())) continue;
            std::shared_ptr<Mesh> mesh = r->drawnMesh();
            if (!mesh) continue;
            const auto& mats = r->sharedMaterials();
            const PropertySheet* block = r->HasPropertyBlock() ? &r->propertyBlock().values() : nullptr;
            const Matrix4x4 model = r->transform()->localToWorldMatrix();
            if (!InView(frustum, *mesh, model)) continue;
            // Submeshes beyond the material list are not drawn, nor are materials beyond the
            // submeshes.
            for (int i = 0; i < mesh->subMeshCount() && i < static_cast<int>(mats.size()); ++i) {
                const auto& m = mats[i];
                if (!m || !m->shader()) continue;
                InstanceData d{model, {}};
                FillProps(d, *m, block);
                const int queue = m->renderQueue();
                // Transparent draws stay single because each needs its own place in the distance
                // order. A grouped draw gets from the block only the values FillProps copied, as
                // its call carries no block.
                if (m->enableInstancing && queue <= RenderQueue::AlphaTest) {
                    add_grouped(mesh, i, m, d);
                    continue;
                }
                DrawCall call;
                call.mesh = mesh;
                call.submesh = i;
                call.material = m;
                // The deque matters here: adding at its end does not move earlier elements, so
                // pointers already held by calls stay valid, which a vector could not promise.
                if (block) call.block = &plan.blocks.emplace_back(*block);
                call.queue = queue;
                call.sortingOrder = r->sortingOrder;
                if (queue > RenderQueue::AlphaTest)
                    call.distance = Vector3::Distance(r->bounds().center, pass.position);
                add_single(std::move(call), d);
            }
        }

        for (const ImmediateDraw& d : immediate()) {
            // Queued draws are checked for layer and submesh but not against the frustum, so those
            // out of view still enter the plan.
            if (!Visible(cam->cullingMask, d.layer) || d.submesh < 0 || d.submesh >= d.mesh->subMeshCount())
                continue;
            DrawCall call;
            call.mesh = d.mesh;
            call.submesh = d.submesh;
            call.material = d.material;
            call.queue = d.material->renderQueue();
            if (d.block) call.block = &plan.blocks.emplace_back(*d.block);
            call.instanced = d.instanced;
            call.first = static_cast<uint32_t>(plan.instances.size());
            call.count = static_cast<uint32_t>(d.instances.size());
            // A whole instanced call is sorted by the position of its first instance; its
            // instances are not sorted among themselves.
            if (call.queue > RenderQueue::AlphaTest)
                call.distance = Vector3::Distance(d.instances[0].model.GetPosition(), pass.position);
            plan.instances.insert(plan.instances.end(), d.instances.begin(), d.instances.end());
            pass.calls.push_back(std::move(call));
        }

        // Groups are written out only now because each needs one unbroken range of instances,
        // while renderers of different groups arrive mixed together.
        for (auto& [call, instances] : groups) {
            call.first = static_cast<uint32_t>(plan.instances.size());
            call.count = static_cast<uint32_t>(instances.size());
            plan.instances.insert(plan.instances.end(), instances.begin(), instances.end());
            pass.calls.push_back(std::move(call));
        }

        // Billboards face the camera plane, so a burst reads the same wherever it is on screen.
        const Quaternion cam_rot = cam->transform()->rotation();
        const Vector3 right = cam_rot * Vector3::right(), up = cam_rot * Vector3::up();
        for (ParticleSystem* ps : ParticleSystem::active()) {
            if (ps->particles().empty() || !Visible(cam->cullingMask, ps->gameObject()->layer())) continue;
            const auto& material = ps->material ? ps->material : DefaultParticleMaterial();
            if (!material->shader()) continue;
            const bool local = ps->main.simulationSpace == eParticleSpace::Local;
            const Matrix4x4 to_world = ps->transform()->localToWorldMatrix();
            DrawCall call;
            call.kind = eDrawKind::Particles;
            call.material = material;
            call.queue = material->renderQueue();
            call.first = static_cast<uint32_t>(plan.particleVertices.size());
            // The system is sorted as a unit by its transform's position, not particle by
            // particle.
            call.distance = Vector3::Distance(ps->transform()->position(), pass.position);
            for (const auto& p : ps->particles()) {
                // Local particles move with their system, while the others already hold world
                // positions.
                Vector3 c = local ? to_world.MultiplyPoint3x4(p.position) : p.position;
                Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
                // Two triangles with no index buffer, so ten particles take 60 vertices, and
                // `count` below is in vertices. Offsets run half the size each way from the
                // centre, unaffected by the system's scale.
                const ParticleVertex quad[6] = {{c - r - u, {0, 0}, p.color}, {c - r + u, {0, 1}, p.color},
                                                {c + r + u, {1, 1}, p.color}, {c - r - u, {0, 0}, p.color},
                                                {c + r + u, {1, 1}, p.color}, {c + r - u, {1, 0}, p.color}};
                plan.particleVertices.insert(plan.particleVertices.end(), std::begin(quad), std::end(quad));
            }
            call.count = static_cast<uint32_t>(plan.particleVertices.size()) - call.first;
            pass.calls.push_back(std::move(call));
        }

        // Transparent calls go from far to near, 12 units before 5, so that nearer ones blend over
        // farther ones; sortingOrder decides only between equal distances. Opaque calls ignore
        // distance.
        std::stable_sort(pass.calls.begin(), pass.calls.end(), [](const DrawCall& a, const DrawCall& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.queue > RenderQueue::AlphaTest) {
                if (a.distance != b.distance) return a.distance > b.distance;
                return a.sortingOrder < b.sortingOrder;
            }
            // Opaque: keep one material's draws together to save state changes, in an order that
            // is the same on every run.
            if (a.material != b.material) return a.material->GetInstanceID() < b.material->GetInstanceID();
            if (a.mesh != b.mesh)
                return a.mesh && b.mesh && a.mesh->GetInstanceID() < b.mesh->GetInstanceID();
            // Calls that tie keep the order they were added in, because the sort is stable.
            return false;
        });
        plan.cameras.push_back(std::move(pass));
        // Cameras over the interface were sorted last, so this stops at the number of passes
        // beneath it: two under and one over gives 2.
        if (!cam->overInterface) plan.interfacePass = plan.cameras.size();
    }
}

}  // namespace hd
