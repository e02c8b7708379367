/*
 * Builds a playable game scene in code and drives it for the tests. The constructor makes the
 * shared assets, the gun and missile templates, the manager and the player's rig. A test then adds
 * a level and enemies and calls StartScene, which hands the channels and the missile count to a
 * GameScene and runs its first frame. The pointer helpers queue input events and step a frame
 * each, so a press and its release fall in different frames. Raises of the win, fail, start and
 * segment channels end up as times in the ChannelLog members.
 */
#include "flow/GameFixture.h"

#include "platform/core/Screen.h"

namespace gametest {

GameScene_::GameScene_() {
  RegisterAllTypes();  // the real Player too, over the enemy fixture's stand-in
  Screen::SetSize(720, 1280);
  // Drops values still held in memory, so that the manager's load below starts from this test's
  // own save directory.
  PrefsStore::Unload();
  input = engine.AddSystem<InputSystem>();
  chartest::AddGround();

  index = engine.CreateAsset<Index>();
  index->rainbowColorCode = {1.f, 1.f, 1.f, 0.5f};
  // A level installs its own surface (or this default) and removes every other.
  NavMeshBuildInput ground;
  ground.AddBox({NavMeshSourceKind::Walkable, {0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f}});
  index->navMeshDefaultData = NavMeshData::Create(ground);
  engine.SetAssetLoader([this](const std::string& path) -> Asset* { return path == "Index.json" ? index : nullptr; });
  config = engine.CreateAsset<GameConfig>();
  bullets = engine.CreateAsset<FloatVariable>();
  // The subscriber keeps a reference to the log, so pass a member of the fixture, not a local.
  auto channel = [this](ChannelLog& log) {
    auto* c = engine.CreateAsset<EventChannel>();
    c->Subscribe([&log] { log.times.push_back(Time::unscaledTime()); });
    return c;
  };
  win = channel(winLog);
  fail = channel(failLog);
  startPlay = channel(startLog);
  segment = channel(segmentLog);
  // Has no log and is not tied to the scene here: a test that wants a death to lose the level
  // subscribes OnPlayerKilled itself.
  killed = engine.CreateAsset<EventChannel>();

  // The missile and the gun, as templates.
  missileTemplate = GameObject::CreatePrototype("Missile");
  missileTemplate->AddComponent<Bullet>();
  gunTemplate = GameObject::CreatePrototype("Gun");
  auto* gun = gunTemplate->AddComponent<PlayerGun>();
  gun->bulletStart = GameObject::CreatePrototype("BulletStart", gunTemplate->transform())->transform();
  gun->bulletPrefab = missileTemplate->GetComponent<Bullet>();
  index->defaultGun = gun;
  index->sniperGun = gun;

  GameObject* gmObject = GameObject::Create("GameManager");
  manager = gmObject->AddComponent<GameManager>();
  // Must be set before the frame below, in which the manager's Start runs.
  manager->config = config;
  engine.Frame(kDt);  // the manager's Start loads the (empty) progress

  // The player's rig: the player, the aim rig with its camera and the gun wrapper.
  rig = GameObject::Create("Player");
  rig->transform()->SetPosition({0.f, 0.f, -10.f});
  GameObject* aimObject = GameObject::Create("Aim", rig->transform());
  aimObject->transform()->SetLocalPosition({0.f, 1.6f, 0.f});
  // The camera has no offset from the aim object, so turning the aim does not move it. AimAt
  // relies on this.
  GameObject* camObject = GameObject::Create("AimCamera", aimObject->transform());
  camObject->tag = "MainCamera";
  aimCamera = camObject->AddComponent<Camera>();
  GameObject* wrapper = GameObject::Create("GunWrapper", aimObject->transform());
  aim = aimObject->AddComponent<AimController>();
  aim->playerBullets = bullets;
  aim->gunWrapper = wrapper->transform();
  GameObject* hand = GameObject::Create("RightHand", aimObject->transform());
  auto* player = rig->AddComponent<::Player>();
  player->PlayerKilledEvent = killed;
  player->playerRightHand = hand->transform();
  GameObject* ui = GameObject::Create("UICamera");
  ui->transform()->SetPosition({0.f, 100.f, -200.f});
  uiCamera = ui->AddComponent<Camera>();
  uiCamera->SetEnabled(false);  // only its rays matter here
}

// Runs while saveDir still exists, since members are destroyed after this body.
GameScene_::~GameScene_() { PrefsStore::Unload(); }

// The Level is enabled as soon as it is added, before it has segments or a theme. A test that
// needs either at enable time switches the level off, fills it in and switches it on again.
Level* GameScene_::NewLevel(int segments) {
  GameObject* root = GameObject::Create("Level");
  Level* level = root->AddComponent<Level>();
  for (int i = 0; i < segments; ++i) {
    GameObject* s = GameObject::Create("Segment" + std::to_string(i), root->transform());
    level->levelSegments.push_back(s->transform());
  }
  return level;
}

GameScene* GameScene_::StartScene(int levelIndex) {
  manager->LevelIndex = levelIndex;
  GameObject* g = GameObject::Create("GameScene");
  // Kept inactive while the fields are filled, so that the component is not enabled with null
  // events.
  g->SetActive(false);
  auto* scene = g->AddComponent<GameScene>();
  scene->playerBullets = bullets;
  scene->winEvent = win;
  scene->failEvent = fail;
  scene->startPlayEvent = startPlay;
  scene->levelSegmentActivatedEvent = segment;
  scene->uiCamera = uiCamera;
  scene->uiRaycastLayerMask = LayerMask::All();
  g->SetActive(true);
  engine.Frame(kDt);
  return scene;
}

namespace {
void PushMouse(InputSystem* input, InputEvent::Type type, Vec2 at) {
  InputEvent e;
  e.type = type;
  e.position = at;
  input->Push(e);
}
}  // namespace

void GameScene_::Press(Vec2 at) {
  PushMouse(input, InputEvent::Type::MouseMove, at);
  PushMouse(input, InputEvent::Type::MouseDown, at);
  engine.Frame(kDt);
}
void GameScene_::Move(Vec2 to) {
  PushMouse(input, InputEvent::Type::MouseMove, to);
  engine.Frame(kDt);
}
void GameScene_::Release(Vec2 at) {
  PushMouse(input, InputEvent::Type::MouseUp, at);
  engine.Frame(kDt);
}
// The pointer is down for the press frame plus `hold`, so 0.4 is clear of the 0.3 s a shot needs.
void GameScene_::Tap(float hold, Vec2 at) {
  Press(at);
  Run(hold);
  Release(at);
}

void GameScene_::AimAt(const Vec3& point) {
  // Point the rig so the camera's forward goes through the point; the controller's
  // accumulated offsets are zero while no drag happens, so its base orientation is
  // what we set here.
  Transform* t = aim->transform();
  const Vec3 d = point - aimCamera->transform()->position();
  const Quat world = QuatLookRotation(d);
  const Vec3 e = EulerFromQuat(world);
  // Both the controller's base and the transform are set; with the transform alone the controller
  // could turn back to its old base.
  aim->targetDirection = {e.x, e.y};
  t->SetRotation(world);
}

bool GameScene_::WaitForMissile(float limit) {
  RunUntil(limit, [this] { return aim->Gun() && aim->Gun()->HasBulletLoaded(); });
  // Checked again because RunUntil also ends at the limit.
  return aim->Gun() && aim->Gun()->HasBulletLoaded();
}

void GameScene_::MakeSolid(const Enemy& e) {
  for (BodyPart* p : e.parts)
    if (p) chartest::AddBox(p->gameObject(), Vec3(0.3f), false);
}

Enemy GameScene_::SolidEnemy(const Vec3& at, const std::vector<PartSpec>& specs, Transform* parent) {
  return MakeEnemy(at, specs, [&](Enemy& e) {
    MakeSolid(e);
    if (parent) e.root->transform()->SetParent(parent, true);
  });
}

}  // namespace gametest
