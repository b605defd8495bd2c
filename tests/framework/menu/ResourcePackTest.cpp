/*
 * Exercises a pool store that lends game objects by name. The fixture registers a single-instance
 * pool, "Canvas_Test", and then a multi-instance one, "Effect_Test", each with one inactive clone
 * of its template. The tests rent and return objects, then check the pool lists, the parent and
 * the active flag. They address the pools as pools()[0] and pools()[1], so the order of the
 * AddPool calls in SetUp matters.
 */
#include "framework/menu/ResourcePack.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "framework/menu/MenuBase.h"
#include "platform/core/GameObject.h"

using NUK::ResourcePack;

namespace {

class ResourcePackTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        pack = hd::GameObject::Create("ResourcePack")->AddComponent<ResourcePack>();
        single_parent = hd::GameObject::Create("Screens", pack->gameObject()->transform())->transform();
        multi_parent = hd::GameObject::Create("Effects", pack->gameObject()->transform())->transform();
        AddPool("Canvas_Test", single_parent, false, 1);
        AddPool("Effect_Test", multi_parent, true, 1);
    }
    // The pool shares ownership of the template through a shared_ptr, while its list holds plain
    // pointers to clones that live in the scene.
    void AddPool(const std::string& name, hd::Transform* parent, bool multi, int premade) {
        ResourcePack::ObjectPool pool;
        std::shared_ptr<hd::GameObject> original = hd::GameObject::CreateTemplate(name);
        original->AddComponent<NUK::MenuBase>();
        pool.original = original;
        pool.parent = parent;
        pool.is_enable_multi_instance = multi;
        // The list is unset until it is emplaced, and a pool without one lends nothing, as
        // PoolWithoutListHandsOutNothing checks.
        pool.list.emplace();
        for (int i = 0; i < premade; ++i) {
            hd::GameObject* go = hd::Instantiate(*original, parent);
            go->SetActive(false);
            pool.list->push_back(go);
        }
        pack->AddPool(std::move(pool));
    }

    ResourcePack* pack = nullptr;
    hd::Transform* single_parent = nullptr;
    hd::Transform* multi_parent = nullptr;
};

TEST_F(ResourcePackTest, SingleInstancePoolHandsOutTheSameObject) {
    EXPECT_EQ(ResourcePack::instance(), pack);
    hd::GameObject* a = pack->Rent<hd::GameObject>("Canvas_Test");
    hd::GameObject* b = pack->Rent<hd::GameObject>("Canvas_Test");
    ASSERT_NE(a, nullptr);
    // Renting from a single-instance pool does not use it up: each call gives the one clone made
    // in SetUp.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->name(), "Canvas_Test(Clone)");
    EXPECT_EQ(pack->Rent<NUK::MenuBase>("Canvas_Test"), a->GetComponent<NUK::MenuBase>());
    // The component is looked up on the pooled object, so a type it lacks gives null, just as an
    // unknown pool name does.
    EXPECT_EQ(pack->Rent<hd::Canvas>("Canvas_Test"), nullptr) << "no such component";
    EXPECT_EQ(pack->Rent<hd::GameObject>("Canvas_Missing"), nullptr);
}

TEST_F(ResourcePackTest, MultiInstancePoolMakesMoreWhenEmptyAndTakesReturnsBack) {
    // The first rent takes the pre-made clone. The second finds the list empty and clones the
    // template under the pool's parent, which is why the list still has 0 entries afterwards.
    hd::GameObject* first = pack->Rent<hd::GameObject>("Effect_Test");
    hd::GameObject* second = pack->Rent<hd::GameObject>("Effect_Test");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->transform()->parent(), multi_parent);
    EXPECT_EQ(pack->pools()[1].list->size(), 0u);

    hd::GameObject* elsewhere = hd::GameObject::Create("Holder");
    // Moved away and activated first, so that Return has both a parent and an active flag to put
    // back.
    first->transform()->SetParent(elsewhere->transform());
    first->SetActive(true);
    EXPECT_TRUE(pack->Return(first));
    EXPECT_TRUE(pack->Return(first)) << "a second return is harmless";
    // Still one entry after two returns. A duplicate would let two later renters receive the same
    // object.
    EXPECT_EQ(pack->pools()[1].list->size(), 1u);
    EXPECT_EQ(first->transform()->parent(), multi_parent);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pack->Rent<hd::GameObject>("Effect_Test"), first);
}

TEST_F(ResourcePackTest, ReturnFindsThePoolByCloneNameOnly) {
    hd::GameObject* screen = pack->Rent<hd::GameObject>("Canvas_Test");
    screen->SetActive(true);
    EXPECT_TRUE(pack->Return(screen));
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(pack->pools()[0].list->size(), 1u) << "a single-instance pool keeps its one entry";

    hd::GameObject* holder = hd::GameObject::Create("Holder");
    // The name has the clone suffix, but no pool is called "Stranger", so Return refuses it and
    // must leave its parent and active flag untouched.
    hd::GameObject* stranger = hd::GameObject::Create("Stranger(Clone)", holder->transform());
    EXPECT_FALSE(pack->Return(stranger));
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform()->parent(), holder->transform());
    EXPECT_FALSE(pack->Return(nullptr));
}

TEST_F(ResourcePackTest, DestroyedInstancesAreNeverHandedOut) {
    hd::GameObject* screen = pack->Rent<hd::GameObject>("Canvas_Test");
    hd::Destroy(screen);
    // Destruction takes effect with the frame, so the pool's entry is dead by the time of the next
    // rent, which has to supply a new clone.
    Frame();
    hd::GameObject* fresh = pack->Rent<hd::GameObject>("Canvas_Test");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->transform()->parent(), single_parent);
}

TEST_F(ResourcePackTest, PoolWithoutListHandsOutNothing) {
    ResourcePack::ObjectPool pool;
    pool.original = hd::GameObject::CreateTemplate("Item_NoList");
    pack->AddPool(std::move(pool));
    EXPECT_EQ(pack->Rent<hd::GameObject>("Item_NoList"), nullptr);
    // The name matches a registered pool, yet with no list to go back into the object is refused.
    hd::GameObject* imposter = hd::GameObject::Create("Item_NoList(Clone)");
    EXPECT_FALSE(pack->Return(imposter));
}

}  // namespace
