// Render assets and components as data: what works without any graphics device.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ShapePolygon.h"
#include "platform/render/ShapeQuad.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextLabel.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
// Fixes the step at 0.02 s, the same length the tests pass to RunFrames. Tests that call Frame()
// without a length count on it too: moving 0.1 units a frame is then 5 units a second.
EngineSettings Fixed() {
  EngineSettings s;
  s.fixedDeltaTime = 0.02f;
  return s;
}

// No device is ever set up here, yet the scene holds each kind of component the test can add that
// would draw something, so the three frames run all of their update and draw paths.
TEST(RenderData, WithoutADeviceEverythingRunsAndDrawingIsSkipped) {
  Engine engine(Fixed());
  auto* rs = engine.AddSystem<RenderSystem>();
  GameObject* go = GameObject::Create("Thing");
  go->AddComponent<MeshRenderer>()->mesh = Mesh::CreateCube();
  go->AddComponent<TrailRenderer>();
  go->AddComponent<ParticleEmitter>()->Emit(5);
  go->AddComponent<TextLabel>()->text = "hello";
  const Mat4 m(1.f);
  // Both the material and the colours are null, and the count of 1 matches the single matrix. That
  // matrix is a local of the test, so it outlives the frames run below.
  rs->DrawInstanced(Mesh::CreateCube(), nullptr, &m, nullptr, 1);
  engine.RunFrames(3, 0.02f);
  EXPECT_FALSE(rs->hasDevice());
  EXPECT_EQ(rs->stats().drawCalls, 0);
  EXPECT_TRUE(rs->ReadPixels().empty());
  std::vector<std::string> errors;
  // SetSink hands back the sink it replaces. The lambda holds `errors` by reference, so the old
  // sink has to be back in place before that vector goes out of scope.
  auto old = Log::SetSink([&](LogLevel l, const std::string& s) {
    if (l == LogLevel::Error) errors.push_back(s);
  });
  EXPECT_FALSE(rs->Screenshot("/tmp/never.png"));
  Log::SetSink(old);
  // An ASSERT rather than an EXPECT, because the next line reads errors[0] and must not run on an
  // empty list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/tmp/never.png"), std::string::npos);
}

TEST(RenderData, CombineAppliesMatricesAndKeepsSubMeshes) {
  Engine engine;
  Mesh* cube = Mesh::CreateCube();
  // A copy, so that splitting it into two sub-meshes leaves `cube` whole for the other two parts
  // and for the comparison further down.
  Mesh* two = cube->Copy();
  two->subMeshes = {{0, 18}, {18, 18}};  // first three faces, last three
  const Mat4 moved = glm::translate(Mat4(1.f), Vec3(10, 0, 0));
  const Mat4 mirrored = glm::scale(Mat4(1.f), Vec3(-2, 1, 1));
  // The second value of each part picks a sub-mesh, with -1 taking the whole mesh. The final false
  // keeps the parts apart, so the result has one sub-mesh per part, in the order given.
  Mesh* out = Mesh::Combine({{cube, -1, Mat4(1.f)}, {two, 1, moved}, {cube, -1, mirrored}}, false);
  EXPECT_EQ(out->Validate(), "");
  ASSERT_EQ(out->subMeshCount(), 3);
  EXPECT_EQ(out->GetSubMesh(0).indexCount, 36);
  EXPECT_EQ(out->GetSubMesh(1).indexCount, 18);  // only the chosen sub-mesh
  EXPECT_EQ(out->GetSubMesh(2).indexCount, 36);
  const MeshBounds b = out->bounds();
  // The cube reaches 0.5 from its centre. Scaled by -2 in x it spans -1 to 1, which sets the
  // minimum, while the part moved by 10 reaches 10 + 0.5 and sets the maximum.
  EXPECT_NEAR(b.min.x, -1.f, 1e-5f);  // the mirrored, doubled cube
  EXPECT_NEAR(b.max.x, 10.5f, 1e-5f);
  // Normals turn with the matrix and stay unit length; a mirror keeps faces facing out.
  const SubMesh last = out->GetSubMesh(2);
  // Walks the triangles of the mirrored part. Since that part is the whole cube, t -
  // last.indexStart is the matching place in the source cube's own indices.
  for (int t = last.indexStart; t < last.indexStart + last.indexCount; t += 3) {
    const Vec3 a = out->vertices[size_t(out->indices[size_t(t)])];
    const Vec3 b2 = out->vertices[size_t(out->indices[size_t(t + 1)])];
    const Vec3 c = out->vertices[size_t(out->indices[size_t(t + 2)])];
    const Vec3 n = out->normals[size_t(out->indices[size_t(t)])];
    // A scale of 2 along one axis changes the length of normals on that axis, so they have to be
    // normalised again after the matrix is applied.
    EXPECT_NEAR(glm::length(n), 1.f, 1e-5f);
    const Vec3 faceNormal = glm::cross(b2 - a, c - a);
    const Vec3 original = glm::cross(cube->vertices[size_t(cube->indices[size_t(t - last.indexStart + 1)])] -
                                         cube->vertices[size_t(cube->indices[size_t(t - last.indexStart)])],
                                     cube->vertices[size_t(cube->indices[size_t(t - last.indexStart + 2)])] -
                                         cube->vertices[size_t(cube->indices[size_t(t - last.indexStart)])]);
    // The winding relative to the stored normal is the same as in the source cube.
    const float srcSign = glm::dot(original, cube->normals[size_t(cube->indices[size_t(t - last.indexStart)])]);
    // Multiplying by the source's sign makes the check hold for either winding convention. A
    // mirror flips the cross product against the transformed normal, so without reordering the
    // triangle's indices this product would be negative.
    EXPECT_GT(glm::dot(faceNormal, n) * srcSign, 0.f);
  }
  // Merged, everything is one sub-mesh.
  EXPECT_EQ(Mesh::Combine({{cube, -1, Mat4(1.f)}, {cube, -1, moved}})->subMeshCount(), 1);
}

