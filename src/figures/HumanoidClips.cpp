/*
 * Builds the animation clips of the humanoid armature from code. Each clip function fills a
 * ClipMaker, either by sampling curves over the clip's phase or by listing poses at given seconds,
 * and returns the finished clip. The kClips table pairs the functions with their names; Make,
 * Names and RegisterAll work from that table alone, so a new clip needs a function and a row
 * there. Angles are Euler degrees. Across the clips a negative X swings a limb forward and a
 * positive X on the spine leans forward, while a negative Z lifts the left arm outward and a
 * positive Z the right.
 */
#include "figures/HumanoidClips.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace {
namespace B = HumanoidBones;
// One full turn in radians, which lets the curves below count in cycles.
constexpr float kTau = 2.f * Mathf::PI;

// Builds a clip's tracks from curves of time or from a few posed moments.
struct ClipMaker {
  // Shared, so the clip outlives the ClipMaker that a clip function keeps on its stack.
  std::shared_ptr<AnimationClip> clip = std::make_shared<AnimationClip>();
  // Must be set before the Rot and Pos calls it is meant for, since they sample at once.
  int samples = 16;  // keys per clip length for curve-made tracks

  ClipMaker(const std::string& name, float length, bool loop) {
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->interpolation = Interpolation::Cubic;
  }
  // Finds or adds the bone's track, so rotation and position keys of one bone share it. The
  // reference points into a vector: a later call that adds a track can make it invalid.
  BoneTrack& Track(const char* bone) {
    for (BoneTrack& t : clip->tracks)
      if (t.bone == bone) return t;
    clip->tracks.push_back({bone, {}, {}});
    return clip->tracks.back();
  }
  // Keeps neighbouring keys in one hemisphere so that the cubic interpolation of the
  // components takes the short way.
  static void Push(BoneTrack& t, float time, Quat q) {
    // q and -q are the same rotation, so flipping the sign changes no pose. With a dot product of
    // -0.9 to the previous key, the flipped q gives 0.9 and the components stay close.
    if (!t.rotation.empty() && glm::dot(t.rotation.back().value, q) < 0.f) q = -q;
    t.rotation.push_back({time, q});
  }
  // Rotation from Euler degrees as a function of phase p in [0, 1] (p = t / length).
  void Rot(const char* bone, const std::function<Vec3(float)>& euler) {
    BoneTrack& t = Track(bone);
    // The <= adds a key at p = 1, so 16 samples make 17 keys. The looping clips run their curves
    // through whole cycles, so the last key repeats the first pose and the loop closes without a
    // jump.
    for (int i = 0; i <= samples; ++i) {
      const float p = float(i) / float(samples);
      // The curve sees the phase, the key gets seconds: p = 0.5 in a 0.66 s clip lands at 0.33 s.
      Push(t, p * clip->length, QuatFromEuler(euler(p)));
    }
  }
  void Pos(const char* bone, const std::function<Vec3(float)>& offset) {
    BoneTrack& t = Track(bone);
    for (int i = 0; i <= samples; ++i) {
      const float p = float(i) / float(samples);
      t.position.push_back({p * clip->length, offset(p)});
    }
  }
  // Posed moments: (time in seconds, Euler degrees).
  void RotKeys(const char* bone, std::initializer_list<std::pair<float, Vec3>> keys) {
    // Keys are stored in the order written, and Push compares each with the one before, so list
    // them by rising time.
    BoneTrack& t = Track(bone);
    for (auto& [time, e] : keys) Push(t, time, QuatFromEuler(e));
  }
  void PosKeys(const char* bone, std::initializer_list<std::pair<float, Vec3>> keys) {
    BoneTrack& t = Track(bone);
    for (auto& [time, v] : keys) t.position.push_back({time, v});
  }
  // The time is in seconds like the posed keys, not a phase. Nothing ties a marker to a key, so
  // retiming a pose means moving its marker by hand.
  void Marker(const char* name, float time) { clip->markers.push_back({name, time}); }
};

