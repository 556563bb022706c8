// The main camera and the virtual cameras that drive it.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/VirtualCamera.hpp"
#include "platform/render/VirtualCameraSelector.hpp"
#include "support/EngineFixture.hpp"

namespace mf {

// Drives the main camera through the selector and checks where it ends up. The fixture adds the
// selector module and one tagged main camera; a test then adds virtual cameras, steps frames, and
// reads the selector's live camera and the main camera's placement. Changes to virtual cameras
// show on the main camera after a step, so the checks on it follow StepFrames or StepSeconds.
// Later tests cover following, still frames and blending, and the last one leaves the selector
// aside to check the camera's own projection.
class CameraTest : public test::EngineFixture {
protected:
    // The selector is a reference member, so it has to be bound in the initializer list; the main
    // camera can wait for the body. The tag is what makes this object the one that Camera::Main
    // finds.
    CameraTest() : selector(engine.AddModule<VirtualCameraSelector>()) {
        SceneObject* o = scene().CreateObject("Main Camera");
        o->SetTag(Camera::MAIN_CAMERA_TAG);
        main = o->AddComponent<Camera>();
    }
    // Builds a virtual camera on an object of its own. The field of view is derived from the
    // priority, so a camera can be recognised by it on the main camera: priority 10 gives 50,
    // priority 20 gives 60.
    VirtualCamera* Vcam(const std::string& name, int priority, Vector3 position, bool active = true) {
        SceneObject* o = scene().CreateObject(name);
        o->transform().SetPosition(position);
        // Set before the component is added, so a camera asked for as inactive has no active
        // moment that could count as an activation.
        o->SetActive(active);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = 40 + priority;
        return v;
    }
    Vector3 MainAt() const { return main->transform().position(); }