TEST(RenderData, ValidateNamesWhatIsWrong) {
  Engine engine;
  Mesh* m = Mesh::CreateQuad();
  EXPECT_EQ(m->Validate(), "");
  // One extra index breaks two rules at once: seven indices do not divide into triangles, and the
  // value 7 is past the quad's last vertex, 3.
  m->indices.push_back(7);
  m->colors.resize(2);
  // Asks for 9 indices where there are 7.
  m->subMeshes = {{0, 9}};
  // All the faults are present in one call and each is looked for separately, so Validate must
  // gather them instead of stopping at the first.
  const std::string msg = m->Validate();
  EXPECT_NE(msg.find("colors has 2 entries, expected 0 or 4"), std::string::npos) << msg;
  EXPECT_NE(msg.find("multiple of 3"), std::string::npos) << msg;
  EXPECT_NE(msg.find("indices[6] is 7"), std::string::npos) << msg;
  EXPECT_NE(msg.find("subMeshes[0]"), std::string::npos) << msg;
}

TEST(RenderData, MaterialCopiesAreIndependent) {
  Engine engine;
  Material* base = Material::Create("Unlit", Color(1, 0, 0, 1));
  Material* copy = base->Copy();
  copy->color = Color(0, 1, 0, 1);
  EXPECT_EQ(base->color, Color(1, 0, 0, 1));
  EXPECT_EQ(copy->shader, "Unlit");

  // A renderer's own material is a copy made once; the shared one is left alone.
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* ra = a->AddComponent<MeshRenderer>();
  auto* rb = b->AddComponent<MeshRenderer>();
  ra->SetMaterial(0, base);
  rb->SetMaterial(0, base);
  // The first call to material() puts a copy in the slot and later calls return that same copy,
  // whereas sharedMaterial() gives back what was set. That is why `rb` still holds `base` after
  // `own` changes.
  Material* own = ra->material();
  EXPECT_NE(own, base);
  EXPECT_EQ(ra->material(), own);
  own->color = Color(0, 0, 1, 1);
  EXPECT_EQ(rb->sharedMaterial(), base);
  EXPECT_EQ(base->color, Color(1, 0, 0, 1));
  // Setting a material past the end grows the list.
  ra->SetMaterial(2, base);
  // Slot 0 was the only one filled, so setting slot 2 must also make room for slot 1.
  EXPECT_EQ(ra->sharedMaterials().size(), 3u);
}

