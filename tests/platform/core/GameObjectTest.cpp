/*
 * Drives small object hierarchies through the scene fixture and checks lifecycle order, lookup,
 * placement, cloning, destruction and additive scenes. The lifecycle tests attach Probe, whose
 * callbacks append to the shared g_log, so call order across objects becomes a plain vector
 * comparison. Tests clear the log between phases so that an expectation covers one phase.
 * Destroyed objects are checked only after a further Frame(), because destruction waits for the
 * end of the frame.
 */
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/core/CloneMap.h"

using namespace hd;

namespace {

// Shared by the probes of a test, so it shows the order between objects and not just within one.
// It outlives a single test, hence the clear in SetUp.
std::vector<std::string> g_log;

// Logs its lifecycle as "<tag>.<Callback>".
class Probe : public ComponentT<Probe> {
public:
    explicit Probe(std::string t) : tag(std::move(t)) {}
    std::string tag;
    Ref<Transform> target;
    void Awake() override { g_log.push_back(tag + ".Awake"); }
    void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_log.push_back(tag + ".FixedUpdate"); }
    void Update() override { g_log.push_back(tag + ".Update"); }
    void LateUpdate() override { g_log.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
    // A target inside the cloned tree must come out as its counterpart in the clone, one outside
    // unchanged. The Instantiate test covers both.
    void OnCloned(const CloneMap& map) override { map.Remap(target); }
};

Probe* AddProbe(GameObject* go, std::string tag) { return go->AddComponent<Probe>(std::move(tag)); }

// Compares with a tolerance because rotation goes through rounded trigonometry, where a quarter
// turn leaves tiny remainders instead of exact zeros.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class GameObjectTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        g_log.clear();
    }
};

}  // namespace

TEST_F(GameObjectTest, LifecycleOfAFrame) {
    GameObject* go = GameObject::Create("a");
    AddProbe(go, "a");
    // Both run inside AddComponent, before any frame; Start waits for the first frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_log.clear();
    Frame();  // 1/30 s: one fixed step of 0.02 s
    // 0.0333 s holds one step of 0.02 s and leaves 0.0133 s over, hence a single FixedUpdate,
    // which comes after Start.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_log.clear();
    Destroy(go);
    EXPECT_TRUE(g_log.empty());  // deferred to the end of the frame
    // The object is still alive here, so a Ref can be taken; after the frame the raw pointer
    // dangles while the Ref turns false.
    Ref<GameObject> ref = go;
    Frame();
    EXPECT_FALSE(ref);
    // Only the last two entries are compared, which leaves open whether the object still gets its
    // updates in the frame that ends it.
    EXPECT_EQ(g_log.back(), "a.OnDestroy");
    EXPECT_EQ(g_log[g_log.size() - 2], "a.OnDisable");
}

TEST_F(GameObjectTest, InactiveHierarchyDefersAwakeAndReportsActivity) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    parent->SetActive(false);
    AddProbe(child, "c");
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    Frame();
    EXPECT_TRUE(g_log.empty());  // no updates while inactive
    // Activation reaches the child at once, with no frame in between: the delayed Awake runs now,
    // followed by OnEnable.
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(g_log.back(), "c.OnDisable");
    g_log.clear();
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnEnable"}));  // Awake only once
}

TEST_F(GameObjectTest, DisabledComponentGetsNoUpdates) {
    GameObject* go = GameObject::Create("a");
    Probe* p = AddProbe(go, "a");
    // Disabled before its first frame, the probe must not even get Start, so the log stays empty
    // through both frames.
    p->setEnabled(false);
    EXPECT_EQ(g_log.back(), "a.OnDisable");
    g_log.clear();
    Frame(2);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(GameObjectTest, FindByNameAndByPath) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", a->transform());
    EXPECT_EQ(GameObject::Find("B"), b);
    EXPECT_EQ(GameObject::Find("Root/A/B"), b);
    EXPECT_EQ(root->transform()->Find("A/B"), b->transform());
    // Each step of a path must be a direct child: B sits under A, not under Root.
    EXPECT_EQ(GameObject::Find("Root/B"), nullptr);
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("B"), nullptr);          // only active objects
    EXPECT_EQ(root->transform()->Find("A/B"), b->transform());  // children: inactive too
    EXPECT_EQ(GameObject::FindIncludingInactive("B"), b);
}

TEST_F(GameObjectTest, FindDescendantGoesDepthFirstAndSkipsASubtree) {
    GameObject* root = GameObject::Create("Root");
    GameObject* arm = GameObject::Create("Arm", root->transform());
    // Hand exists at two depths, so a breadth-first search would return near_hand and fail the
    // first check.
    GameObject* deep_hand = GameObject::Create("Hand", arm->transform());
    GameObject* near_hand = GameObject::Create("Hand", root->transform());
    Transform* r = root->transform();
    EXPECT_EQ(r->FindDescendant("Hand"), deep_hand->transform()) << "the first child's subtree comes first";
    EXPECT_EQ(r->FindDescendant("Hand", arm->transform()), near_hand->transform());
    EXPECT_EQ(r->FindDescendant("Root"), nullptr) << "the transform itself is no descendant";
    EXPECT_EQ(r->FindDescendant("Leg"), nullptr);
}

