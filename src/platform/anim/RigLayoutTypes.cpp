/*
 * Reads the rig components from layout data, with one reader function per type, and hands those
 * functions to the registry. A reader fills the component's public fields and reports bad values
 * against the key they came from. Some readers also act at once: they build the mesh, recolour
 * parts or move the object, so these steps come after the fields they use.
 */
#include "platform/anim/RigLayoutTypes.h"

#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/anim/BoneMount.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/anim/PartColor.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/render/MeshPart.h"
#include "platform/render/Shader.h"

namespace hd {
namespace {

// Shared by the animator and the clip player, so both accept the same three names.
void ReadUpdateMode(LayoutReader& r, eAnimatorUpdateMode& mode) {
    r.ReadEnum<eAnimatorUpdateMode>("updateMode", mode,
                                    {{"Normal", eAnimatorUpdateMode::Normal},
                                     {"AnimatePhysics", eAnimatorUpdateMode::AnimatePhysics},
                                     {"UnscaledTime", eAnimatorUpdateMode::UnscaledTime}});
}

void ReadMeshPart(MeshPart& p, LayoutReader& r) {
    r.ReadEnum<ePrimitiveType>("shape", p.shape,
                               {{"Box", ePrimitiveType::Box},
                                {"Sphere", ePrimitiveType::Sphere},
                                {"Capsule", ePrimitiveType::Capsule},
                                {"Cylinder", ePrimitiveType::Cylinder},
                                {"Quad", ePrimitiveType::Quad}});
    r.Read("size", p.size);
    // Written as a negated test so that a NaN side is refused too, since every comparison with NaN
    // is false.
    if (!(p.size.x > 0.0f && p.size.y > 0.0f && p.size.z > 0.0f)) r.Fail("size", "each side must be above 0");
    // A width of 1 with a height of 0.8 is refused; equal sides pass.
    if (p.shape == ePrimitiveType::Capsule && p.size.y < p.size.x)
        r.Fail("size", "a capsule is at least as tall (y) as it is wide (x)");
    r.Read("center", p.center);
    r.Read("color", p.color);
    r.Read("material", p.material);
    if (r.Read("shader", p.shader) && !Shader::Find(p.shader))
        r.Fail("shader", "no shader \"" + p.shader + "\"");
    // Comes last because the part is built from the fields read above.
    p.Build();
}

void ReadAnimator(Animator& a, LayoutReader& r) {
    std::string path;
    if (r.Read("controller", path)) a.SetController(AnimationLibrary::ControllerOrEmpty(path));
    r.Read("speed", a.speed);
    ReadUpdateMode(r, a.updateMode);
}

void ReadClipPlayer(ClipPlayer& p, LayoutReader& r) {
    std::vector<std::string> paths;
    // A clip that fails to load is left out by itself; the others are still added.
    if (r.Read("clips", paths))
        for (const auto& path : paths) {
            auto clip = AnimationLibrary::Clip(path);
            if (clip)
                p.AddClip(clip.value());
            else  // the prop stays still rather than missing from the scene
                Log::Error("anim", "{}", clip.error());
        }
    // The name is not checked against the clips here; an unknown one is logged when Start tries to
    // play it.
    r.Read("playOnStart", p.playOnStart);
    r.Read("speed", p.speed);
    ReadUpdateMode(r, p.updateMode);
}

void ReadPartColor(PartColor& c, LayoutReader& r) {
    if (!r.Read("material", c.material)) r.Fail("material", "a part colour names its material slot");
    if (!r.Read("color", c.color)) r.Fail("color", "a part colour needs a \"color\"");
    // Runs during reading, so it reaches just the parts that already exist below the object; zero
    // matches counts as a layout error.
    if (c.Apply() == 0) r.Fail("material", "no part below has the material \"" + c.material + "\"");
}

void ReadBoneMount(BoneMount& m, LayoutReader& r) {
    if (!r.Read("bone", m.bone)) r.Fail("bone", "a mount names its bone");
    // Needs the object to be under its parent already, with the rig's bones in place, because the
    // search starts from that parent.
    if (!m.Mount()) r.Fail("bone", "no bone \"" + m.bone + "\" beside this object");
}

}  // namespace

void RegisterRigLayoutTypes(ComponentRegistry& registry) {
    registry.Register<MeshPart>("MeshPart", ReadMeshPart);
    registry.Register<Animator>("Animator", ReadAnimator);
    registry.Register<ClipPlayer>("ClipPlayer", ReadClipPlayer);
    registry.Register<PartColor>("PartColor", ReadPartColor);
    registry.Register<BoneMount>("BoneMount", ReadBoneMount);
}

}  // namespace hd