TEST(RenderData, PolygonTriangulationCoversConcaveShapes) {
  struct Case {
    const char* name;
    std::vector<Vec2> pts;
    // The expected area, whichever way round the points run. The arrow is a shaft of 1.2 x 0.5 =
    // 0.6 plus a head of 1.2 x 0.8 / 2 = 0.48.
    float area;
  } cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.f},
      {"clockwise square", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1.f},
      {"arrow (concave)", {{-1, -0.25f}, {0.2f, -0.25f}, {0.2f, -0.6f}, {1, 0}, {0.2f, 0.6f}, {0.2f, 0.25f}, {-1, 0.25f}}, 0.6f + 0.48f},
      {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.f},
      {"too few points", {{0, 0}, {1, 0}}, 0.f},
      {"degenerate line", {{0, 0}, {1, 0}, {2, 0}}, 0.f},
      {"a point repeated", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1.f},
  };
  for (const Case& c : cases) {
    // The returned indices refer to the points as passed in, even when the input is clockwise or
    // repeats a point. Shapes without area should give an empty list, so the loop below does not
    // run and the sum stays 0.
    const std::vector<int> tris = TriangulatePolygon(c.pts);
    ASSERT_EQ(tris.size() % 3, 0u) << c.name;
    float area = 0.f;
    for (size_t t = 0; t < tris.size(); t += 3) {
      const Vec2 a = c.pts[size_t(tris[t])], b = c.pts[size_t(tris[t + 1])], d = c.pts[size_t(tris[t + 2])];
      // Twice the triangle's signed area, positive when it runs counter-clockwise. As no triangle
      // may be negative, one left out or counted twice shows up in the sum.
      const float cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
      EXPECT_GT(cross, 0.f) << c.name << ": triangles come out counter-clockwise";
      area += cross * 0.5f;
    }
    EXPECT_NEAR(area, c.area, 1e-4f) << c.name;
  }
}

TEST(RenderData, RoundedQuadOutlineStaysInsideItsBox) {
  Engine engine;
  auto* q = GameObject::Create("Q")->AddComponent<ShapeQuad>();
  q->width = 4.f;
  q->height = 2.f;
  q->cornerRadius = 5.f;  // more than half the height: clamped
  for (const Vec2& p : q->Outline()) {
    EXPECT_LE(std::abs(p.x), 2.f + 1e-5f);
    EXPECT_LE(std::abs(p.y), 1.f + 1e-5f);
  }
  q->cornerRadius = 0.f;
  EXPECT_EQ(q->Outline().size(), 4u);
  // A full radius fills a disc (a square) or a pill (an oblong), its whole area.
  struct Case {
    float width, height;
    // The 4 x 2 pill is a 2 x 2 middle plus two half discs of radius 1, so 4 + 3.14 = 7.14.
    float area;
  } shapes[] = {{0.24f, 0.24f, 3.14159265f * 0.12f * 0.12f}, {4.f, 2.f, 2.f * 2.f + 3.14159265f}};
  for (const Case& c : shapes) {
    q->width = c.width;
    q->height = c.height;
    // The longer side is at least twice the largest radius that fits, so this relies on the clamp:
    // for 4 x 2 a radius of 4 comes down to 1.
    q->cornerRadius = std::max(c.width, c.height);
    const std::vector<Vec2> pts = q->Outline();
    // At full radius the straight sides between corners shrink to nothing and neighbouring arcs
    // meet in one point, which must appear once. The modulo also compares the last point with the
    // first.
    for (size_t i = 0; i < pts.size(); ++i)
      EXPECT_GT(glm::length(pts[i] - pts[(i + 1) % pts.size()]), 1e-6f) << "a point repeated at " << i;
    const std::vector<int> tris = TriangulatePolygon(pts);
    float area = 0.f;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const Vec2 a = pts[size_t(tris[t])], b = pts[size_t(tris[t + 1])], d = pts[size_t(tris[t + 2])];
      area += 0.5f * ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x));
    }
    // The curves are made of straight chords lying inside the true arc, so the area comes out
    // slightly small; 2% allows for that.
    EXPECT_NEAR(area, c.area, 0.02f * c.area) << c.width << " x " << c.height;
  }
}