    VirtualCameraSelector& selector;
    Camera* main;
};

TEST_F(CameraTest, TheActiveCameraWithTheHighestPriorityDrivesTheMainCamera) {
    VirtualCamera* race = Vcam("RaceCam", 10, {0, 5, -10});
    VirtualCamera* goal = Vcam("GoalCam", 20, {0, 20, 300}, false);
    StepFrames(1);
    EXPECT_EQ(selector.live(), race);
    EXPECT_TRUE(race->IsLive());
    EXPECT_EQ(MainAt(), (Vector3{0, 5, -10}));
    // 40 + 10 from Vcam, so the lens is taken over along with the position.
    EXPECT_EQ(main->fieldOfView(), 50);

    // Priority 20 beats 10 as soon as the object is active; while it was inactive its higher
    // priority counted for nothing.
    goal->gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(selector.live(), goal);
    EXPECT_EQ(MainAt(), (Vector3{0, 20, 300}));
    EXPECT_FALSE(race->IsLive());

    goal->gameObject().SetActive(false);  // falls back to the one still active
    StepFrames(1);
    EXPECT_EQ(selector.live(), race);
    EXPECT_EQ(MainAt(), (Vector3{0, 5, -10}));
}

TEST_F(CameraTest, TiesGoToTheMostRecentlyActivatedCamera) {
    VirtualCamera* a = Vcam("A", 10, {1, 0, 0});
    VirtualCamera* b = Vcam("B", 10, {2, 0, 0});
    StepFrames(1);
    EXPECT_EQ(selector.live(), b);
    // Off and on again with no frame between: this alone must make A the latest activation,
    // although B was created after it.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(selector.live(), a);
    EXPECT_EQ(MainAt(), (Vector3{1, 0, 0}));
}

TEST_F(CameraTest, WithoutVirtualCamerasTheMainCameraStaysPut) {
    main->transform().SetPosition({7, 8, 9});
    StepFrames(3);
    EXPECT_EQ(selector.live(), nullptr);
    EXPECT_EQ(MainAt(), (Vector3{7, 8, 9}));
    // Priority 0 is enough to go live when there is no rival; the position checked at the end
    // shows that this camera did drive the main one.
    VirtualCamera* only = Vcam("Only", 0, {1, 1, 1});
    StepFrames(1);
    Scene& s = scene();
    s.Destroy(&only->gameObject());
    StepFrames(2);
    EXPECT_EQ(selector.live(), nullptr);
    EXPECT_EQ(MainAt(), (Vector3{1, 1, 1}));  // left where the last camera put it
}

TEST_F(CameraTest, AFollowingCameraKeepsItsOffsetAndLooksAtItsTarget) {
    SceneObject* rival = scene().CreateObject("Rival");
    rival->transform().SetPosition({0, 0, 50});
    VirtualCamera* cam = Vcam("EnemyCam", 10, {});
    cam->follow = rival;
    cam->followOffset = {0, 3, -6};
    cam->lookAt = rival;
    StepFrames(1);
    // Moved after a first placement, so the check below is of following, not of the initial
    // placement: {2, 0, 80} + {0, 3, -6} = {2, 3, 74}.
    rival->transform().SetPosition({2, 0, 80});
    StepFrames(1);
    EXPECT_EQ(MainAt(), (Vector3{2, 3, 74}));
    Vector3 towards = (Vector3{2, 0, 80} - MainAt()).Normalized();
    Vector3 forward = main->transform().forward();
    // Both vectors have length 1, so a dot product of 1 means that they point the same way.
    EXPECT_NEAR(Vector3::Dot(forward, towards), 1, 1e-5f);
    EXPECT_NEAR(main->transform().right().y, 0, 1e-5f);  // no roll
}

TEST_F(CameraTest, AfterAStillFrameEveryKindOfChangeMovesTheMainCameraAgain) {
    // A frame in which nothing moved leaves the cameras as they are; whatever moves after it
    // (a target, its parent, the camera's parent, the offset, a new target, the main camera
    // itself) must put the main camera where a fresh placement would.
    SceneObject* track = scene().CreateObject("Track");
    SceneObject* racer = scene().CreateObject("Racer", track);
    SceneObject* other = scene().CreateObject("Other");
    other->transform().SetPosition({-5, 1, 20});
    SceneObject* rig = scene().CreateObject("Rig");
    VirtualCamera* cam = Vcam("Cam", 10, {});
    // Under a parent, the camera's world placement can change without its own transform being
    // written, which is one of the cases below.
    cam->transform().SetParent(&rig->transform());
    cam->follow = racer;
    cam->lookAt = racer;
    cam->followOffset = {1, 2, -3};
    // The changes run in this order and add up. The offset is changed while the racer is still
    // followed, and the camera is moved by hand after following has ended, since a followed target
    // would otherwise decide its position. The names label a failing check.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"racer", [&] { racer->transform().SetPosition({0, 0, 7}); }},
        {"racer's parent", [&] { track->transform().SetPosition({3, 0, 0}); }},
        {"camera's parent", [&] { rig->transform().SetRotation(Quaternion::Euler({0, 30, 0})); }},
        {"offset", [&] { cam->followOffset = {0, 4, -8}; }},
        {"look at another", [&] { cam->lookAt = other; }},
        {"follow nothing", [&] { cam->follow = nullptr; }},
        {"camera moved by hand", [&] { cam->transform().SetPosition({9, 9, 9}); }},
        {"main camera moved by hand", [&] { main->transform().SetPosition({0, -50, 0}); }},
    };
    // The second of these frames is a still one, so that the first change too comes after a frame
    // in which nothing moved.
    StepFrames(2);
    for (const auto& [what, change] : changes) {
        change();
        StepFrames(1);
        // A camera placed from scratch now, by hand, as UpdatePlacement does.
        Vector3 at = cam->transform().position();
        // The offset is added along the world's axes, not turned with the target. With the track
        // at {3, 0, 0}, the racer stands at {3, 0, 7}, and the offset {1, 2, -3} gives {4, 2, 4}.
        // With nothing followed, the camera's own position stands.
        if (SceneObject* f = cam->follow.Get()) at = f->transform().position() + cam->followOffset;
        EXPECT_LT((MainAt() - at).Magnitude(), 1e-4f) << what;
        Vector3 towards = (cam->lookAt->transform().position() - MainAt()).Normalized();
        EXPECT_NEAR(Vector3::Dot(main->transform().forward(), towards), 1, 1e-5f) << what;
        StepFrames(1);  // a still frame before the next change
    }
}

