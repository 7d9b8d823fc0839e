/*
 * Reads clip assets from JSON and writes their curves onto an object. Load passes ParseClip to the
 * resource loader; it turns each named property into a curve and throws on malformed data. At play
 * time SampleInto reads the transform, lets SampleTransform replace the driven values, writes back
 * only the driven parts and then sets the alpha of the sprite and the text. Clips are shared as
 * const, so sampling changes the object and not the clip.
 */
#include "platform/animation/animation_clip.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"

namespace QV {

namespace {

// The keys an asset may use under "curves". A name that is not in this table makes the whole clip
// fail to parse.
struct PropertyName { ClipProperty p; const char* name; };
constexpr PropertyName kProperties[] = {
    {ClipProperty::PositionX, "positionX"}, {ClipProperty::PositionY, "positionY"},
    {ClipProperty::RotationZ, "rotationZ"}, {ClipProperty::ScaleX, "scaleX"},
    {ClipProperty::ScaleY, "scaleY"},       {ClipProperty::Alpha, "alpha"},
};

std::optional<ClipProperty> ParseProperty(std::string_view name) {
  for (auto& e : kProperties)
    if (name == e.name) return e.p;
  return std::nullopt;
}

float Number(const nlohmann::json& j, const char* what) {
  if (!j.is_number()) throw std::runtime_error(std::string(what) + " is not a number");
  float v = j.get<float>();
  if (!std::isfinite(v)) throw std::runtime_error(std::string(what) + " is not finite");
  return v;
}

// {"linear": [[t, v], ...]}: straight segments; each key's tangents are the slopes of
// the segments on either side, so the Hermite evaluation draws straight lines.
AnimationCurve ParseLinear(const nlohmann::json& points) {
  if (!points.is_array() || points.empty()) throw std::runtime_error("linear needs [[t, v], ...]");
  std::vector<Keyframe> keys;
  for (auto& p : points) {
    if (!p.is_array() || p.size() != 2) throw std::runtime_error("linear point is not [t, v]");
    keys.push_back({Number(p[0], "t"), Number(p[1], "v"), 0, 0});
  }
  // Must come before the slopes, which are taken between neighbours. The stable sort keeps points
  // of equal time in file order, so such a pair makes a step from the first value to the second.
  std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    float dt = keys[i + 1].time - keys[i].time;
    // Points [0, 0], [2, 10], [3, 10] give slopes 5 and 0, so the middle key gets in 5 and out 0.
    // Points at the same time get 0 instead of a division by zero.
    float slope = dt > 0 ? (keys[i + 1].value - keys[i].value) / dt : 0;
    keys[i].outTangent = slope;
    keys[i + 1].inTangent = slope;
  }
  return AnimationCurve(std::move(keys));
}

AnimationCurve ParseCurve(const nlohmann::json& j) {
  if (j.is_object() && j.contains("linear")) return ParseLinear(j["linear"]);
  if (!j.is_array() || j.empty()) throw std::runtime_error("curve needs keyframes or {\"linear\": ...}");
  std::vector<Keyframe> keys;
  for (auto& k : j) {
    if (!k.is_object() || !k.contains("t") || !k.contains("v")) throw std::runtime_error("keyframe needs t and v");
    // Tangents left out stay 0, which makes the curve flat at that key.
    Keyframe key{Number(k["t"], "t"), Number(k["v"], "v"), 0, 0};
    if (k.contains("in")) key.inTangent = Number(k["in"], "in");
    if (k.contains("out")) key.outTangent = Number(k["out"], "out");
    keys.push_back(key);
  }
  return AnimationCurve(std::move(keys));
}

AnimationClip ParseClip(const nlohmann::json& j, std::string_view path) {
  if (!j.is_object()) throw std::runtime_error("not an object");
  AnimationClip clip;
  auto slash = path.rfind('/');
  // The default name is the last part of the path: "Patterns/Pattern_01" gives "Pattern_01". A
  // "name" in the asset replaces it.
  clip.name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (j.contains("name")) {
    if (!j["name"].is_string()) throw std::runtime_error("name is not a string");
    clip.name = j["name"].get<std::string>();
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) throw std::runtime_error("loop is not true or false");
    clip.loop = j["loop"].get<bool>();
  }
  if (!j.contains("curves") || !j["curves"].is_object()) throw std::runtime_error("curves missing");
  float lastKey = 0;
  for (auto& [name, value] : j["curves"].items()) {
    auto prop = ParseProperty(name);
    if (!prop) throw std::runtime_error("unknown property " + name);
    AnimationCurve curve = ParseCurve(value);
    // back() is valid because ParseCurve refuses empty lists, and it is the latest key because the
    // curve's constructor sorts them.
    lastKey = std::max(lastKey, curve.keys().back().time);
    clip.curves[*prop] = std::move(curve);
  }
  // Without a "length" the clip ends at the latest key of its curves. A clip whose keys all sit at
  // 0 therefore has to state a length, or it is refused below.
  clip.length = j.contains("length") ? Number(j["length"], "length") : lastKey;
  if (clip.length <= 0) throw std::runtime_error("length must be above 0");
  return clip;
}

}  // namespace

