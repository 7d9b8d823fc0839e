/*
 * Builds the pack game's table and wires it into the scene's context. The scene builder first
 * checks that some level can be played, then has the table's objects made, and last adds the
 * installers in the order they have to run. Table building returns its key objects in a struct and
 * adds no installers itself, so the caller decides where they come in that order. Pieces, hot
 * spots and score pop-ups are not made here but described as templates, which carry copies of the
 * settings they need.
 */
#include "scenes/table_scene.h"

#include "gameplay/cheese_board_extra.h"
#include "gameplay/game_installers.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_piece.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/pizza_spot.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "gameplay/swap_system_installer.h"
#include "level_design/ingredient_resource_installer.h"
#include "level_design/level_check.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/di/scene_context.h"
#include "platform/engine/application.h"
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
#include "progress/game_flow_data_installer.h"
#include "progress/level_pack_info_installer.h"
#include "progress/popup_text_drawer.h"
#include "progress/ranking_up_installer.h"
#include "progress/score_system_installer.h"
#include "navigation/scene_type.h"
#include "restoration/game_play_progress_installer.h"
#include "restoration/pizza_table_installer.h"
#include "scenes/boss_animations.h"
#include "scenes/restoration_screens.h"
#include "scenes/scenes.h"
#include "scenes/shell_screens.h"
#include "scenes/table_settings.h"
#include "services/remote_config/feature_option_type.h"
#include "ui/animation_config_installer.h"