TEST_F(CameraTest, ABlendEasesFromTheOldPlacementToTheNewOne) {
    // B sets no blendIn, so this one second applies to the switch to it.
    selector.blendTime = 1;
    VirtualCamera* a = Vcam("A", 10, {0, 0, 0});
    StepFrames(1);
    VirtualCamera* b = Vcam("B", 20, {10, 0, 0});
    StepFrames(1);  // the switch: still where A was
    EXPECT_EQ(selector.live(), b);
    EXPECT_TRUE(selector.IsBlending());
    EXPECT_EQ(MainAt().x, 0);
    StepSeconds(0.5);
    EXPECT_NEAR(MainAt().x, 5, 0.3f);  // half way, eased
    // 1.1 seconds in all, past the blend's one second. The placement must then be B's exactly,
    // hence the equality checks in place of a tolerance.
    StepSeconds(0.6);
    EXPECT_FALSE(selector.IsBlending());
    EXPECT_EQ(MainAt().x, 10);
    EXPECT_EQ(main->fieldOfView(), b->fieldOfView);
    (void)a;
}

TEST_F(CameraTest, ACamerasOwnBlendInOverridesTheSelectorsAndZeroCuts) {
    selector.blendTime = 0;
    Vcam("A", 10, {0, 0, 0});
    StepFrames(1);
    VirtualCamera* b = Vcam("B", 20, {10, 0, 0});
    // Set before the next frame, in which the switch happens and the blend time is needed. The
    // selector's 0 would have cut straight to x = 10.
    b->blendIn = 1;
    StepFrames(1);
    StepSeconds(0.5);
    EXPECT_NEAR(MainAt().x, 5, 0.3f);
    StepSeconds(0.6);
    EXPECT_EQ(MainAt().x, 10);

    selector.blendTime = 1;
    VirtualCamera* c = Vcam("C", 30, {20, 0, 0});
    // Zero is a setting of its own, not "unset": it must win over the selector's one second, so x
    // is 20 in the very first frame.
    c->blendIn = 0;
    StepFrames(1);
    EXPECT_EQ(MainAt().x, 20);
}

TEST_F(CameraTest, ClearModeAndWorldToScreenPoints) {
    EXPECT_EQ(main->clearFlags(), CameraClearFlags::Skybox);
    main->SetClearFlags(CameraClearFlags::SolidColor);
    EXPECT_EQ(main->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(Camera::Main(scene()), main);
    main->gameObject().SetActive(false);
    // An inactive main camera is not found, even though it still has its tag.
    EXPECT_EQ(Camera::Main(scene()), nullptr);
    main->gameObject().SetActive(true);

    engine.application().screenWidth = 1080;
    engine.application().screenHeight = 1920;
    // Ten units back from the origin and facing along +z, so the origin lies at depth 10, which
    // comes back as z.
    main->transform().SetPosition({0, 0, -10});
    Vector3 centre = main->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 540, 1e-3f);
    EXPECT_NEAR(centre.y, 960, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-5f);
    // The top edge of a 60 degree view at distance 10 is tan(30) * 10 above the centre.
    Vector3 top = main->WorldToScreenPoint({0, std::tan(30 * 3.14159265f / 180) * 10, 0});
    // Screen y grows upwards: the top edge of the view maps to the full height, not to 0.
    EXPECT_NEAR(top.y, 1920, 0.5f);
    EXPECT_LT(main->WorldToScreenPoint({0, 0, -20}).z, 0);  // behind the camera

    // On a landscape screen the picture is the portrait safe area in the middle: the same view,
    // its top edge at the screen's top and its centre at the screen's centre.
    engine.application().screenWidth = 1280;
    engine.application().screenHeight = 720;
    // The column is 720 * 1080 / 1920 = 405 pixels wide. Centred in 1280 it would start at 437.5;
    // the expected values take the whole pixel 437, so its centre is 437 + 202.5 = 639.5.
    engine.application().safeAreaAspect = 1080.0f / 1920.0f;
    centre = main->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 437 + 202.5f, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    EXPECT_NEAR(main->WorldToScreenPoint({0, std::tan(30 * 3.14159265f / 180) * 10, 0}).y, 720, 0.5f);
    // Half the view's height at distance 10, about 5.77, times the column's aspect 0.5625: about
    // 3.25 units to the right edge, which lands on pixel 437 + 405 = 842.
    const float halfWidth = std::tan(30 * 3.14159265f / 180) * 10 * 1080.0f / 1920.0f;
    EXPECT_NEAR(main->WorldToScreenPoint({halfWidth, 0, 0}).x, 437 + 405, 0.5f) << "the right edge of the column";
}

}  // namespace mf