// Phase is counted in cycles, not radians: Sin(0.25) is 1 and Sin(0, 1, 0.25) is 1 as well. Use
// whole cycles in looping clips.
float Sin(float p, float cycles = 1.f, float phase = 0.f) { return std::sin(kTau * (p * cycles + phase)); }
// 0..1 bump: 0 at p = 0 and 1, 1 half way (for hops and knee lifts).
float Bump(float p, float cycles = 1.f, float phase = 0.f) {
  // With two cycles it peaks at p = 0.25 and 0.75 and is 0 at p = 0, 0.5 and 1.
  return 0.5f - 0.5f * std::cos(kTau * (p * cycles + phase));
}

// A gait: legs swing with `legSwing` degrees, knees bend up to `knee` while the leg
// comes forward, arms swing opposite with bent elbows, the hips bob twice a cycle.
void Gait(ClipMaker& m, float legSwing, float knee, float armSwing, float elbow, float lean, float bob,
          float armLift = 0.f) {
  // The left leg is furthest forward at p = 0.25 and furthest back at p = 0.75; the right leg
  // mirrors it.
  m.Rot(B::UpperLegL, [=](float p) { return Vec3(-legSwing * Sin(p), 0.f, 0.f); });
  m.Rot(B::UpperLegR, [=](float p) { return Vec3(legSwing * Sin(p), 0.f, 0.f); });
  // The knee bends in the half of the cycle where the leg moves forward.
  m.Rot(B::LowerLegL, [=](float p) { return Vec3(knee * Bump(p, 1.f, -0.25f) * Bump(p, 1.f, -0.25f), 0.f, 0.f); });
  // The right knee bends fully at p = 0.25, where its leg is furthest back, and is straight at p =
  // 0.75. Squaring the bump keeps the knee straighter in between: at p = 0.5 the bump is 0.5, so a
  // knee of 45 bends only 11.25 degrees.
  m.Rot(B::LowerLegR, [=](float p) { return Vec3(knee * Bump(p, 1.f, 0.25f) * Bump(p, 1.f, 0.25f), 0.f, 0.f); });
  // Each arm swings against the leg of its own side. armLift raises both arms forward by the same
  // angle, and the 8 degrees on Z hold them clear of the body.
  m.Rot(B::UpperArmL, [=](float p) { return Vec3(armSwing * Sin(p) - armLift, 0.f, -8.f); });
  m.Rot(B::UpperArmR, [=](float p) { return Vec3(-armSwing * Sin(p) - armLift, 0.f, 8.f); });
  m.Rot(B::LowerArmL, [=](float) { return Vec3(-elbow, 0.f, 0.f); });
  m.Rot(B::LowerArmR, [=](float) { return Vec3(-elbow, 0.f, 0.f); });
  m.Rot(B::Spine, [=](float p) { return Vec3(lean, 6.f * Sin(p), 0.f); });
  // The offset runs from -bob to 0: lowest at p = 0 and 0.5 as the legs pass each other, highest
  // at full stride.
  m.Pos(B::Hips, [=](float p) { return Vec3(0.f, bob * (Bump(p, 2.f) - 1.f), 0.f); });
}

std::shared_ptr<AnimationClip> Idle() {
  ClipMaker m("Idle", 2.f, true);
  m.Rot(B::Spine, [](float p) { return Vec3(2.f * Sin(p), 0.f, 0.f); });
  // The neck hangs on the spine, so its opposite pitch takes back most of the spine's sway: at p =
  // 0.25 the head tilts 2 - 1.5 = 0.5 degrees. The shifted phase keeps the head's turn out of step
  // with the breathing.
  m.Rot(B::Neck, [](float p) { return Vec3(-1.5f * Sin(p), 4.f * Sin(p, 1.f, 0.3f), 0.f); });
  m.Rot(B::UpperArmL, [](float p) { return Vec3(0.f, 0.f, -6.f - 2.f * Sin(p)); });
  m.Rot(B::UpperArmR, [](float p) { return Vec3(0.f, 0.f, 6.f + 2.f * Sin(p)); });
  m.Pos(B::Hips, [](float p) { return Vec3(0.f, 0.012f * Sin(p), 0.f); });
  return m.clip;
}

// Authored for 2 units/s: the Speed parameter times 0.5 plays it at its own pace.
std::shared_ptr<AnimationClip> Walk() {
  ClipMaker m("Walk", 1.f, true);
  // In order: leg swing, knee, arm swing, elbow and lean in degrees, then the hip bob in units.
  Gait(m, 30.f, 45.f, 25.f, 10.f, 4.f, 0.04f);
  return m.clip;
}