namespace QV::Scenes {

namespace {

// Draw order, back to front. The fly-in preview passes behind the frame and waits hidden
// behind the pouch's leather, under the loaded ingredient.
enum Order {
  kBackground = -100, kClothBoss = -91, kCloth = -90, kTurntable = -80, kSlices = -70, kOutline = -60,
  kCounter = -40, kStackSlot = -31, kStack = -30, kPreview = -25, kFrame = -20, kLoaded = -10, kPouch = -5, kPiece = 5,
  kBadge = 10, kCounterText = 11, kBoard = 12, kPopup = 20,
};

// An empty path leaves the renderer without a sprite. The loaded ingredient, the preview, the
// stack items, the pieces and the hot spots start that way, as their picture depends on the level.
SpriteRenderer* AddSprite(GameObject* go, const std::string& path, int order) {
  auto* r = go->AddComponent<SpriteRenderer>();
  if (!path.empty()) r->SetSprite(Sprites::Load(path));
  r->sortingOrder = order;
  return r;
}

// The position is set after the parent and is meant in scene coordinates, not relative to the
// parent: the slingshot's frame is passed the sling position plus its offset although its parent
// already stands at the sling.
GameObject* SpriteObject(Scene& s, const char* name, const std::string& path, Vector3 pos, int order, Transform* parent = nullptr) {
  GameObject* go = s.CreateObject(name, parent);
  go->transform().SetPosition(pos);
  AddSprite(go, path, order);
  return go;
}

}  // namespace

// Resources may be null; the pizza installer then keeps the skins it has by default. The returned
// pointers are not owned by the struct: the objects belong to the scene and live as long as it
// does.
TableParts BuildTable(Scene& s, const TableSettings& cfg, const IngredientResourceInstaller* resources) {
  TableParts parts;
  const auto& layers = cfg.layers;
  const int pieceLayer = layers.pieces, spotLayer = layers.spots, zoneLayer = layers.zone, touchLayer = layers.touch;

  // The context comes first: it installs and injects once the whole scene is built.
  GameObject* contextObject = s.CreateObject("SceneContext");
  auto* context = contextObject->AddComponent<SceneContext>();

  if (PhysicsWorld* world = PhysicsWorld::Current()) {
    world->SetGravity({0, 0});
    // Pieces meet only spots and the zone, so they pass through one another and through the touch
    // area. The touch layer collides with nothing; it exists just for input. This works only while
    // the four layer numbers differ.
    for (int l = 0; l < PhysicsWorld::kLayers; ++l) {
      world->SetLayerCollision(pieceLayer, l, l == spotLayer || l == zoneLayer);
      world->SetLayerCollision(touchLayer, l, false);
    }
    // The loop sets only pairs with a piece or the touch area in them. This pair is turned off by
    // itself, so a spot lying inside the zone raises no contact.
    world->SetLayerCollision(spotLayer, zoneLayer, false);
  }
  if (InputSystem* input = InputSystem::Current())
    input->SetIgnoredLayers((1u << pieceLayer) | (1u << spotLayer) | (1u << zoneLayer));

  GameObject* cameraObject = s.CreateObject("Main Camera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographicSize = cfg.camera.orthographicSize;
  camera->backgroundColor = cfg.camera.background;

  SpriteObject(s, "Background", cfg.background.sprite, cfg.background.position, kBackground);

  // The table cloth: the generic cloth fades out over the boss cloth on boss levels.
  const auto& cloth = cfg.tablecloth;
  // Both cloths share one position, and the boss cloth is one step further back. Fading the upper
  // one is therefore enough to reveal it, and the two must be moved together.
  GameObject* clothObject = SpriteObject(s, "Tablecloth", cloth.generic, cloth.position, kCloth);
  SpriteObject(s, "TableclothBoss", cloth.boss, cloth.position, kClothBoss);
  clothObject->AddComponent<Animation>()->playAutomatically = false;
  auto* clothAnimator = clothObject->AddComponent<Animator>();
  clothAnimator->SetController(cloth.controller);

  // The turntable and its pizza views.
  GameObject* turntable = SpriteObject(s, "Turntable", cfg.turntable.sprite, cfg.turntable.position, kTurntable);
  auto* turntableAnimation = turntable->AddComponent<Animation>();
  // Nothing may start by itself on load; the turntable moves when the code that gets this
  // animation by its id plays it.
  turntableAnimation->playAutomatically = false;
  std::vector<PizzaSpot*> views;
  const int viewCount = cfg.pizzaViews, slices = cfg.slicesPerPizza;
  for (int i = 0; i < viewCount; ++i) {
    // A child of the turntable, so every pizza travels with it.
    GameObject* view = s.CreateObject("PizzaView_" + std::to_string(i), &turntable->transform());
    auto* spot = view->AddComponent<PizzaSpot>();
    auto* anim = view->AddComponent<Animation>();
    anim->playAutomatically = false;
    spot->animation = HandleOf(anim);
    for (int k = 0; k < slices; ++k) {
      GameObject* slice = s.CreateObject("Slice_" + std::to_string(k), &view->transform());
      // Spreads the slices evenly over the circle: with 8 slices the step is 45 degrees and slice
      // 3 stands at 135. The division is in float, so a count that doesn't divide 360 still closes
      // the circle. With no slices the loop, and so the division, never runs.
      slice->transform().SetLocalRotationZ(360.0f / float(slices) * float(k));
      auto* r = slice->AddComponent<SpriteRenderer>();
      r->sortingOrder = kSlices;
      // Kept in order of angle, so an index in this list also tells the slice's place on the
      // pizza.
      spot->views.push_back(HandleOf(r));
    }
    // All views start hidden, but they stay in the list, which is how they can still be found and
    // switched on.
    view->SetActive(false);
    views.push_back(spot);
  }

  SpriteObject(s, "Counter", cfg.counter.sprite, cfg.counter.position, kCounter);

  // The queue: loaded ingredient, fly-in preview, stack of upcoming ones, counter text.
  const auto& sling = cfg.slingshot;
  const Vector3 slingPos = sling.position;
  GameObject* queueObject = s.CreateObject("IngredientQueue");
  auto* queue = queueObject->AddComponent<IngredientQueue>();
  // An arc that starts and ends at 0 and peaks at 0.6 halfway. The end slopes of 2.4 and -2.4 with
  // a flat top make it a parabola, 2.4 t (1 - t): a quarter of the way in it stands at 0.45.
  // Changing the peak alone would bend it out of that shape.
  queue->curve = AnimationCurve({{0, 0, 0, 2.4f}, {0.5f, 0.6f, 0, 0}, {1, 0, -2.4f, 0}});
  queue->slingPoint = slingPos;
  // The last configured stack place is the drop target, so the order of the list matters and it
  // must hold at least one place.
  queue->dropTarget = cfg.stack.children.back();
  GameObject* loaded = s.CreateObject("Loaded", &queueObject->transform());
  loaded->transform().SetPosition(slingPos);
  queue->view = HandleOf(AddSprite(loaded, "", kLoaded));
  GameObject* preview = s.CreateObject("Preview", &queueObject->transform());
  preview->transform().SetPosition(slingPos);
  queue->preview = HandleOf(AddSprite(preview, "", kPreview));
  GameObject* stackObject = s.CreateObject("Stack", &queueObject->transform());
  queue->stack = HandleOf(stackObject);
  const float stackScale = cfg.stack.scale;
  for (Vector3 p : cfg.stack.children) {
    // The slots hang under the queue and the items under the stack object. That keeps the stack's
    // children to the items alone, in the configured order, with no slot pictures among them.
    GameObject* slot = s.CreateObject("StackSlot", &queueObject->transform());
    slot->transform().SetPosition(p);
    slot->transform().SetLocalScale({stackScale, stackScale, 1});
    AddSprite(slot, cfg.stack.slot, kStackSlot);
    GameObject* child = s.CreateObject("StackItem", &stackObject->transform());
    child->transform().SetPosition(p);
    child->transform().SetLocalScale({stackScale, stackScale, 1});
    AddSprite(child, "", kStack);
  }
  const auto& ct = cfg.counterText;
  SpriteObject(s, "CounterBadge", ct.badge, ct.position, kBadge, &queueObject->transform());
  GameObject* counterText = s.CreateObject("CounterText", &queueObject->transform());
  counterText->transform().SetPosition(ct.position);
  auto* text = counterText->AddComponent<TextMesh>();
  text->characterSize = ct.characterSize;
  text->sortingOrder = kCounterText;
  queue->counterView = HandleOf(text);

  // The slingshot: frame and pouch around the loaded ingredient, the touch area, the piece.
  GameObject* slingObject = s.CreateObject("Slingshot");
  slingObject->SetLayer(touchLayer);
  slingObject->transform().SetPosition(slingPos);
  SpriteObject(s, "Frame", sling.frame, slingPos + sling.frameOffset, kFrame, &slingObject->transform());
  SpriteObject(s, "Pouch", sling.pouch, slingPos + sling.frameOffset, kPouch, &slingObject->transform());
  auto* touch = slingObject->AddComponent<BoxCollider2D>();
  // A trigger, so the area can be hit by a press without being a solid body on the table.
  touch->SetTrigger(true);
  touch->SetSize(sling.touchArea.xy());
  touch->SetOffset(sling.touchOffset.xy());
  auto* slingshot = slingObject->AddComponent<User::Slingshot>();
  slingshot->queue = HandleOf(queue);
  slingshot->pushForce = sling.pushForce;
  // The setting can only switch the slingshot off here. A table configured that way needs other
  // code to enable it before the player can shoot.
  if (!sling.startsEnabled) slingshot->SetEnabled(false);
  // Copied into locals so that the template below captures just these values. It runs whenever a
  // piece is made, long after this function has returned.
  const Vector3 pieceBox = cfg.piece.box;
  const float pieceMass = cfg.piece.mass;
  const int pieceOrder = cfg.piece.sortingOrder;
  slingshot->pieceTemplate = Template{"Piece", [=](GameObject& root) {
                                        root.SetLayer(pieceLayer);
                                        auto* rb = root.AddComponent<Rigidbody2D>();
                                        rb->SetGravityScale(0);
                                        rb->SetMass(pieceMass);
                                        // The box is solid while spots and zone are triggers, so a
                                        // piece reports touching them without bouncing off. The
                                        // piece also brings the rigid body that such a contact
                                        // needs.
                                        root.AddComponent<BoxCollider2D>()->SetSize(pieceBox.xy());
                                        AddSprite(&root, "", pieceOrder);
                                        // Added last, when body, box and renderer are already on
                                        // the object.
                                        root.AddComponent<IngredientPiece>();
                                      }};
  // Only attached here; AddTableInstallers fetches it from this object again and adds it to the
  // context.
  slingObject->AddComponent<UserInstalller>();

  // The pizza zone: the area through which pieces fly.
  GameObject* zoneObject = s.CreateObject("PizzaZone");
  zoneObject->SetLayer(zoneLayer);
  zoneObject->transform().SetPosition(cfg.zone.center);
  auto* zoneBox = zoneObject->AddComponent<BoxCollider2D>();
  zoneBox->SetTrigger(true);
  zoneBox->SetSize(cfg.zone.size.xy());
  auto* pizzaZone = zoneObject->AddComponent<PizzaZone>();
  // The turntable was created at this same position, so it starts offstage and the onstage point
  // is where it comes into play.
  pizzaZone->offstage = cfg.turntable.position;
  pizzaZone->onstage = cfg.turntable.onstage;
  auto* pizzaInstaller = zoneObject->AddComponent<PizzaInstaller>();
  if (resources) pizzaInstaller->skins = resources->skins;
  zoneObject->AddComponent<PizzaSkinInstaller>();

  // The cheese-board trace.
  GameObject* boardObject = s.CreateObject("Board");
  auto* board = boardObject->AddComponent<LineRenderer>();
  board->width = cfg.board.width;
  board->color = cfg.board.color;
  board->sortingOrder = kBoard;
  // Hidden until the mode that draws the trace needs it; the renderer is reached through its
  // binding, not by searching the scene.
  boardObject->SetActive(false);
  (void)LevelDesign::CheeseBoardExtra::Registered();  // the mode it draws for

  parts.context = context;
  parts.queue = queue;
  parts.slingObject = slingObject;
  parts.zoneObject = zoneObject;
  parts.pizzaInstaller = pizzaInstaller;
  // Moves the list out, so the local one must not be used after this line.
  parts.views = std::move(views);
  parts.turntableAnimation = turntableAnimation;
  parts.clothAnimator = clothAnimator;
  parts.board = board;
  return parts;
}

// Describes one target spot: a trigger box that pieces can hit, an animated outline drawn just
// above the slices, and the component that ties them together through handles. Layer and
// controller name are copied, so the template doesn't depend on the settings object.
Template HotSpotTemplate(const TableSettings& cfg) {
  const int spotLayer = cfg.layers.spots;
  const std::string hotSpotController = cfg.hotSpot.controller;
  return Template{"HotSpot", [=](GameObject& root) {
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
}

// Returns the installer instead of adding it, because its place among the others is the caller's
// choice. The drawer sits on the same object and gets its template before that.
BeautyInstaller* AddScorePopups(Scene& s, const TableSettings& cfg) {
  GameObject* popupObject = s.CreateObject("[Score Popups]");
  auto* popups = popupObject->AddComponent<LevelDesign::PopupTextDrawer>();
  const TableSettings::Popup popupLook = cfg.popup;
  popups->popupTemplate = Template{"ScorePopup", [popupLook](GameObject& root) {
                                     auto* text = root.AddComponent<TextMesh>();
                                     text->characterSize = popupLook.characterSize;
                                     text->SetColor(popupLook.color);
                                     text->sortingOrder = kPopup;
                                   }};
  return popupObject->AddComponent<BeautyInstaller>();
}

// Needs a table from BuildTable. The bindings carry ids because plain types such as Animation or
// Animator occur several times on the table and wouldn't tell which one is meant. The values are
// captured by copy, since the struct is gone when the bindings run.
void AddTableInstallers(const TableParts& t) {
  t.context->AddBindings([views = t.views, turntable = t.turntableAnimation, cloth = t.clothAnimator, board = t.board](DiContainer& c) {
    c.Bind<std::vector<PizzaSpot*>>().WithId("pizza_spot").FromInstance(views).AsSingle();
    c.Bind<Animation>().WithId("pizza_table").FromInstance(turntable).AsSingle();
    c.Bind<Animator>().WithId("tablecloth_switch").FromInstance(cloth).AsSingle();
    c.Bind<LineRenderer>().WithId("board").FromInstance(board).AsSingle();
  });
  t.context->AddInstaller(t.slingObject->GetComponent<UserInstalller>());
  t.context->AddInstaller(t.pizzaInstaller);
  t.context->AddInstaller(t.zoneObject->GetComponent<PizzaSkinInstaller>());
}

void BuildGameScene(Scene& s) {
  const TableSettings& cfg = TableSettings::Load();
  auto resources = IngredientResourceInstaller::Load("IngredientResources");
  // Without the ingredient resources the check gets empty lists instead of failing here, and the
  // survey below decides whether anything is playable.
  auto check = std::make_shared<LevelDesign::LevelCheck>(resources ? resources->spriteSets : std::vector<SpriteSetToKeyBinding>{},
                                                         resources ? resources->skins : std::vector<Skin>{}, cfg.pizzaViews,
                                                         cfg.slicesPerPizza);
  const char* first = LevelPackInfoInstaller::kFirstPackPath;
  // Runs before any object is made, so on failure the scene stays empty. The return is needed as
  // well as the quit: the rest of the function would otherwise build a table with no level to
  // start.
  if (check->Survey(first) == 0) {
    Debug::LogError("Scene :: no playable level in any pack (see the lines above) :: the game cannot start");
    Application::Quit(kNoPlayableLevelStatus, "no level of any pack can be played; the log says why");
    return;
  }
  const TableParts table = BuildTable(s, cfg, resources.get());
  SceneContext* context = table.context;
  IngredientQueue* queue = table.queue;

  // Templates and the pack flow: the level packs, the progression, the stage transition,
  // the outcome, the score.
  GameObject* flowObject = s.CreateObject("[Pack Flow]");
  auto* packs = flowObject->AddComponent<LevelPackInfoInstaller>();
  auto* gameFlow = flowObject->AddComponent<GameFlowDataInstaller>();
  auto* swap = flowObject->AddComponent<SwapSystemInstaller>();
  swap->bossLevelBeginAnimation = BossLevelBeginTemplate();
  swap->bossLevelDoneAnimation = BossLevelDoneTemplate();
  // Taking the value also clears it. After a start level of 7 this build gets 7 and the next one
  // 0, so a restart doesn't jump back to it.
  swap->startLevel = TakeStartLevel();  // the launcher's --level
  // The scene history is updated before this builder runs. Coming from the menu the previous scene
  // is the menu and this is false; loading the game scene from itself makes it true.
  swap->restart = PreviousScene() == int(SCENE_TYPE::GAME_SCENE);  // only a restart reloads it
  auto* tableOutcome = flowObject->AddComponent<PizzaTableInstaller>();
  tableOutcome->queue = HandleOf(queue);
  auto* progress = flowObject->AddComponent<GamePlayProgressInstaller>();
  auto* score = flowObject->AddComponent<States::ScoreSystemInstaller>();
  auto* templates = flowObject->AddComponent<GameTemplatesInstaller>();
  templates->hotSpotTemplate = HotSpotTemplate(cfg);

  // Score pop-ups: world-space text over the table, drawn above everything on it.
  auto* beauty = AddScorePopups(s, cfg);

  // The installers are added in the order they depend on each other: packs and game flow come
  // before the swap installer, because it starts a level and needs to know which.
  context->AddInstaller(packs);
  context->AddInstaller(gameFlow);
  // Its first run starts the level the table objects below are built from.
  context->AddInstaller(swap);
  context->AddInstaller(tableOutcome);
  context->AddInstaller(progress);
  // Before the templates' listener: a scored spot counts before the highlight moves on.
  context->AddInstaller(score);
  context->AddInstaller(beauty);
  context->AddInstaller<States::Ranking::RankingUpInstaller>();
  if (resources) context->AddInstaller<IngredientResourceInstaller>(*resources);
  // The container gets a bare pointer, while the captured shared pointer keeps the check alive for
  // as long as the context holds this binding. Capturing only the raw pointer would leave it
  // dangling once this function returns.
  context->AddBindings([=](DiContainer& c) { c.Bind<LevelDesign::LevelCheck>().FromInstance(check.get()).AsSingle(); });
  AddTableInstallers(table);
  context->AddInstaller(templates);
  // Must come before the restoration screen below, which adds its template to the screen list made
  // here.
  AddShellScreens(s, *context);
  AddGameHud(s, *context);
  // The continue offers and the screen after a failure.
  AddRestorationScreen(s, *context);
}

}  // namespace QV::Scenes
