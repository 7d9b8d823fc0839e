/*
 * Turns a JSON controller into a list of states and shows the one that fits the current
 * parameters. Parameter changes and SetController lead to Evaluate, which picks the state, swaps
 * the clip and calls ApplyLook; LateUpdate calls ApplyLook again for states with a tint or scale.
 * Parameters are integers keyed by the ids of StringToHash, with a bool set as 0 or 1. Base and
 * last written values are kept per channel and axis, so repeated passes do not multiply the effect
 * up.
 */
#include "platform/animation/animator.h"

#include <cmath>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/animation.h"
#include "platform/animation/animation_clip.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"

namespace QV {

// The parsed asset, shared as const; each Animator keeps its own parameter values, and the ones
// here are only defaults. The order of states is their priority, since Evaluate takes the first
// match.
struct AnimatorController {
  struct Parameter { int id; int value; };
  struct Condition { int id; bool isBool; int value; };
  struct State {
    std::string name;
    std::vector<Condition> when;
    Color tint = Color::white();
    Vector2 scale{1, 1};
    AnimationClipRef clip;  // may be empty
  };
  std::vector<Parameter> parameters;
  std::vector<State> states;
};

namespace {

// Guards g_hashes, which all animators share so that a name has the same id in every controller
// and caller.
std::mutex g_hashMu;
std::unordered_map<std::string, int> g_hashes;

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

float Number(const nlohmann::json& j, const char* what) {
  if (!j.is_number()) Fail(std::string(what) + " is not a number");
  if (!std::isfinite(j.get<float>())) Fail(std::string(what) + " is not finite");
  return j.get<float>();
}

Color ParseTint(const nlohmann::json& j) {
  Color c;
  if (j.is_string()) {
    if (!Color::FromHex(j.get<std::string>().c_str(), c)) Fail("tint is not #RRGGBB or #RRGGBBAA");
    return c;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail("tint is not a colour");
  c = {Number(j[0], "tint"), Number(j[1], "tint"), Number(j[2], "tint"), j.size() == 4 ? Number(j[3], "tint") : 1.0f};
  return c;
}

// A single number scales both axes alike.
Vector2 ParseScale(const nlohmann::json& j) {
  if (j.is_number()) return {Number(j, "scale"), Number(j, "scale")};
  if (!j.is_array() || j.size() != 2) Fail("scale is not a number or [x, y]");
  return {Number(j[0], "scale"), Number(j[1], "scale")};
}

AnimatorController ParseController(const nlohmann::json& j, std::string_view path) {
  if (!j.is_object()) Fail("not an object");
  AnimatorController ctl;
  // Filled before the states are read, so that a condition on a parameter the asset does not
  // declare fails the load instead of silently reading 0.
  std::map<int, bool> declared;  // id -> is bool
  if (j.contains("parameters")) {
    if (!j["parameters"].is_array()) Fail("parameters is not a list");
    for (auto& p : j["parameters"]) {
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) Fail("parameter without a name");
      std::string type = p.value("type", "");
      if (type != "bool" && type != "int") Fail("parameter type must be bool or int");
      bool isBool = type == "bool";
      int value = 0;
      if (p.contains("default")) {
        auto& d = p["default"];
        if (isBool ? !d.is_boolean() : !d.is_number_integer()) Fail("default does not match the parameter's type");
        value = isBool ? int(d.get<bool>()) : d.get<int>();
      }
      int id = Animator::StringToHash(p["name"].get<std::string>());
      declared[id] = isBool;
      ctl.parameters.push_back({id, value});
    }
  }
  if (!j.contains("states") || !j["states"].is_array()) Fail("states missing");
  for (auto& s : j["states"]) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) Fail("state without a name");
    AnimatorController::State state;
    state.name = s["name"].get<std::string>();
    if (s.contains("when")) {
      if (!s["when"].is_array()) Fail("when is not a list");
      for (auto& c : s["when"]) {
        if (!c.is_object() || !c.contains("param") || !c["param"].is_string()) Fail("condition without a param");
        int id = Animator::StringToHash(c["param"].get<std::string>());
        if (!declared.count(id)) Fail("condition on undeclared parameter " + c["param"].get<std::string>());
        // If a condition holds both a valid "bool" and a valid "int", the bool is used and the int
        // is ignored.
        if (c.contains("bool") && c["bool"].is_boolean()) state.when.push_back({id, true, int(c["bool"].get<bool>())});
        else if (c.contains("int") && c["int"].is_number_integer()) state.when.push_back({id, false, c["int"].get<int>()});
        else Fail("condition needs \"bool\": true/false or \"int\": n");
      }
    }
    if (s.contains("tint")) state.tint = ParseTint(s["tint"]);
    if (s.contains("scale")) state.scale = ParseScale(s["scale"]);
    if (s.contains("clip")) {
      if (!s["clip"].is_string()) Fail("clip is not a resource path");
      // A missing clip is logged by the loader; the state still tints and scales.
      state.clip = AnimationClip::Load(s["clip"].get<std::string>());
      if (!state.clip)
        Debug::LogWarning(Format("Animator :: {0} :: state {1} :: clip {2} not loaded", path, state.name, s["clip"].get<std::string>()));
    }
    ctl.states.push_back(std::move(state));
  }
  return ctl;
}