// Authored for 4 units/s.
std::shared_ptr<AnimationClip> Run() {
  ClipMaker m("Run", 0.66f, true);
  Gait(m, 50.f, 85.f, 45.f, 75.f, 14.f, 0.08f);
  return m.clip;
}

std::shared_ptr<AnimationClip> Flee() {
  ClipMaker m("Flee", 0.6f, true);
  // With a lift of 120 and a swing of 30 the upper arms move between -90 and -150 degrees.
  Gait(m, 50.f, 80.f, 30.f, 30.f, 16.f, 0.08f, 120.f);  // arms thrown up in panic
  return m.clip;
}

std::shared_ptr<AnimationClip> Fall() {
  ClipMaker m("Fall", 0.8f, true);
  // The arms flap twice a loop between 95 and 145 degrees from hanging, while their forward swing
  // runs once and in opposite directions.
  m.Rot(B::UpperArmL, [](float p) { return Vec3(-20.f * Sin(p), 0.f, -120.f - 25.f * Sin(p, 2.f)); });
  m.Rot(B::UpperArmR, [](float p) { return Vec3(20.f * Sin(p), 0.f, 120.f + 25.f * Sin(p, 2.f)); });
  // The elbows take turns and stay between -35 and -5 degrees, so they never bend backwards.
  m.Rot(B::LowerArmL, [](float p) { return Vec3(-20.f - 15.f * Sin(p, 2.f), 0.f, 0.f); });
  m.Rot(B::LowerArmR, [](float p) { return Vec3(-20.f + 15.f * Sin(p, 2.f), 0.f, 0.f); });
  m.Rot(B::UpperLegL, [](float p) { return Vec3(-25.f + 15.f * Sin(p), 0.f, -12.f); });
  m.Rot(B::UpperLegR, [](float p) { return Vec3(-25.f - 15.f * Sin(p), 0.f, 12.f); });
  m.Rot(B::LowerLegL, [](float p) { return Vec3(40.f + 10.f * Sin(p), 0.f, 0.f); });
  m.Rot(B::LowerLegR, [](float p) { return Vec3(40.f - 10.f * Sin(p), 0.f, 0.f); });
  m.Rot(B::Spine, [](float p) { return Vec3(-8.f, 0.f, 4.f * Sin(p)); });
  m.Rot(B::Neck, [](float) { return Vec3(-15.f, 0.f, 0.f); });
  return m.clip;
}

// Every track reaches its deepest pose at 0.12 s and eases out until 0.6 s. The last pose has the
// arms at 6 degrees and the rest at zero, which is how Idle starts apart from its turned head.
std::shared_ptr<AnimationClip> Land() {
  ClipMaker m("Land", 0.6f, false);
  m.PosKeys(B::Hips, {{0.f, Vec3(0.f)}, {0.12f, Vec3(0.f, -0.28f, 0.f)}, {0.6f, Vec3(0.f)}});
  m.RotKeys(B::UpperLegL, {{0.f, Vec3(-20.f, 0.f, 0.f)}, {0.12f, Vec3(-60.f, 0.f, -6.f)}, {0.6f, Vec3(0.f)}});
  m.RotKeys(B::UpperLegR, {{0.f, Vec3(-20.f, 0.f, 0.f)}, {0.12f, Vec3(-60.f, 0.f, 6.f)}, {0.6f, Vec3(0.f)}});
  m.RotKeys(B::LowerLegL, {{0.f, Vec3(30.f, 0.f, 0.f)}, {0.12f, Vec3(95.f, 0.f, 0.f)}, {0.6f, Vec3(0.f)}});
  m.RotKeys(B::LowerLegR, {{0.f, Vec3(30.f, 0.f, 0.f)}, {0.12f, Vec3(95.f, 0.f, 0.f)}, {0.6f, Vec3(0.f)}});
  m.RotKeys(B::Spine, {{0.f, Vec3(0.f)}, {0.12f, Vec3(30.f, 0.f, 0.f)}, {0.6f, Vec3(0.f)}});
  m.RotKeys(B::UpperArmL, {{0.f, Vec3(0.f, 0.f, -90.f)}, {0.12f, Vec3(-30.f, 0.f, -45.f)}, {0.6f, Vec3(0.f, 0.f, -6.f)}});
  m.RotKeys(B::UpperArmR, {{0.f, Vec3(0.f, 0.f, 90.f)}, {0.12f, Vec3(-30.f, 0.f, 45.f)}, {0.6f, Vec3(0.f, 0.f, 6.f)}});
  return m.clip;
}

