#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshBuilder.h"

namespace hd {

/// A low-poly body part made from one primitive, drawn by its object's MeshRenderer: the parts of a
/// rig hang on its bones and move with them (rigid parts, no skinning). Main-thread only.
class MeshPart final : public ComponentT<MeshPart> {
public:
    /// Box, Sphere, Capsule, Cylinder or Quad; capsules and cylinders stand along y, a quad in xy
    /// facing -z.
    ePrimitiveType shape = ePrimitiveType::Box;
    /// Box: its size. Sphere: x is the diameter. Capsule, cylinder: x the diameter, y the full
    /// height. Quad: x by y.
    Vector3 size = Vector3::one();
    /// Offset of the primitive's centre from the object's origin (a limb hangs below its joint).
    Vector3 center;
    /// The material's "_Color".
    Color color = Color::white();
    /// Name of the material slot (looks that change materials pick them by name).
    std::string material = "Part";
    std::string shader = "HordeDash/Toon";

    /// Builds the mesh and the material and puts them on the object's MeshFilter and MeshRenderer,
    /// adding those when missing. A shader that does not exist is logged and leaves the part undrawn.
    void Build();
};

}  // namespace hd
