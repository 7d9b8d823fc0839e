/*
 * Builds the two boss banners as templates, each a name and a lambda that fills the root object it
 * is given. Both lambdas first put the banner sprite and its clip on the root, then hang the
 * texts, and for the opening an emblem, below it as children. A clip that moves or scales the root
 * therefore carries the whole group along. The three sorting orders keep the emblem above the
 * banner and the words above both.
 */
#include "scenes/boss_animations.h"

#include "platform/animation/animation.h"
#include "platform/animation/animation_clip.h"
#include "platform/engine/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"

namespace QV::Scenes {

namespace {

// Above the table, its pieces and the score pop-ups; below the screens' canvas.
constexpr int kBanner = 40, kEmblem = 41, kText = 42;

void Banner(GameObject& root, const char* sprite, const char* clip) {
  // Off screen until its clip places it.
  root.transform().SetPosition({-20, 0, 0});
  auto* r = root.AddComponent<SpriteRenderer>();
  r->SetSprite(Sprites::Load(sprite));
  r->sortingOrder = kBanner;
  auto* animation = root.AddComponent<Animation>();
  // With automatic play off, the banner stays parked at x = -20 until something plays the clip set
  // below.
  animation->playAutomatically = false;
  animation->clip = AnimationClip::Load(clip);
}

void Label(GameObject& root, const char* name, const std::string& text, Vector3 at, float size, const char* color) {
  GameObject* go = root.scene()->CreateObject(name, &root.transform());
  go->transform().SetLocalPosition(at);
  auto* t = go->AddComponent<TextMesh>();
  t->SetText(text);
  t->characterSize = size;
  Color c = Color::white();
  // The result comes back through the second argument, so c has to exist before the call.
  Color::FromHex(color, c);
  t->SetColor(c);
  t->sortingOrder = kText;
}

}  // namespace

Template BossLevelBeginTemplate() {
  return Template{"BossLevelBegin", [](GameObject& root) {
                    Banner(root, "sprites/boss/banner_begin", "Animators/Clips/BossLevelBegin");
                    GameObject* emblem = root.scene()->CreateObject("Emblem", &root.transform());
                    // Local to the root: 0.95 up, against 0.02 for the title, which stands the
                    // emblem over the words.
                    emblem->transform().SetLocalPosition({0, 0.95f, 0});
                    auto* r = emblem->AddComponent<SpriteRenderer>();
                    r->SetSprite(Sprites::Load("sprites/boss/emblem_begin"));
                    r->sortingOrder = kEmblem;
                    Label(root, "Title", "BOSS LEVEL", {0, 0.02f, 0}, 0.56f, "#FFE59A");
                  }};
}

Template BossLevelDoneTemplate() {
  return Template{"BossLevelDone", [](GameObject& root) {
                    Banner(root, "sprites/boss/banner_done", "Animators/Clips/BossLevelDone");
                    // Two lines share this ribbon, 0.47 apart, so the title is set smaller than
                    // the opening one: 0.42 against 0.56.
                    Label(root, "Title", "BOSS DEFEATED", {0, 0.1f, 0}, 0.42f, "#FFF3C4");
                    Label(root, "Subtitle", "WELL DONE!", {0, -0.37f, 0}, 0.32f, "#FFE59A");
                  }};
}

}  // namespace QV::Scenes