std::shared_ptr<AnimationClip> Crouch() {
  ClipMaker m("Crouch", 1.5f, true);
  // Folding the legs shortens them, so the hips have to come down with them. Change this drop
  // together with the thigh and knee angles, or the feet leave the ground.
  m.Pos(B::Hips, [](float p) { return Vec3(0.f, -0.38f + 0.01f * Sin(p), 0.f); });
  m.Rot(B::UpperLegL, [](float) { return Vec3(-75.f, 0.f, -8.f); });
  m.Rot(B::UpperLegR, [](float) { return Vec3(-75.f, 0.f, 8.f); });
  m.Rot(B::LowerLegL, [](float) { return Vec3(110.f, 0.f, 0.f); });
  m.Rot(B::LowerLegR, [](float) { return Vec3(110.f, 0.f, 0.f); });
  m.Rot(B::Spine, [](float p) { return Vec3(28.f + 2.f * Sin(p), 0.f, 0.f); });
  // Takes back 20 of the spine's 28 degrees, so the head still looks nearly ahead.
  m.Rot(B::Neck, [](float) { return Vec3(-20.f, 0.f, 0.f); });
  m.Rot(B::UpperArmL, [](float) { return Vec3(-55.f, 0.f, -10.f); });
  m.Rot(B::UpperArmR, [](float) { return Vec3(-55.f, 0.f, 10.f); });
  m.Rot(B::LowerArmL, [](float) { return Vec3(-70.f, 0.f, 0.f); });
  m.Rot(B::LowerArmR, [](float) { return Vec3(-70.f, 0.f, 0.f); });
  return m.clip;
}

// The taunt: arms thrown up and shaken, chest out, head back.
std::shared_ptr<AnimationClip> Battlecry() {
  ClipMaker m("Battlecry", 2.f, false);
  // The arms shake six times in the clip. 32 samples give about five keys a shake; the default 16
  // would give fewer than three and lose its shape.
  m.samples = 32;
  // Fades in over the first 15 percent, holds at 1, and fades out over the last 15: p = 0.075
  // gives 0.5, and so does p = 0.925. Being 0 at both ends, it starts and ends the clip with the
  // arms hanging.
  auto envelope = [](float p) { return p < 0.15f ? p / 0.15f : (p > 0.85f ? (1.f - p) / 0.15f : 1.f); };
  // At full envelope the arm is at -140 degrees and shakes between -150 and -130; at zero envelope
  // just the resting -6 is left.
  m.Rot(B::UpperArmL, [=](float p) { return Vec3(-30.f * envelope(p), 0.f, (-6.f - 134.f * envelope(p)) + 10.f * envelope(p) * Sin(p, 6.f)); });
  m.Rot(B::UpperArmR, [=](float p) { return Vec3(-30.f * envelope(p), 0.f, (6.f + 134.f * envelope(p)) - 10.f * envelope(p) * Sin(p, 6.f)); });
  m.Rot(B::LowerArmL, [=](float p) { return Vec3(-50.f * envelope(p), 0.f, 0.f); });
  m.Rot(B::LowerArmR, [=](float p) { return Vec3(-50.f * envelope(p), 0.f, 0.f); });
  m.Rot(B::Spine, [=](float p) { return Vec3(-14.f * envelope(p), 0.f, 0.f); });
  m.Rot(B::Neck, [=](float p) { return Vec3(-22.f * envelope(p), 0.f, 0.f); });
  m.Pos(B::Hips, [=](float p) { return Vec3(0.f, 0.03f * envelope(p) * Sin(p, 6.f), 0.f); });
  return m.clip;
}