std::shared_ptr<const AnimatorController> LoadController(std::string_view path) {
  return Resources::LoadAsset<const AnimatorController>(path, "Animator", [](const nlohmann::json& j, std::string_view p) {
    return std::make_shared<const AnimatorController>(ParseController(j, p));
  });
}

// Writes base x tint. A channel that differs from our last write was set by someone else
// (the game, or a clip's alpha) and becomes that channel's new base.
float Rebase(float now, float written, float base, bool known) { return !known || now != written ? now : base; }

template <class R>
void Tint(R* r, bool& known, Color& base, Color& written, Color tint) {
  // Without a renderer the base is forgotten, so one added later starts from its own colour and
  // not from the old one's.
  if (!r) {
    known = false;
    return;
  }
  Color now = r->color();
  // With base red 0.8 and tint 0.5, 0.4 is written. The next pass finds 0.4, its own write, and
  // keeps base 0.8, so the result stays 0.4 and does not sink to 0.2. If the game sets 0.6 in
  // between, the base becomes 0.6 and 0.3 is written.
  base = {Rebase(now.r, written.r, base.r, known), Rebase(now.g, written.g, base.g, known),
          Rebase(now.b, written.b, base.b, known), Rebase(now.a, written.a, base.a, known)};
  written = base * tint;
  known = true;
  if (now != written) r->SetColor(written);
}

}  // namespace

// Not a hash but a running number: the first name gets 1, the next 2, and a known name keeps its
// id because try_emplace does not overwrite. Two names never share an id. The numbers depend on
// the order of first use, so they must not be stored beyond the run.
int Animator::StringToHash(std::string_view name) {
  std::lock_guard lock(g_hashMu);
  auto [it, added] = g_hashes.try_emplace(std::string(name), int(g_hashes.size()) + 1);
  return it->second;
}

void Animator::SetBool(int id, bool v) { SetInteger(id, v ? 1 : 0); }

bool Animator::GetBool(int id) const { return GetInteger(id) != 0; }

void Animator::SetInteger(int id, int v) {
  auto [it, added] = values_.try_emplace(id, v);
  // A repeated value changes nothing and does not restart the state's clip. The first set of an id
  // goes on to Evaluate even when the value is 0.
  if (!added && it->second == v) return;
  it->second = v;
  Evaluate();
}

int Animator::GetInteger(int id) const {
  auto it = values_.find(id);
  return it == values_.end() ? 0 : it->second;
}

bool Animator::SetController(std::string_view path) {
  auto ctl = LoadController(path);
  // On failure the previous controller and its state stay in use.
  if (!ctl) return false;
  controller_ = std::move(ctl);
  for (auto& p : controller_->parameters) values_.try_emplace(p.id, p.value);  // values set earlier stay
  // Forced because the same index can mean a different state in the new controller.
  Evaluate(/*force=*/true);
  return true;
}

