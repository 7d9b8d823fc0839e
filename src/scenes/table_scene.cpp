#include "scenes/table_scene.h"

#include <nlohmann/json.hpp>

#include "gameplay/game_installers.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_piece.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/pizza_spot.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "level_design/ingredient_resource_installer.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/di/scene_context.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "scenes/interim_pack_flow.h"
#include "services/remote_config/feature_option_type.h"

namespace QV::Scenes {

namespace {

using nlohmann::json;

// Draw order, back to front.
enum Order {
  kBackground = -100, kClothBoss = -91, kCloth = -90, kTurntable = -80, kSlices = -70, kOutline = -60,
  kCounter = -40, kStackSlot = -31, kStack = -30, kFrame = -20, kPreview = -12, kLoaded = -10, kPouch = -5, kPiece = 5,
  kBadge = 10, kCounterText = 11, kBoard = 12,
};

Vector3 V(const json& j, Vector3 fallback = {}) {
  if (!j.is_array() || j.size() < 2) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0};
}

Color HexColor(const json& j, Color fallback) {
  Color c = fallback;
  if (j.is_string()) Color::FromHex(j.get<std::string>().c_str(), c);
  return c;
}

SpriteRenderer* AddSprite(GameObject* go, const std::string& path, int order) {
  auto* r = go->AddComponent<SpriteRenderer>();
  if (!path.empty()) r->SetSprite(Sprites::Load(path));
  r->sortingOrder = order;
  return r;
}

GameObject* SpriteObject(Scene& s, const char* name, const std::string& path, Vector3 pos, int order, Transform* parent = nullptr) {
  GameObject* go = s.CreateObject(name, parent);
  go->transform().SetPosition(pos);
  AddSprite(go, path, order);
  return go;
}

const json& Section(const json& cfg, const char* key) {
  static const json kEmpty = json::object();
  return cfg.contains(key) && cfg[key].is_object() ? cfg[key] : kEmpty;
}

}  // namespace

