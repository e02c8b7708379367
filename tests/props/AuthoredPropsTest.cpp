// The authored prop templates, loaded through the asset database: each builds its
// looks and breaks into its pieces.
#include <gtest/gtest.h>

#include "characters/AuthoredFixture.h"
#include "props/PropFixture.h"

using namespace proptest;

namespace {

struct AuthoredPropsTest : chartest::AuthoredScene {};

TEST_F(AuthoredPropsTest, EveryTemplateBuildsAndBreaks) {
  const char* kProps[] = {"Barrel", "LongFence", "Hut", "Cart", "ThrowRock", "ThrowBarrel", "SupplyCrate"};
  float x = -20.f;
  for (const char* name : kProps) {
    SCOPED_TRACE(name);
    // The step is added before use, so the seven props stand 6 apart, from x = -14 to x = 22.
    GameObject* g = db->InstantiateTemplate(std::string("props/") + name + ".json", Vec3(x += 6.f, 0.5f, 0.f), kIdentityQuat);
    ASSERT_NE(g, nullptr) << (errors.empty() ? "" : errors.front());
    // A crate that is not stationary hides until Go(), which would keep its broken pieces inactive
    // too; this must be set before the first frame runs.
    if (auto* c = g->GetComponent<Crate>()) c->stationaryCrate = true;
    Run(0.1f);
    auto* d = g->GetComponent<Destructible>();
    auto* t = g->GetComponent<Throwable>();
    ASSERT_TRUE(d || t);
    GameObject* broken = d ? d->destroyedState.get() : t->destroyedState.get();
    ASSERT_NE(broken, nullptr);
    EXPECT_GT(Pieces(broken).size(), 3u);
    // The last argument marks a secondary hit, which sets off no neighbours.
    if (d)
      d->Destruct(true, g->transform()->position(), Vec3(0.f), true);
    else
      t->Destruct(true, g->transform()->position(), Vec3(0.f), true);
    EXPECT_TRUE(broken->activeInHierarchy());
  }
  if (Destructible* barrel = db->InstantiateTemplate("props/Barrel.json", Vec3(0.f, 0.f, 8.f), kIdentityQuat)
                                 ->GetComponent<Destructible>()) {
    // No frame has run since the barrel was created, so its pieces must already exist.
    EXPECT_EQ(Pieces(barrel).size(), 30u);
  }
  Run(0.5f);
  // The message is evaluated only on failure, when the list has a front.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