TEST(RenderData, TrailFadesAfterEmittingStops) {
  Engine engine(Fixed());
  GameObject* go = GameObject::Create("Mover");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.01f;
  // Twenty frames last 0.4 s, less than the 0.5 s lifetime, so no point may have expired yet.
  for (int i = 0; i < 20; ++i) {
    go->transform()->SetPosition({0.1f * float(i), 0, 0});
    engine.Frame();
  }
  // Points live `time` seconds: about 0.5 / 0.02 of them remain, oldest first.
  EXPECT_GE(trail->points().size(), 20u - 1u);
  // Carries on from x = 2 without a jump. After 0.8 s in all, the earliest points have outlived
  // their time and must be gone.
  for (int i = 0; i < 20; ++i) {
    go->transform()->SetPosition({2.f + 0.1f * float(i), 0, 0});
    engine.Frame();
  }
  // 0.5 / 0.02 gives 25 points, with two to spare for the ends.
  EXPECT_LE(trail->points().size(), 27u);
  // Moving 5 units a second, the oldest point is 0.5 s (2.5 units) behind the head.
  EXPECT_NEAR(trail->points().front().position.x, 3.9f - 2.5f, 0.11f);
  trail->emitting = false;
  const size_t before = trail->points().size();
  // 0.2 s without new points removes some of them; the 20 frames after that bring it to 0.6 s,
  // past the lifetime of even the newest.
  engine.RunFrames(10, 0.02f);
  EXPECT_LT(trail->points().size(), before);  // still fading
  EXPECT_GT(trail->points().size(), 0u);
  engine.RunFrames(20, 0.02f);
  EXPECT_TRUE(trail->points().empty());  // gone
  // Width and colour run from start to end over the lifetime.
  EXPECT_FLOAT_EQ(trail->WidthAt(0.f), trail->startWidth);
  EXPECT_FLOAT_EQ(trail->WidthAt(trail->time), trail->endWidth);
  // An age far beyond the lifetime stays at the end colour instead of running past it.
  EXPECT_EQ(trail->ColorAt(10.f), trail->endColor);
}

TEST(RenderData, ParticlesBurstLiveTheirLifetimeAndRepeatWithTheSeed) {
  // Each run builds its own engine and lets it go on return, so the seed is the only thing that
  // differs between runs. The position is returned by value because the particles go with the
  // engine.
  auto run = [](uint64_t seed) {
    EngineSettings s = Fixed();
    s.seed = seed;
    Engine engine(s);
    auto* e = GameObject::Create("Sparks")->AddComponent<ParticleEmitter>();
    e->lifetime = 0.5f;
    // With no spread in lifetime the whole burst dies together, which lets the counts be exact: 50
    // after 0.1 s, 0 after 0.6 s.
    e->lifetimeRandomness = 0.f;
    e->maxParticles = 50;
    e->Emit(80);  // capped
    EXPECT_EQ(e->particleCount(), 50);
    engine.RunFrames(5, 0.02f);
    const Vec3 p = e->particles()[7].position;
    EXPECT_EQ(e->particleCount(), 50);
    engine.RunFrames(25, 0.02f);
    EXPECT_EQ(e->particleCount(), 0);
    // Set only once the burst has died, so the count that follows is made up of the steady stream
    // alone.
    e->rateOverTime = 100.f;
    engine.RunFrames(10, 0.02f);  // 0.2 s at 100 a second
    EXPECT_NEAR(e->particleCount(), 20, 1);
    return p;
  };
  const Vec3 a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

// A ring starts on a circle facing the view and spreads straight outwards in that
// plane, so it reads as a ring on screen however the camera looks at it.
TEST(RenderData, ARingBurstSpreadsInThePlaneFacingTheView) {
  Engine engine(Fixed());
  GameObject* cam = GameObject::Create("Camera");
  // The emitter is never handed a camera, so the view it faces has to be found from the scene.
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  // Turned about two axes, so a ring laid in a plane of the world axes would fail the check
  // against `forward`.
  cam->transform()->SetRotation(QuatFromEuler({20.f, 50.f, 0.f}));
  const Vec3 forward = cam->transform()->forward();
  auto* e = GameObject::Create("Ring")->AddComponent<ParticleEmitter>();
  e->transform()->SetPosition({3.f, 1.f, 8.f});
  e->emitting = false;
  e->shape = EmitterShape::Ring;
  e->shapeRadius = 0.5f;
  e->startSpeed = 4.f;
  e->lifetimeRandomness = 0.f;
  // No frame is run after this, so the particles are still on their starting circle of radius 0.5.
  e->Emit(24);
  ASSERT_EQ(e->particleCount(), 24);
  Vec3 sum(0.f);
  for (const ParticleEmitter::Particle& p : e->particles()) {
    const Vec3 d = p.position - e->transform()->position();
    EXPECT_NEAR(glm::length(d), 0.5f, 1e-4f);
    EXPECT_NEAR(glm::dot(d, forward), 0.f, 1e-4f) << "in the view plane";
    EXPECT_NEAR(glm::dot(glm::normalize(d), glm::normalize(p.velocity)), 1.f, 1e-4f) << "outwards";
    sum += d;
  }
  // Offsets spread evenly round the circle cancel out, while a bunch on one side would average
  // close to the radius, 0.5.
  EXPECT_LT(glm::length(sum / 24.f), 0.1f) << "all round the circle, not bunched on one side";
}

TEST(RenderData, SkinnedVerticesFollowTheirBone) {
  Engine engine;
  GameObject* root = GameObject::Create("Figure");
  GameObject* armBone = GameObject::Create("Arm", root->transform());
  armBone->transform()->SetLocalPosition({1, 0, 0});
  auto* smr = root->AddComponent<SkinnedMeshRenderer>();
  Mesh* m = Mesh::CreateCube();
  // Bone 0 is the root, bone 1 the arm; bind poses bring vertices into bone space.
  m->boneIndices.assign(m->vertices.size(), 0);
  for (size_t i = 0; i < 4; ++i) m->boneIndices[i] = 1;  // the +X face goes with the arm
  // Taken while the arm is still at (1, 0, 0). This must come before the bone moves, since
  // skinning shows only the movement away from these poses.
  m->bindposes = {glm::inverse(root->transform()->localToWorldMatrix()),
                  glm::inverse(armBone->transform()->localToWorldMatrix())};
  smr->sharedMesh = m;
  smr->bones = {root->transform(), armBone->transform()};
  // At the bind pose nothing moves.
  Mesh* baked = smr->BakeMesh();
  for (size_t i = 0; i < m->vertices.size(); ++i) EXPECT_NEAR(glm::distance(baked->vertices[i], m->vertices[i]), 0.f, 1e-5f);
  armBone->transform()->SetLocalPosition({1, 2, 0});
  baked = smr->BakeMesh();
  // Vertex 0 belongs to the arm and rises by the 2 units the bone moved; vertex 8 belongs to the
  // root and stays where it was.
  EXPECT_NEAR(baked->vertices[0].y - m->vertices[0].y, 2.f, 1e-5f);
  EXPECT_NEAR(baked->vertices[8].y - m->vertices[8].y, 0.f, 1e-5f);
  // A destroyed bone leaves its vertices with the renderer instead of crashing.
  DestroyImmediate(armBone);
  baked = smr->BakeMesh();
  EXPECT_NEAR(baked->vertices[0].y, m->vertices[0].y, 1e-5f);
}
}  // namespace

