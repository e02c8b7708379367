#include "DataFixture.h"

namespace {

TestMover* MoverOn(GameObject* g, const std::string& path = "") {
  Transform* t = path.empty() ? g->transform() : g->transform()->Find(path);
  return t ? t->gameObject()->GetComponent<TestMover>() : nullptr;
}

TEST_F(DataFixture, NestedTemplateInstancesAreIndependentCopiesWithTheirOwnReferences) {
  GameObject* a = db->InstantiateTemplate("templates/Gun.json");
  GameObject* b = db->InstantiateTemplate("templates/Gun.json");
  ASSERT_TRUE(a && b) << AllErrors();
  ASSERT_NE(a, b);
  EXPECT_FALSE(a->isPrototype());

  for (GameObject* g : {a, b}) {
    SCOPED_TRACE(g == a ? "first copy" : "second copy");
    TestMover* gun = MoverOn(g);
    ASSERT_TRUE(gun);
    EXPECT_EQ(g->tag, "Weapon");
    // Internal references point into this copy.
    EXPECT_EQ(gun->buddy.get(), MoverOn(g, "Left"));
    EXPECT_EQ(gun->target.get(), g->transform()->Find("Right/Tip"));
    ASSERT_EQ(gun->points.size(), 3u);
    EXPECT_EQ(gun->points[0].get(), g->transform()->Find("Left/Muzzle")->gameObject());  // renamed by an override
    EXPECT_EQ(gun->points[1].get(), g->transform()->Find("Right/Tip")->gameObject());
    EXPECT_EQ(gun->points[2].get(), g);
    ASSERT_EQ(gun->onArrive.calls.size(), 1u);
    EXPECT_EQ(gun->onArrive.calls[0].target.get(), g->transform()->Find("Left")->gameObject());

    // The nested template's own internal reference was remapped as well.
    TestMover* left = MoverOn(g, "Left");
    TestMover* right = MoverOn(g, "Right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->target.get(), g->transform()->Find("Left/Muzzle"));
    EXPECT_EQ(right->target.get(), g->transform()->Find("Right/Tip"));

    // Overrides change one instance of the nested template only.
    EXPECT_FLOAT_EQ(left->speed, 5.f);
    EXPECT_FLOAT_EQ(right->speed, 2.f);
    EXPECT_EQ(left->color->name, "blue");
    EXPECT_EQ(right->color->name, "red");
    EXPECT_EQ(g->transform()->Find("Left/Muzzle")->gameObject()->tag, "Muzzle");
    // The entry's transform replaces the template root's position; the rest is kept.
    EXPECT_EQ(g->transform()->Find("Left")->localPosition(), Vec3(-1, 0, 0));
    EXPECT_EQ(g->transform()->Find("Left")->gameObject()->layer, 9);  // "Enemies" from Layers.json
  }
  EXPECT_NE(MoverOn(a)->buddy.get(), MoverOn(b)->buddy.get());

  // A template reference stays on the shared prototype, which is not a copy.
  GameObject* barrel = db->LoadTemplate("templates/Barrel.json");
  EXPECT_EQ(MoverOn(a)->spawn.get(), barrel);
  EXPECT_EQ(MoverOn(b)->spawn.get(), barrel);
  EXPECT_TRUE(barrel->isPrototype());

  // Changing one copy leaves the other and the template alone.
  MoverOn(a, "Left")->speed = 9.f;
  EXPECT_FLOAT_EQ(MoverOn(b, "Left")->speed, 5.f);
  EXPECT_FLOAT_EQ(MoverOn(db->LoadTemplate("templates/Gun.json"), "Left")->speed, 5.f);
  EXPECT_TRUE(errors.empty()) << AllErrors();
}

TEST_F(DataFixture, TemplatesAreBuiltOnceAndSurviveSceneLoads) {
  GameObject* gun = db->LoadTemplate("templates/Gun.json");
  ASSERT_TRUE(gun);
  EXPECT_EQ(db->LoadTemplate("./templates//Gun.json"), gun);
  EXPECT_EQ(db->TemplatePathOf(gun), "templates/Gun.json");
  TestMover::awakeCount = 0;
  ASSERT_TRUE(engine.LoadSceneNow("Main")) << AllErrors();
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  EXPECT_EQ(db->LoadTemplate("templates/Gun.json"), gun);
  EXPECT_TRUE(gun->isPrototype());
  EXPECT_EQ(TestMover::awakeCount, 2 * 5);  // prototypes never wake; each scene copy does
}

TEST_F(DataFixture, EveryFieldKindLoads) {
  GameObject* g = db->LoadTemplate("templates/Everything.json");
  ASSERT_TRUE(g) << AllErrors();
  TestMover* m = MoverOn(g);
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->enabled());
  EXPECT_FLOAT_EQ(m->speed, 2.5f);
  EXPECT_EQ(m->count, -3);
  EXPECT_TRUE(m->loop);
  EXPECT_EQ(m->label, "all");
  EXPECT_EQ(m->mode, MoveMode::Fly);
  EXPECT_EQ(m->offset, Vec2(1, 2));
  EXPECT_EQ(m->direction, Vec3(0, 1, 0));
  EXPECT_LT(QuatAngle(m->facing, QuatFromEuler({0, 90, 0})), 0.01f);
  EXPECT_EQ(m->tint, Color(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_EQ(m->mask.value, (1u << 8) | (1u << 5));
  ASSERT_EQ(m->falloff.keys.size(), 2u);
  EXPECT_FLOAT_EQ(m->falloff.keys[1].inTangent, -1.f);
  EXPECT_FLOAT_EQ(m->falloff.Evaluate(0.f), 1.f);
  ASSERT_EQ(m->route.size(), 2u);
  EXPECT_EQ(m->route[0].position, Vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(m->route[0].wait, 1.f);  // a missing field keeps its default
  EXPECT_FLOAT_EQ(m->route[1].wait, 3.f);
  EXPECT_EQ(m->grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
  // Fields not in the file keep their declared defaults.
  EXPECT_EQ(m->tint.a, 1.f);
  EXPECT_FALSE(m->target.WasSet());
}

TEST_F(DataFixture, SceneObjectsReferToEachOtherAndAllExistBeforeTheFirstAwake) {
  ASSERT_TRUE(engine.LoadSceneNow("Main")) << AllErrors();
  GameObject* first = GameObject::Find("First");
  GameObject* second = GameObject::Find("Second");
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->isPrototype());
  EXPECT_EQ(first->transform()->parent(), nullptr);  // roots of the scene, not of a holder
  EXPECT_EQ(MoverOn(first)->buddy.get(), MoverOn(second));
  EXPECT_EQ(MoverOn(second)->buddy.get(), MoverOn(first));
  EXPECT_EQ(MoverOn(second)->target.get(), second->transform()->Find("Gun/Left/Muzzle"));
  EXPECT_TRUE(MoverOn(first)->sawPeerAtAwake);
  EXPECT_EQ(second->layer, 8);

  // The operation named in data runs on the copy's own object.
  TestMover* gun = MoverOn(second, "Gun");
  gun->onArrive.Invoke();
  EXPECT_EQ(MoverOn(second, "Gun/Left")->arrived, 1);

  // A reload gives fresh objects; the old ones are gone.
  Ref<GameObject> old(first);
  ASSERT_TRUE(engine.LoadSceneNow("Main"));
  EXPECT_FALSE(old);
  EXPECT_EQ(FindObjectsOfType<TestMover>().size(), 5u);
  engine.RunFrames(3, 0.02f);
  EXPECT_TRUE(errors.empty()) << AllErrors();
}

TEST_F(DataFixture, LoadSceneByNameGoesThroughTheDatabase) {
  SceneManager::LoadScene("Main");
  engine.Frame(0.02f);
  EXPECT_EQ(SceneManager::activeSceneName(), "Main");
  EXPECT_TRUE(GameObject::Find("Second"));
  SceneManager::LoadScene("NoSuchScene");
  engine.Frame(0.02f);
  EXPECT_EQ(SceneManager::activeSceneName(), "Main");  // the engine reports it and keeps the name
  EXPECT_NE(AllErrors().find("no scene named 'NoSuchScene'"), std::string::npos);
}

}  // namespace