float AnimationClip::TimeAt(float t) const {
  if (length <= 0) return 0;
  if (!loop) return std::clamp(t, 0.0f, length);
  t = std::fmod(t, length);
  // fmod keeps the sign of t: with length 2, -0.5 stays -0.5 and becomes 1.5 here. A looping clip
  // at exactly its length is back at 0.
  return t < 0 ? t + length : t;
}

// Both axes of position, and of scale, share one bit. The caller must therefore pass in the
// object's present values: a clip with only positionX reports kDrivesPosition, and y is written
// back as it came in.
unsigned AnimationClip::SampleTransform(float t, Vector3& pos, float& rot, Vector3& scale) const {
  t = TimeAt(t);
  unsigned driven = 0;
  for (auto& [prop, curve] : curves) {
    switch (prop) {
      case ClipProperty::PositionX: pos.x = curve.Evaluate(t); driven |= kDrivesPosition; break;
      case ClipProperty::PositionY: pos.y = curve.Evaluate(t); driven |= kDrivesPosition; break;
      case ClipProperty::RotationZ: rot = curve.Evaluate(t); driven |= kDrivesRotation; break;
      case ClipProperty::ScaleX: scale.x = curve.Evaluate(t); driven |= kDrivesScale; break;
      case ClipProperty::ScaleY: scale.y = curve.Evaluate(t); driven |= kDrivesScale; break;
      case ClipProperty::Alpha: break;
    }
  }
  return driven;
}

void AnimationClip::SampleInto(GameObject& go, float t) const {
  Transform& tr = go.transform();
  Vector3 pos = tr.localPosition(), scale = tr.localScale();
  float rot = tr.localRotationZ();
  unsigned driven = SampleTransform(t, pos, rot, scale);
  if (driven & kDrivesRotation) tr.SetLocalRotationZ(rot);
  if (driven & kDrivesPosition) tr.SetLocalPosition(pos);
  if (driven & kDrivesScale) tr.SetLocalScale(scale);
  auto alpha = curves.find(ClipProperty::Alpha);
  if (alpha == curves.end()) return;
  // SampleTransform wrapped or clamped only its own copy of t, so the alpha curve needs TimeAt
  // again. The value replaces the alpha and leaves red, green and blue as they were.
  float a = alpha->second.Evaluate(TimeAt(t));
  if (auto* sr = go.GetComponent<SpriteRenderer>()) {
    Color c = sr->color();
    c.a = a;
    sr->SetColor(c);
  }
  if (auto* tm = go.GetComponent<TextMesh>()) {
    Color c = tm->color();
    c.a = a;
    tm->SetColor(c);
  }
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view path) {
  return Resources::LoadAsset<const AnimationClip>(path, "AnimationClip", [](const nlohmann::json& j, std::string_view p) {
    return std::make_shared<const AnimationClip>(ParseClip(j, p));
  });
}

}  // namespace QV