// Reach down for the prop ("PickUp"), lift it over the head, hurl it ("Release").
std::shared_ptr<AnimationClip> Throw() {
  // The tracks share their moments: bent down at 0.35 s, wound up at 0.7, hurling at 0.85, at rest
  // by 1.3.
  ClipMaker m("Throw", 1.3f, false);
  m.RotKeys(B::Spine, {{0.f, Vec3(0.f)}, {0.35f, Vec3(45.f, 0.f, 0.f)}, {0.7f, Vec3(-18.f, -20.f, 0.f)},
                       {0.85f, Vec3(25.f, 15.f, 0.f)}, {1.3f, Vec3(0.f)}});
  // The keys become quaternions, which turn the short way between two poses. The step from -50 to
  // -190 is 140 degrees and goes up over the head as wanted; without the key at 0.35 the arm would
  // reach -190 by turning 170 degrees backwards.
  m.RotKeys(B::UpperArmR, {{0.f, Vec3(0.f, 0.f, 6.f)}, {0.35f, Vec3(-50.f, 0.f, 10.f)}, {0.7f, Vec3(-190.f, 0.f, 10.f)},
                           {0.85f, Vec3(-70.f, 0.f, 8.f)}, {1.3f, Vec3(0.f, 0.f, 6.f)}});
  m.RotKeys(B::LowerArmR, {{0.f, Vec3(0.f)}, {0.35f, Vec3(-10.f, 0.f, 0.f)}, {0.7f, Vec3(-80.f, 0.f, 0.f)},
                           {0.85f, Vec3(-5.f, 0.f, 0.f)}, {1.3f, Vec3(0.f)}});
  m.RotKeys(B::UpperArmL, {{0.f, Vec3(0.f, 0.f, -6.f)}, {0.35f, Vec3(-40.f, 0.f, -10.f)}, {0.7f, Vec3(-30.f, 0.f, -40.f)},
                           {0.85f, Vec3(20.f, 0.f, -20.f)}, {1.3f, Vec3(0.f, 0.f, -6.f)}});
  // The legs have no key at 0.7, so they pass from the bend to the throwing stance in one move.
  m.RotKeys(B::UpperLegL, {{0.f, Vec3(0.f)}, {0.35f, Vec3(-30.f, 0.f, 0.f)}, {0.85f, Vec3(-20.f, 0.f, 0.f)}, {1.3f, Vec3(0.f)}});
  m.RotKeys(B::UpperLegR, {{0.f, Vec3(0.f)}, {0.35f, Vec3(-30.f, 0.f, 0.f)}, {0.85f, Vec3(15.f, 0.f, 0.f)}, {1.3f, Vec3(0.f)}});
  m.RotKeys(B::LowerLegL, {{0.f, Vec3(0.f)}, {0.35f, Vec3(40.f, 0.f, 0.f)}, {0.85f, Vec3(20.f, 0.f, 0.f)}, {1.3f, Vec3(0.f)}});
  m.RotKeys(B::LowerLegR, {{0.f, Vec3(0.f)}, {0.35f, Vec3(40.f, 0.f, 0.f)}, {0.85f, Vec3(5.f, 0.f, 0.f)}, {1.3f, Vec3(0.f)}});
  m.PosKeys(B::Hips, {{0.f, Vec3(0.f)}, {0.35f, Vec3(0.f, -0.15f, 0.f)}, {0.7f, Vec3(0.f, 0.02f, -0.05f)},
                      {0.85f, Vec3(0.f, -0.04f, 0.08f)}, {1.3f, Vec3(0.f)}});
  m.Marker("PickUp", 0.35f);
  // Slightly before the 0.85 s pose, while the arm is still swinging forward.
  m.Marker("Release", 0.82f);
  return m.clip;
}