void BuildGameScene(Scene& s) {
  auto settings = Resources::LoadJson("scenes/table");
  if (!settings) Debug::LogError("Scene :: scenes/table :: missing or malformed; using built-in values");
  static const json kNone = json::object();
  const json& cfg = settings ? *settings : kNone;
  const json& layers = Section(cfg, "layers");
  const int pieceLayer = layers.value("pieces", 8), spotLayer = layers.value("spots", 9);
  const int zoneLayer = layers.value("zone", 10), touchLayer = layers.value("touch", 11);

  // The context comes first: it installs and injects once the whole scene is built.
  GameObject* contextObject = s.CreateObject("SceneContext");
  auto* context = contextObject->AddComponent<SceneContext>();

  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->SetGravity({0, 0});
    for (int l = 0; l < PhysicsWorld::kLayers; ++l) {
      world->SetLayerCollision(pieceLayer, l, l == spotLayer || l == zoneLayer);
      world->SetLayerCollision(touchLayer, l, false);
    }
    world->SetLayerCollision(spotLayer, zoneLayer, false);
  }
  if (InputSystem* input = InputSystem::Current())
    input->SetIgnoredLayers((1u << pieceLayer) | (1u << spotLayer) | (1u << zoneLayer));

  const json& cam = Section(cfg, "camera");
  GameObject* cameraObject = s.CreateObject("Main Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographicSize = cam.value("orthographicSize", 5.0f);
  camera->backgroundColor = HexColor(cam.value("background", json()), camera->backgroundColor);

  const json& bg = Section(cfg, "background");
  SpriteObject(s, "Background", bg.value("sprite", "sprites/scene/background"), V(bg.value("position", json())), kBackground);

  // The table cloth: the generic cloth fades out over the boss cloth on boss levels.
  const json& cloth = Section(cfg, "tablecloth");
  Vector3 clothPos = V(cloth.value("position", json()), {0, 0.35f, 0});
  GameObject* clothObject = SpriteObject(s, "Tablecloth", cloth.value("generic", "sprites/table/tablecloth_generic"), clothPos, kCloth);
  SpriteObject(s, "TableclothBoss", cloth.value("boss", "sprites/table/tablecloth_boss"), clothPos, kClothBoss);
  clothObject->AddComponent<Animation>()->playAutomatically = false;
  auto* clothAnimator = clothObject->AddComponent<Animator>();
  clothAnimator->SetController(cloth.value("controller", "Animators/Tablecloth"));

  // The turntable and its pizza views.
  const json& tt = Section(cfg, "turntable");
  GameObject* turntable = SpriteObject(s, "Turntable", tt.value("sprite", "sprites/table/turntable"),
                                       V(tt.value("position", json()), PizzaZone::kOffstage), kTurntable);
  auto* turntableAnimation = turntable->AddComponent<Animation>();
  turntableAnimation->playAutomatically = false;
  std::vector<PizzaSpot*> views;
  const int viewCount = cfg.value("pizzaViews", 5), slices = cfg.value("slicesPerPizza", 8);
  for (int i = 0; i < viewCount; ++i) {
    GameObject* view = s.CreateObject("PizzaView_" + std::to_string(i), &turntable->transform());
    auto* spot = view->AddComponent<PizzaSpot>();
    auto* anim = view->AddComponent<Animation>();
    anim->playAutomatically = false;
    spot->animation = HandleOf(anim);
    for (int k = 0; k < slices; ++k) {
      GameObject* slice = s.CreateObject("Slice_" + std::to_string(k), &view->transform());
      slice->transform().SetLocalRotationZ(360.0f / float(slices) * float(k));
      auto* r = slice->AddComponent<SpriteRenderer>();
      r->sortingOrder = kSlices;
      spot->views.push_back(HandleOf(r));
    }
    view->SetActive(false);
    views.push_back(spot);
  }

  const json& counter = Section(cfg, "counter");
  SpriteObject(s, "Counter", counter.value("sprite", "sprites/scene/counter"), V(counter.value("position", json()), {0, -3.65f, 0}), kCounter);

  // The queue: loaded ingredient, fly-in preview, stack of upcoming ones, counter text.
  const json& sling = Section(cfg, "slingshot");
  Vector3 slingPos = V(sling.value("position", json()), IngredientQueue::kSlingPoint);
  GameObject* queueObject = s.CreateObject("IngredientQueue");
  auto* queue = queueObject->AddComponent<IngredientQueue>();
  queue->curve = AnimationCurve({{0, 0, 0, 2.4f}, {0.5f, 0.6f, 0, 0}, {1, 0, -2.4f, 0}});
  GameObject* loaded = s.CreateObject("Loaded", &queueObject->transform());
  loaded->transform().SetPosition(slingPos);
  queue->view = HandleOf(AddSprite(loaded, "", kLoaded));
  GameObject* preview = s.CreateObject("Preview", &queueObject->transform());
  preview->transform().SetPosition(slingPos);
  queue->preview = HandleOf(AddSprite(preview, "", kPreview));
  const json& stack = Section(cfg, "stack");
  GameObject* stackObject = s.CreateObject("Stack", &queueObject->transform());
  queue->stack = HandleOf(stackObject);
  float stackScale = stack.value("scale", 0.7f);
  if (stack.contains("children") && stack["children"].is_array())
    for (auto& p : stack["children"]) {
      GameObject* slot = s.CreateObject("StackSlot", &queueObject->transform());
      slot->transform().SetPosition(V(p));
      slot->transform().SetLocalScale({stackScale, stackScale, 1});
      AddSprite(slot, stack.value("slot", "sprites/queue/slot"), kStackSlot);
      GameObject* child = s.CreateObject("StackItem", &stackObject->transform());
      child->transform().SetPosition(V(p));
      child->transform().SetLocalScale({stackScale, stackScale, 1});
      AddSprite(child, "", kStack);
    }
  const json& ct = Section(cfg, "counterText");
  Vector3 ctPos = V(ct.value("position", json()), {2.05f, -4.45f, 0});
  SpriteObject(s, "CounterBadge", ct.value("badge", "sprites/queue/badge"), ctPos, kBadge, &queueObject->transform());
  GameObject* counterText = s.CreateObject("CounterText", &queueObject->transform());
  counterText->transform().SetPosition(ctPos);
  auto* text = counterText->AddComponent<TextMesh>();
  text->characterSize = ct.value("characterSize", 0.34f);
  text->sortingOrder = kCounterText;
  queue->counterView = HandleOf(text);

  // The slingshot: frame and pouch around the loaded ingredient, the touch area, the piece.
  GameObject* slingObject = s.CreateObject("Slingshot");
  slingObject->SetLayer(touchLayer);
  slingObject->transform().SetPosition(slingPos);
  Vector3 frameOffset = V(sling.value("frameOffset", json()), {0, -0.47f, 0});
  SpriteObject(s, "Frame", sling.value("frame", "sprites/slingshot/frame"), slingPos + frameOffset, kFrame, &slingObject->transform());
  SpriteObject(s, "Pouch", sling.value("pouch", "sprites/slingshot/pouch"), slingPos + frameOffset, kPouch, &slingObject->transform());
  auto* touch = slingObject->AddComponent<BoxCollider2D>();
  touch->SetTrigger(true);
  Vector3 area = V(sling.value("touchArea", json()), {5.6f, 3.4f, 0});
  touch->SetSize(area.xy());
  touch->SetOffset(V(sling.value("touchOffset", json())).xy());
  auto* slingshot = slingObject->AddComponent<User::Slingshot>();
  slingshot->queue = HandleOf(queue);
  slingshot->pushForce = sling.value("pushForce", 11.0f);
  if (!sling.value("startsEnabled", false)) slingshot->SetEnabled(false);
  const json& piece = Section(cfg, "piece");
  Vector3 pieceBox = V(piece.value("box", json()), {0.5f, 0.5f, 0});
  float pieceMass = piece.value("mass", 1.0f);
  int pieceOrder = piece.value("sortingOrder", int(kPiece));
  slingshot->pieceTemplate = Template{"Piece", [=](GameObject& root) {
                                        root.SetLayer(pieceLayer);
                                        auto* rb = root.AddComponent<Rigidbody2D>();
                                        rb->SetGravityScale(0);
                                        rb->SetMass(pieceMass);
                                        root.AddComponent<BoxCollider2D>()->SetSize(pieceBox.xy());
                                        AddSprite(&root, "", pieceOrder);
                                        root.AddComponent<IngredientPiece>();
                                      }};
  slingObject->AddComponent<UserInstalller>();

  // The pizza zone: the area through which pieces fly.
  const json& zone = Section(cfg, "zone");
  GameObject* zoneObject = s.CreateObject("PizzaZone");
  zoneObject->SetLayer(zoneLayer);
  zoneObject->transform().SetPosition(V(zone.value("center", json()), {0, 0.55f, 0}));
  auto* zoneBox = zoneObject->AddComponent<BoxCollider2D>();
  zoneBox->SetTrigger(true);
  zoneBox->SetSize(V(zone.value("size", json()), {6.6f, 11.8f, 0}).xy());
  zoneObject->AddComponent<PizzaZone>();
  auto* pizzaInstaller = zoneObject->AddComponent<PizzaInstaller>();
  auto resources = IngredientResourceInstaller::Load("IngredientResources");
  if (resources) pizzaInstaller->skins = resources->skins;
  zoneObject->AddComponent<PizzaSkinInstaller>();

  // The cheese-board trace.
  const json& boardCfg = Section(cfg, "board");
  GameObject* boardObject = s.CreateObject("Board");
  auto* board = boardObject->AddComponent<LineRenderer>();
  board->width = boardCfg.value("width", 0.08f);
  board->color = HexColor(boardCfg.value("color", json()), Color{1, 0.89f, 0.48f, 1});
  board->sortingOrder = kBoard;
  boardObject->SetActive(false);

  // Templates and the pack flow.
  GameObject* flowObject = s.CreateObject("[Pack Flow]");
  auto* flow = flowObject->AddComponent<InterimPackFlowInstaller>();
  auto* core = flowObject->AddComponent<LevelCoreObjectInstaller>();
  auto* templates = flowObject->AddComponent<GameTemplatesInstaller>();
  const json& hs = Section(cfg, "hotSpot");
  std::string hotSpotController = hs.value("controller", "Animators/HotSpot");
  templates->hotSpotTemplate = Template{"HotSpot", [=](GameObject& root) {
                                          root.SetLayer(spotLayer);
                                          auto* view = AddSprite(&root, "", kOutline);
                                          auto* box = root.AddComponent<BoxCollider2D>();
                                          box->SetTrigger(true);
                                          auto* animator = root.AddComponent<Animator>();
                                          animator->SetController(hotSpotController);
                                          auto* spot = root.AddComponent<IngredientHotSpot>();
                                          spot->view = HandleOf(view);
                                          spot->boxBody = HandleOf(box);
                                          spot->animator = HandleOf(animator);
                                        }};

  flow->queue = HandleOf(queue);
  context->AddInstaller(flow);
  context->AddInstaller(core);
  if (resources) context->AddInstaller<IngredientResourceInstaller>(*resources);
  context->AddBindings([=](DiContainer& c) {
    c.Bind<std::vector<PizzaSpot*>>().WithId("pizza_spot").FromInstance(views).AsSingle();
    c.Bind<Animation>().WithId("pizza_table").FromInstance(turntableAnimation).AsSingle();
    c.Bind<Animator>().WithId("tablecloth_switch").FromInstance(clothAnimator).AsSingle();
    c.Bind<LineRenderer>().WithId("board").FromInstance(board).AsSingle();
  });
  context->AddInstaller(slingObject->GetComponent<UserInstalller>());
  context->AddInstaller(pizzaInstaller);
  context->AddInstaller(zoneObject->GetComponent<PizzaSkinInstaller>());
  context->AddInstaller(templates);
}

}  // namespace QV::Scenes