void Animator::Start() {
  started_ = true;
  // Evaluate has only recorded the state until now. The index has probably not changed since, so
  // without force its effects would not be applied.
  Evaluate(/*force=*/true);
}

void Animator::Evaluate(bool force) {
  int pick = -1;
  if (controller_) {
    // Stops at the first state whose conditions all hold. A state without conditions always
    // matches, so it works as the fallback when listed last and hides whatever follows it.
    for (size_t i = 0; i < controller_->states.size() && pick < 0; ++i) {
      bool ok = true;
      for (auto& c : controller_->states[i].when) {
        int v = GetInteger(c.id);
        // A bool condition compares only zero against non-zero, so a value of 5 meets "bool":
        // true; an int condition needs the exact number.
        ok = ok && (c.isBool ? (v != 0) == (c.value != 0) : v == c.value);
      }
      if (ok) pick = int(i);
    }
  }
  if (pick == stateIndex_ && !force) return;
  stateIndex_ = pick;
  state_ = pick >= 0 ? controller_->states[pick].name : std::string();
  if (!started_ || !gameObject()) return;  // Start applies the state

  // The clip of the state left stops if it still plays; the new state's clip starts and
  // samples its first values, then the tint and scale go on top of them.
  auto* anim = gameObject()->GetComponent<Animation>();
  // Stops only the clip this animator started. If the game has since played a clip of another
  // name, that one goes on.
  if (!startedClip_.empty() && anim && anim->currentClip() == startedClip_) anim->Stop();
  startedClip_.clear();
  const AnimationClipRef clip = pick >= 0 ? controller_->states[pick].clip : nullptr;
  if (clip && !anim) {
    Debug::LogWarning(Format("Animator :: {0} :: state {1} has a clip but the object has no Animation", gameObject()->name, state_));
  } else if (clip) {
    // Compares the clip itself, so a different clip stored under the same name is replaced. Adding
    // it again keeps the speed set for that name.
    if (anim->GetClip(clip->name) != clip) anim->AddClip(clip, clip->name);
    anim->Play(clip->name);
    startedClip_ = clip->name;
  }
  ApplyLook();
}

void Animator::ApplyLook() {
  GameObject* go = gameObject();
  if (!go) return;
  // With no matching state these neutral values write the bases back, which removes the last
  // state's tint and scale.
  Color tint = Color::white();
  Vector2 mul{1, 1};
  if (controller_ && stateIndex_ >= 0) {
    tint = controller_->states[stateIndex_].tint;
    mul = controller_->states[stateIndex_].scale;
  }
  Tint(go->GetComponent<SpriteRenderer>(), sprite_.known, sprite_.base, sprite_.written, tint);
  Tint(go->GetComponent<TextMesh>(), text_.known, text_.base, text_.written, tint);
  Transform& tr = go->transform();
  Vector3 now = tr.localScale();
  baseScale_ = {Rebase(now.x, writtenScale_.x, baseScale_.x, scaleKnown_), Rebase(now.y, writtenScale_.y, baseScale_.y, scaleKnown_),
                Rebase(now.z, writtenScale_.z, baseScale_.z, scaleKnown_)};
  // Only x and y are scaled, z passes through. A base x of 2 with a factor of 1.5 writes 3, and
  // the next pass recognises that 3 as its own.
  writtenScale_ = {baseScale_.x * mul.x, baseScale_.y * mul.y, baseScale_.z};
  scaleKnown_ = true;
  if (now != writtenScale_) tr.SetLocalScale(writtenScale_);
}

void Animator::LateUpdate() {
  // Re-apply over whatever the game or a clip wrote this frame; nothing to do without effects.
  if (!controller_ || stateIndex_ < 0) return;
  auto& s = controller_->states[stateIndex_];
  // A state without tint or scale had the bases restored by ApplyLook when it was entered, so
  // later writes by others can stand as they are.
  if (s.tint == Color::white() && s.scale == Vector2{1, 1}) return;
  ApplyLook();
}

}  // namespace QV