// Lift the right foot high and slam it down ("Impact").
std::shared_ptr<AnimationClip> Stomp() {
  ClipMaker m("Stomp", 1.1f, false);
  // The foot takes 0.45 s to rise and 0.15 s to come down; the drop ends at 0.6 s, the time of the
  // "Impact" marker.
  m.RotKeys(B::UpperLegR, {{0.f, Vec3(0.f)}, {0.45f, Vec3(-80.f, 0.f, 5.f)}, {0.6f, Vec3(-10.f, 0.f, 0.f)}, {1.1f, Vec3(0.f)}});
  // The knee's 85 degrees cancel the thigh's -80, so the raised shin hangs almost upright.
  m.RotKeys(B::LowerLegR, {{0.f, Vec3(0.f)}, {0.45f, Vec3(85.f, 0.f, 0.f)}, {0.6f, Vec3(5.f, 0.f, 0.f)}, {1.1f, Vec3(0.f)}});
  // The standing leg bends most at the impact, together with the hips' drop of 0.12.
  m.RotKeys(B::UpperLegL, {{0.f, Vec3(0.f)}, {0.45f, Vec3(-10.f, 0.f, 0.f)}, {0.6f, Vec3(-25.f, 0.f, 0.f)}, {1.1f, Vec3(0.f)}});
  m.RotKeys(B::LowerLegL, {{0.f, Vec3(0.f)}, {0.45f, Vec3(15.f, 0.f, 0.f)}, {0.6f, Vec3(40.f, 0.f, 0.f)}, {1.1f, Vec3(0.f)}});
  m.RotKeys(B::Spine, {{0.f, Vec3(0.f)}, {0.45f, Vec3(-12.f, 0.f, 0.f)}, {0.6f, Vec3(22.f, 0.f, 0.f)}, {1.1f, Vec3(0.f)}});
  m.RotKeys(B::UpperArmL, {{0.f, Vec3(0.f, 0.f, -6.f)}, {0.45f, Vec3(0.f, 0.f, -70.f)}, {0.6f, Vec3(-20.f, 0.f, -40.f)}, {1.1f, Vec3(0.f, 0.f, -6.f)}});
  m.RotKeys(B::UpperArmR, {{0.f, Vec3(0.f, 0.f, 6.f)}, {0.45f, Vec3(0.f, 0.f, 70.f)}, {0.6f, Vec3(-20.f, 0.f, 40.f)}, {1.1f, Vec3(0.f, 0.f, 6.f)}});
  m.PosKeys(B::Hips, {{0.f, Vec3(0.f)}, {0.45f, Vec3(0.f, 0.04f, 0.f)}, {0.6f, Vec3(0.f, -0.12f, 0.05f)}, {1.1f, Vec3(0.f)}});
  m.Marker("Impact", 0.6f);
  return m.clip;
}

// On hands and knees after losing a leg: the arms reach forward in turn.
std::shared_ptr<AnimationClip> Crawl() {
  ClipMaker m("Crawl", 1.2f, true);
  // The hips bob twice a loop, once for each arm's reach.
  m.Pos(B::Hips, [](float p) { return Vec3(0.f, -0.45f + 0.02f * Sin(p, 2.f), 0.f); });
  m.Rot(B::Spine, [](float p) { return Vec3(70.f, 5.f * Sin(p), 0.f); });
  // Lifts the head out of the spine's 70 degree lean, leaving it 20 degrees down.
  m.Rot(B::Neck, [](float) { return Vec3(-50.f, 0.f, 0.f); });
  m.Rot(B::UpperArmL, [](float p) { return Vec3(-70.f - 25.f * Sin(p), 0.f, -5.f); });
  m.Rot(B::UpperArmR, [](float p) { return Vec3(-70.f + 25.f * Sin(p), 0.f, 5.f); });
  // Each leg moves against the arm of its own side, so the left arm reaches forward with the right
  // leg.
  m.Rot(B::UpperLegL, [](float p) { return Vec3(-80.f + 15.f * Sin(p), 0.f, -8.f); });
  m.Rot(B::UpperLegR, [](float p) { return Vec3(-80.f - 15.f * Sin(p), 0.f, 8.f); });
  m.Rot(B::LowerLegL, [](float) { return Vec3(90.f, 0.f, 0.f); });
  m.Rot(B::LowerLegR, [](float) { return Vec3(90.f, 0.f, 0.f); });
  return m.clip;
}

