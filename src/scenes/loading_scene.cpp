#include "scenes/loading_scene.h"

#include <vector>

#include "level_design/ingredient_resource_installer.h"
#include "level_design/level_check.h"
#include "navigation/loading_installer.h"
#include "navigation/scene_type.h"
#include "platform/core/log.h"
#include "platform/di/scene_context.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "progress/level_pack_info_installer.h"
#include "scenes/scenes.h"
#include "scenes/table_scene.h"
#include "scenes/table_settings.h"

namespace QV::Scenes {

namespace {
// Behind everything of the table scenes' look: the wall, then the cloth, then the counter.
constexpr int kWallOrder = -100, kClothOrder = -90, kCounterOrder = -40;

// Shows its objects one a frame, from the second frame on. A picture is rasterised when it
// is first drawn; the start-up's first frame already loads the music, so the large
// pictures come after it, one a frame.
class RevealOneAFrame : public Component {
 public:
  std::vector<Handle<GameObject>> objects;  // inactive until their frame
  void Update() override {
    if (!started_) {
      started_ = true;
      return;
    }
    while (next_ < objects.size())
      if (GameObject* go = objects[next_++].get()) return go->SetActive(true);
    SetEnabled(false);
  }

 private:
  bool started_ = false;
  size_t next_ = 0;
};

void WorldSprite(Scene& s, const char* name, const std::string& sprite, Vector3 position, int order) {
  GameObject* go = s.CreateObject(name);
  go->transform().SetPosition(position);
  auto* r = go->AddComponent<SpriteRenderer>();
  r->SetSprite(Sprites::Load(sprite));
  r->sortingOrder = order;
}
}  // namespace

void AddKitchen(Scene& s) {
  const TableSettings& cfg = TableSettings::Load();
  auto* camera = s.CreateObject("Main Camera")->AddComponent<Camera>();
  camera->orthographicSize = cfg.camera.orthographicSize;
  camera->backgroundColor = cfg.camera.background;
  WorldSprite(s, "Background", cfg.background.sprite, cfg.background.position, kWallOrder);
  WorldSprite(s, "Tablecloth", cfg.tablecloth.generic, cfg.tablecloth.position, kClothOrder);
  WorldSprite(s, "Counter", cfg.counter.sprite, cfg.counter.position, kCounterOrder);
}

GameObject* UiElement(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = parent.scene()->CreateObject(name, &parent.transform());
  RectTransform::Of(*go).Set(anchor, anchor, {0.5f, 0.5f}, position, size);
  return go;
}

Image* UiImage(GameObject* go, const char* sprite, Color color) {
  auto* image = go->AddComponent<Image>();
  if (sprite) image->SetSprite(Sprites::Load(sprite));
  image->SetColor(color);
  image->preserveAspect = true;
  return image;
}

Text* UiLabel(GameObject& parent, const std::string& name, std::string text, Vector2 position, Vector2 size, float fontSize,
              Color color, TextAnchor alignment) {
  GameObject* go = UiElement(parent, name, {0.5f, 0.5f}, position, size);
  auto* label = go->AddComponent<Text>();
  label->SetText(std::move(text));
  label->fontSize = fontSize;
  label->SetColor(color);
  label->alignment = alignment;
  label->raycastTarget = false;
  return label;
}

namespace {
// A run that has no level to play ends here, before the menu offers one.
bool AnyLevelPlayable() {
  const TableSettings& cfg = TableSettings::Load();
  auto resources = IngredientResourceInstaller::Load("IngredientResources");
  LevelDesign::LevelCheck check(resources ? resources->spriteSets : std::vector<SpriteSetToKeyBinding>{},
                                resources ? resources->skins : std::vector<Skin>{}, cfg.pizzaViews, cfg.slicesPerPizza);
  if (check.Survey(LevelPackInfoInstaller::kFirstPackPath) > 0) return true;
  Debug::LogError("Scene :: no playable level in any pack (see the lines above) :: the game cannot start");
  Application::Quit(kNoPlayableLevelStatus, "no level of any pack can be played; the log says why");
  return false;
}
}  // namespace

void BuildLoadingScene(Scene& s) {
  if (!AnyLevelPlayable()) return;
  // The context comes first: it installs once the whole scene is built.
  auto* context = s.CreateObject("SceneContext")->AddComponent<SceneContext>();
  AddKitchen(s);

  GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* sign = UiElement(*canvas, "Sign", {0.5f, 0.5f}, {0, 430}, {900, 420});
  UiImage(sign, "sprites/menu/sign")->raycastTarget = false;
  Text* title = UiLabel(*sign, "Title", "PIZZA\nSLING", {0, -10}, {760, 260}, 118, kTomatoColor);
  title->bold = true;
  title->lineSpacing = 0.9f;

  // The slider sits on the counter's front, with its caption above it.
  GameObject* sliderObject = UiElement(*canvas, "LoadingSlider", {0.5f, 0.5f}, {0, -700}, {760, 72});
  UiImage(sliderObject, "sprites/menu/slider_track")->preserveAspect = false;
  GameObject* fillArea = UiElement(*sliderObject, "Fill Area", {0.5f, 0.5f}, {0, 3}, {720, 40});
  GameObject* fill = fillArea->scene()->CreateObject("Fill", &fillArea->transform());
  RectTransform::Of(*fill).Set({0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  UiImage(fill, "sprites/menu/slider_fill")->preserveAspect = false;
  auto* slider = sliderObject->AddComponent<Slider>();
  slider->SetInteractable(false);  // it shows progress; it takes no drag
  slider->SetFillRect(&RectTransform::Of(*fill));
  slider->SetValueWithoutNotify(0);
  UiLabel(*canvas, "Caption", "Heating the oven...", {0, -610}, {760, 80}, 46, kCreamColor)->bold = true;

  // The largest pictures first; each shows a frame after the one before.
  auto* reveal = s.CreateObject("[Reveal]")->AddComponent<RevealOneAFrame>();
  for (const char* name : {"Background", "Tablecloth", "Counter", "Sign"}) {
    GameObject* go = s.Find(name);
    go->SetActive(false);
    reveal->objects.push_back(HandleOf(go));
  }

  auto* installer = s.CreateObject("[Loading]")->AddComponent<LoadingInstaller>();
  installer->slider = HandleOf(slider);
  // A run asked to start at a level goes straight to it.
  if (HasStartLevel()) installer->next = SCENE_TYPE::GAME_SCENE;
  context->AddInstaller(installer);
}

}  // namespace QV::Scenes
