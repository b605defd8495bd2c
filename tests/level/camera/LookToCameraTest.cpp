/*
 * Checks which way a sign faces after one frame for the four billboard kinds, and what it does
 * when no main camera is registered. The first test registers a camera with the CameraHolder
 * before any sign runs its frame, then compares the sign's forward axis with a direction worked
 * out from the two positions. The second registers none.
 */
#include "level/camera/LookToCamera.h"

#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "framework/screen/CameraHolder.h"
#include "platform/render/Camera.h"

namespace {

class LookToCameraTest : public CameraFixture {
protected:
    LookToCamera* Sign(hd::Vector3 at, LookToCamera::eType type) {
        hd::GameObject* go = hd::GameObject::Create("Sign");
        go->transform()->setPosition(at);
        auto* look = go->AddComponent<LookToCamera>();
        // Set before the first Frame, so the sign's first update already runs with the kind under
        // test.
        look->_tyep = type;
        return look;
    }
};

TEST_F(LookToCameraTest, EachKindTurnsAsItsFormulaSays) {
    hd::GameObject* cam = hd::GameObject::Create("MainCamera");
    cam->transform()->setPosition({0, 6, -8});
    NUK::CameraHolder::instance()->Register("MainCamera", cam->AddComponent<hd::Camera>());
    const hd::Vector3 at{3, 2, 4};
    const hd::Vector3 d = at - cam->transform()->position();  // (3, -4, 12)
    const hd::Vector3 yz{0, d.y, d.z};
    struct Case {
        LookToCamera::eType type;
        hd::Vector3 forward;
    };
    // With d = (3, -4, 12), of length 13, the plain kind expects about (0.23, -0.31, 0.92). The X
    // axis kinds drop x first. The soft kinds add the unit forward and normalise again, which
    // halves the turn away from +z.
    const Case cases[] = {
        {LookToCamera::eType::BillBoard, d.normalized()},
        {LookToCamera::eType::XAxisBillBoard, yz.normalized()},
        {LookToCamera::eType::SoftBillBoard, (d.normalized() + hd::Vector3::forward()).normalized()},
        {LookToCamera::eType::SoftXAxisBillBoard, (yz.normalized() + hd::Vector3::forward()).normalized()},
    };
    for (const Case& c : cases) {
        LookToCamera* sign = Sign(at, c.type);
        Frame();
        const hd::Vector3 f = sign->transform()->forward();
        EXPECT_NEAR(hd::Vector3::Distance(f, c.forward), 0.0f, 1e-4f) << static_cast<int>(c.type);
    }
}

TEST_F(LookToCameraTest, WithoutTheCameraItSwitchesItselfOff) {
    LookToCamera* sign = Sign({0, 0, 0}, LookToCamera::eType::BillBoard);
    Frame();
    EXPECT_FALSE(sign->enabled());
    EXPECT_EQ(sign->transform()->rotation(), hd::Quaternion::identity());
}

}  // namespace