// The villagers' victory: arms up and waving, little hops.
std::shared_ptr<AnimationClip> Cheer() {
  ClipMaker m("Cheer", 0.9f, true);
  // Two waves a loop, each between 0 and 30 degrees outward, mirrored on the right arm.
  m.Rot(B::UpperArmL, [](float p) { return Vec3(-165.f, 0.f, -15.f - 15.f * Sin(p, 2.f)); });
  m.Rot(B::UpperArmR, [](float p) { return Vec3(-165.f, 0.f, 15.f + 15.f * Sin(p, 2.f)); });
  m.Rot(B::LowerArmL, [](float p) { return Vec3(-15.f - 15.f * Sin(p, 2.f), 0.f, 0.f); });
  m.Rot(B::LowerArmR, [](float p) { return Vec3(-15.f + 15.f * Sin(p, 2.f), 0.f, 0.f); });
  m.Rot(B::Neck, [](float) { return Vec3(-15.f, 0.f, 0.f); });
  m.Pos(B::Hips, [](float p) { return Vec3(0.f, 0.12f * Bump(p, 2.f), 0.f); });
  // The inverse of the hop: the knees bend 25 degrees at p = 0, when the hips are lowest, and are
  // straight at the top of each hop at p = 0.25 and 0.75.
  m.Rot(B::LowerLegL, [](float p) { return Vec3(25.f * (1.f - Bump(p, 2.f)), 0.f, 0.f); });
  m.Rot(B::LowerLegR, [](float p) { return Vec3(25.f * (1.f - Bump(p, 2.f)), 0.f, 0.f); });
  return m.clip;
}

// Hunched, hands over the head, trembling.
std::shared_ptr<AnimationClip> Cower() {
  ClipMaker m("Cower", 0.5f, true);
  // Four tremors in half a second. The 16 samples give four keys a tremor, which land exactly on
  // its zeros and peaks; a faster tremor needs more samples.
  m.Pos(B::Hips, [](float p) { return Vec3(0.f, -0.22f + 0.006f * Sin(p, 4.f), 0.f); });
  m.Rot(B::UpperLegL, [](float) { return Vec3(-45.f, 0.f, -6.f); });
  m.Rot(B::UpperLegR, [](float) { return Vec3(-45.f, 0.f, 6.f); });
  m.Rot(B::LowerLegL, [](float) { return Vec3(70.f, 0.f, 0.f); });
  m.Rot(B::LowerLegR, [](float) { return Vec3(70.f, 0.f, 0.f); });
  // The roll shakes three times against the pitch's four, so the trembling does not look like one
  // even swing.
  m.Rot(B::Spine, [](float p) { return Vec3(35.f + 1.5f * Sin(p, 4.f), 0.f, 1.5f * Sin(p, 3.f)); });
  m.Rot(B::Neck, [](float) { return Vec3(25.f, 0.f, 0.f); });
  m.Rot(B::UpperArmL, [](float p) { return Vec3(-140.f + 2.f * Sin(p, 4.f), 0.f, -25.f); });
  m.Rot(B::UpperArmR, [](float p) { return Vec3(-140.f - 2.f * Sin(p, 4.f), 0.f, 25.f); });
  m.Rot(B::LowerArmL, [](float) { return Vec3(-100.f, 0.f, 0.f); });
  m.Rot(B::LowerArmR, [](float) { return Vec3(-100.f, 0.f, 0.f); });
  return m.clip;
}

// The name has to equal the one the function gives its ClipMaker: RegisterAll looks up this name
// but registers a clip that carries the other.
struct Entry {
  const char* name;
  std::shared_ptr<AnimationClip> (*make)();
};
const Entry kClips[] = {{"Idle", Idle},           {"Walk", Walk},   {"Run", Run},     {"Fall", Fall},
                        {"Land", Land},           {"Crouch", Crouch}, {"Battlecry", Battlecry},
                        {"Throw", Throw},         {"Stomp", Stomp}, {"Crawl", Crawl}, {"Cheer", Cheer},
                        {"Cower", Cower},         {"Flee", Flee}};
}  // namespace

// Builds a new clip on each call, so callers do not share the result and should keep it rather
// than ask again. The match is exact, case included.
std::shared_ptr<AnimationClip> HumanoidClips::Make(const std::string& name) {
  for (const Entry& e : kClips)
    if (name == e.name) return e.make();
  return nullptr;
}

const std::vector<std::string>& HumanoidClips::Names() {
  // Filled on the first call, in table order, and kept for the life of the program, so the
  // returned reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Entry& e : kClips) n.push_back(e.name);
    return n;
  }();
  return names;
}

void HumanoidClips::RegisterAll() {
  for (const Entry& e : kClips)
    if (!AnimationClips::Find(e.name)) AnimationClips::Register(e.make());
}