namespace {
TEST(RenderData, ABadPictureIsReportedAndDrawsWhite) {
  Engine engine;
  const std::string garbage = testing::TempDir() + "not_a_png.png";
  {
    // The file is closed within this block, so its text is on disk before LoadFile reads it.
    FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not an image", f);
    std::fclose(f);
  }
  // The first path exists but holds no image, and the second was never written. Both must end the
  // same way: one error naming the file, and a single white pixel.
  for (const std::string& file : {garbage, testing::TempDir() + "missing_picture.png"}) {
    std::vector<std::string> errors;
    // `errors` is new on each pass, so the sink that refers to it is taken out again before the
    // pass ends.
    auto old = Log::SetSink([&](LogLevel l, const std::string& s) {
      if (l == LogLevel::Error) errors.push_back(s);
    });
    auto* t = engine.CreateAsset<Texture>();
    EXPECT_FALSE(t->LoadFile(file));
    Log::SetSink(old);
    ASSERT_EQ(errors.size(), 1u) << file;
    EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("expected a PNG"), std::string::npos) << errors[0];
    EXPECT_EQ(t->width(), 1);
    EXPECT_EQ(t->pixels(), (std::vector<uint8_t>{255, 255, 255, 255}));
  }
  // Pixels of the wrong size are refused and the old picture kept.
  auto* t = engine.CreateAsset<Texture>();
  // Swallows whatever the refused call logs, so it does not clutter the test's output.
  auto old = Log::SetSink([](LogLevel, const std::string&) {});
  // A 2 x 2 picture with four bytes a pixel needs 16 bytes, and this passes 3.
  t->SetPixels(2, 2, std::vector<uint8_t>(3));
  Log::SetSink(old);
  EXPECT_EQ(t->width(), 1);
}
}  // namespace
