/*
 * Builds navigation data from one flat walkable box in a bare engine and checks that at least one
 * polygon results.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"

TEST(NavMeshBuild, Smoke) {
  Engine engine;
  NavMeshBuildInput in;
  in.AddBox({NavMeshSourceKind::Walkable, {0, -0.5f, 0}, {20, 1, 20}});
  NavMeshData* d = NavMeshData::Create(in);
  ASSERT_NE(d, nullptr);
  EXPECT_GT(d->polygonCount(), 0);
}