TEST_F(GameObjectTest, WorldAndLocalPlacement) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->setLocalPosition({10, 0, 0});
    parent->transform()->setLocalRotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->setLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", parent->transform());
    child->transform()->setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is doubled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0), then
    // shifted by the parent's (10, 0, 0).
    ExpectNear(child->transform()->position(), {12, 0, 0});
    ExpectNear(child->transform()->forward(), Vector3::right());
    child->transform()->setPosition({10, 0, 4});
    // The way back: the world offset (0, 0, 4) turns to (-4, 0, 0) and is halved by the scale.
    ExpectNear(child->transform()->localPosition(), {-2, 0, 0});

    // Reparenting keeps the world placement unless asked not to.
    uint64_t before = child->transform()->version();
    child->transform()->SetParent(nullptr);
    ExpectNear(child->transform()->position(), {10, 0, 4});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    EXPECT_GT(child->transform()->version(), before);
    child->transform()->SetParent(parent->transform(), false);
    // With false the local values stay and the world placement jumps: (10, 0, 4) doubled, turned
    // and shifted lands at (18, 0, -20).
    ExpectNear(child->transform()->localPosition(), {10, 0, 4});
    // A parent's move shows in the child's version.
    before = child->transform()->version();
    parent->transform()->Translate({0, 1, 0});
    EXPECT_GT(child->transform()->version(), before);
}

TEST_F(GameObjectTest, SiblingOrder) {
    GameObject* p = GameObject::Create("p");
    GameObject* a = GameObject::Create("a", p->transform());
    GameObject* b = GameObject::Create("b", p->transform());
    GameObject* c = GameObject::Create("c", p->transform());
    c->transform()->SetAsFirstSibling();
    // The order a, b, c is now c, a, b; moving a to the end makes it c, b, a.
    EXPECT_EQ(p->transform()->GetChild(0), c->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 2);
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(p->transform()->GetChild(2), a->transform());
}

TEST_F(GameObjectTest, InstantiateClonesTheTreeAndRemapsInnerReferences) {
    auto prefab = GameObject::CreateTemplate("Runner");
    prefab->setLayer(20);
    GameObject* head = GameObject::Create("Head", prefab->transform());
    head->transform()->setLocalPosition({0, 2, 0});
    Probe* probe = AddProbe(prefab.get(), "tpl");
    probe->target = head->transform();
    Ref<Transform> outside = GameObject::Create("Outside")->transform();
    AddProbe(head, "head")->target = outside;
    EXPECT_TRUE(g_log.empty());  // templates have no lifecycle

    GameObject* clone = Instantiate(*prefab);
    // Only the root's name gets the suffix; Head keeps its own, so paths into the clone still
    // work.
    EXPECT_EQ(clone->name(), "Runner(Clone)");
    EXPECT_EQ(clone->layer(), 20);
    Transform* clone_head = clone->transform()->Find("Head");
    ASSERT_NE(clone_head, nullptr);
    EXPECT_EQ(clone_head->gameObject()->name(), "Head");
    EXPECT_EQ(clone->GetComponent<Probe>()->target.get(), clone_head);
    EXPECT_EQ(clone_head->gameObject()->GetComponent<Probe>()->target, outside);
    // Awake only after the whole hierarchy exists.
    EXPECT_EQ(g_log, (std::vector<std::string>{"tpl.Awake", "tpl.OnEnable", "head.Awake", "head.OnEnable"}));

    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->setPosition({5, 0, 0});
    GameObject* second = Instantiate(*prefab, parent->transform());
    // The clone keeps the template's local values under its new parent: (5, 0, 0) plus Head's (0,
    // 2, 0).
    ExpectNear(second->transform()->Find("Head")->position(), {5, 2, 0});
    EXPECT_EQ(prefab->transform()->childCount(), 1);
}

TEST_F(GameObjectTest, DestroyingAParentFreesTheSubtreeAndDestroyedComponentsLeave) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p->transform());
    AddProbe(c, "c");
    Probe* own = AddProbe(p, "p");
    Ref<Probe> own_ref = own;
    // Only the component goes; p itself lives on and must no longer report it.
    Destroy(own);
    Frame();
    EXPECT_FALSE(own_ref);
    EXPECT_EQ(p->GetComponent<Probe>(), nullptr);
    Ref<GameObject> child = c;
    Destroy(p);
    Frame();
    EXPECT_FALSE(child);
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

TEST_F(GameObjectTest, SceneBuildersLoadAdditively) {
    // The builder names no scene, yet its object must land in the one being loaded while the
    // active scene stays the same.
    World::RegisterSceneBuilder("extra", [](Scene& s) { GameObject::Create("FromExtra"); (void)s; });
    Scene* main = world().activeScene();
    Scene* extra = world().LoadSceneAdditive("extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(world().activeScene(), main);
    EXPECT_EQ(extra->rootCount(), 1);
    EXPECT_NE(GameObject::Find("FromExtra"), nullptr);
    EXPECT_EQ(world().LoadSceneAdditive("missing"), nullptr);
    world().UnloadScene(extra);
    Frame();
    EXPECT_EQ(GameObject::Find("FromExtra"), nullptr);
    EXPECT_EQ(world().GetScene("extra"), nullptr);
}
