/*
 * Ties the layout names of the camera components to their types and to the functions that fill
 * them. RegisterCameraLayoutTypes hands each reader to the shared component registry; a reader
 * passes the component's own fields for plain values and gives callbacks that store the referenced
 * objects. The readers hold no state, so what they read ends up in the component itself.
 */
#include "level/camera/CameraLayoutTypes.h"

#include <memory>
#include <string>

#include "framework/screen/CameraHolder.h"
#include "level/camera/CameraBlockingRayCaster.h"
#include "level/camera/LookToCamera.h"
#include "level/camera/MainCameraController.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace {

void ReadCamera(hd::Camera& c, hd::LayoutReader& r) {
    r.Read("fieldOfView", c.fieldOfView);
    r.Read("nearClipPlane", c.nearClipPlane);
    r.Read("farClipPlane", c.farClipPlane);
    r.Read("depth", c.depth);
}

// A pair names a wall renderer whose material it takes as the default; the see-through one is
// the same colour on the transparent lit shader at the given opacity.
void ReadBlockingCaster(CameraBlockingRayCaster& c, hd::LayoutReader& r) {
    r.ReadRef<hd::Transform>("target", [&c](hd::Transform* t) { c._transform = t; });
    r.ReadRef<hd::Transform>("camera", [&c](hd::Transform* t) { c._camera_transform = t; });
    // Must be read before the walls callback is built, because the lambda copies it: a later read
    // would leave the see-through materials at 0.35.
    float alpha = 0.35f;
    r.Read("alpha", alpha);
    r.ReadRefs<hd::MeshRenderer>("walls", [&c, alpha](std::vector<hd::MeshRenderer*> walls) {
        for (hd::MeshRenderer* wall : walls) {
            std::shared_ptr<hd::Material> original = wall->sharedMaterial();
            // A wall without a material adds no pair, so positions in _change_materials need not
            // match positions in the wall list.
            if (!original) continue;
            auto see_through = std::make_shared<hd::Material>(hd::Shader::Find("HordeDash/LitTransparent"),
                                                              original->name() + " (see-through)");
            // Works on a copy, so the wall's own material keeps its opacity: (1, 0.5, 0, 1)
            // becomes (1, 0.5, 0, 0.35) on the see-through one only.
            hd::Color color = original->color();
            color.a = alpha;
            see_through->setColor(color);
            // The moves come last because the original's name and colour are read above.
            c._change_materials.push_back({std::move(original), std::move(see_through)});
        }
    });
}

void ReadLookToCamera(LookToCamera& c, hd::LayoutReader& r) {
    r.Read("cameraName", c._camera_name);
    r.ReadRef<hd::Transform>("transform", [&c](hd::Transform* t) { c._transform = t; });
    // A new eType value needs a spelling here as well as a case in LookToCamera::Update.
    r.ReadEnum<LookToCamera::eType>("type", c._tyep,
                                    {{"BillBoard", LookToCamera::eType::BillBoard},
                                     {"SoftBillBoard", LookToCamera::eType::SoftBillBoard},
                                     {"XAxisBillBoard", LookToCamera::eType::XAxisBillBoard},
                                     {"SoftXAxisBillBoard", LookToCamera::eType::SoftXAxisBillBoard}});
}

}  // namespace

void RegisterCameraLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<hd::Camera>("Camera", ReadCamera);
    registry.Register<NUK::CameraHolderChild>("CameraHolderChild", nullptr);
    // Needs no reader: its Awake looks for the children "Neck" and "MainCamera" by name, so those
    // names in the rig matter.
    registry.Register<MainCameraController>("MainCameraController", nullptr);
    registry.Register<CameraBlockingRayCaster>("CameraBlockingRayCaster", ReadBlockingCaster);
    registry.Register<LookToCamera>("LookToCamera", ReadLookToCamera);
}
