/*
 * Turns a JSON resource into a TableSettings record. ReadSettings starts from a default-made
 * record and hands its members by reference to a Reader, which overwrites a member only after the
 * file's value has passed its check. The Reader also notes the keys it was asked for, so the
 * search for unknown keys has to come after the last read. Load puts the result behind the shared
 * resource store and hands out a const reference.
 */
#include "scenes/table_settings.h"

#include <algorithm>
#include <exception>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/engine/resources.h"

namespace QV::Scenes {

namespace {

using nlohmann::json;
namespace Check = Resources::Check;

// Reads members over built-in values: a member that is absent keeps its value; one that
// does not read is logged with its key and why, and keeps it too.
class Reader {
 public:
  // Keeps a reference to root, so the parsed JSON must outlive the reader; the path is copied.
  Reader(const json& root, std::string_view path) : root_(root), path_(path) {}

  // read(section, key) for `section.key` ("" for a member at the top).
  template <class F>
  void Read(std::string_view section, std::string_view key, F&& read) {
    // Noted before the lookup, so a key that is absent or bad still counts as known and
    // WarnUnknown does not report it.
    known_.insert(Key(section, key));
    const json* sec = Section(section);
    if (!sec || !sec->contains(key)) return;
    try {
      // The callbacks assign their target as the last step, after the checks that throw. An
      // exception caught here therefore leaves the earlier value whole.
      read(*sec, key);
    } catch (const std::exception& e) {
      // The section prefix goes straight before the exception's text, so a text that begins with
      // the key reads as "section.key".
      std::string where = section.empty() ? std::string() : std::string(section) + ".";
      Debug::LogError(Format("{0} :: {1}{2}; the built-in value stays", path_, where, e.what()));
    }
  }

  void Text(std::string_view section, std::string_view key, std::string& out) {
    Read(section, key, [&](const json& s, std::string_view k) { out = Check::String(s, k); });
  }
  // A resource path that must name a file with one of `exts`.
  void Asset(std::string_view section, std::string_view key, std::initializer_list<std::string_view> exts, std::string& out) {
    Read(section, key, [&](const json& s, std::string_view k) {
      std::string path = Check::String(s, k);
      // Locating only proves that the file exists. The path is stored as the designer wrote it,
      // not as the located file's name.
      if (Resources::Locate(path, exts).empty()) Check::Fail(k, path + " not found");
      out = path;
    });
  }
  void Sprite(std::string_view section, std::string_view key, std::string& out) { Asset(section, key, {".svg", ".png"}, out); }
  void Point(std::string_view section, std::string_view key, Vector3& out) {
    Read(section, key, [&](const json& s, std::string_view k) { out = Check::Point(s.at(k), k); });
  }
  void Size(std::string_view section, std::string_view key, Vector3& out) {
    Read(section, key, [&](const json& s, std::string_view k) {
      Vector3 v = Check::Point(s.at(k), k);
      // Written as a negated "greater than" so that a NaN fails too. Only x and y are tested; z
      // passes through.
      if (!(v.x > 0 && v.y > 0)) Check::Fail(k, "needs a width and a height > 0");
      out = v;
    });
  }
  void Positive(std::string_view section, std::string_view key, float& out) {
    Read(section, key, [&](const json& s, std::string_view k) { out = Check::Positive(s, k); });
  }
  void Integer(std::string_view section, std::string_view key, int min, int max, int& out) {
    Read(section, key, [&](const json& s, std::string_view k) { out = Check::Integer(s, k, min, max); });
  }
  void Flag(std::string_view section, std::string_view key, bool& out) {
    Read(section, key, [&](const json& s, std::string_view k) {
      // A 1 or a quoted "true" is refused here, so the log line names the key instead of carrying
      // the JSON library's type error.
      if (!s.at(k).is_boolean()) Check::Fail(k, "not true or false");
      out = s.at(k).get<bool>();
    });
  }
  void Colour(std::string_view section, std::string_view key, Color& out) {
    Read(section, key, [&](const json& s, std::string_view k) {
      // Parsed into a copy, so a parse that fails halfway cannot leave a half-changed colour in
      // out.
      Color c = out;
      if (!s.at(k).is_string() || !Color::FromHex(s.at(k).get_ref<const std::string&>().c_str(), c))
        Check::Fail(k, "not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      out = c;
    });
  }
  void Log(std::string_view key, std::string_view why) {
    Debug::LogError(Format("{0} :: {1} :: {2}; the built-in value stays", path_, key, why));
  }
  // Members that nothing reads are most likely misspelt: each is logged.
  void WarnUnknown() {
    for (auto& item : root_.items()) {
      // Named, not a structured binding: older compilers' lambdas cannot capture those.
      const std::string& name = item.key();
      auto& value = item.value();
      // A name is a section if some known key starts with it and a dot. The dot matters: "counter"
      // must match "counter.sprite" but not "counterText.badge".
      bool section = std::any_of(known_.begin(), known_.end(), [&](const std::string& k) { return k.rfind(name + ".", 0) == 0; });
      if (!section) {
        if (!known_.count(name)) Debug::LogWarning(Format("{0} :: {1} :: unknown key, ignored", path_, name));
        continue;
      }
      if (!value.is_object()) continue;  // logged as it was read
      for (auto& [member, v] : value.items())
        if (!known_.count(name + "." + member)) Debug::LogWarning(Format("{0} :: {1}.{2} :: unknown key, ignored", path_, name, member));
    }
  }

 private:
  const json* Section(std::string_view section) {
    // An empty section name stands for the root object, which lets top-level members such as
    // "pizzaViews" take the same path as the others.
    if (section.empty()) return &root_;
    auto it = root_.find(section);
    if (it == root_.end()) return nullptr;
    if (!it->is_object()) {
      // Section runs once for each member read, so the set holds the message to one: "slingshot":
      // 5 is looked up eight times but logged once.
      if (warned_.insert(std::string(section)).second) Log(section, "not an object");
      return nullptr;
    }
    return &*it;
  }

  // Gives "camera.background" for a member of a section and plain "pizzaViews" for one at the top.
  // WarnUnknown builds its names the same way, so the two must change together.
  static std::string Key(std::string_view section, std::string_view key) {
    return section.empty() ? std::string(key) : std::string(section) + "." + std::string(key);
  }

  const json& root_;
  std::string path_;
  std::set<std::string> known_;
  std::set<std::string> warned_;
};

}  // namespace

static TableSettings ReadSettings(std::string_view path) {
  TableSettings s;
  // Held until the function returns, because the reader refers to the JSON inside it.
  auto file = Resources::LoadJson(path);
  if (!file || !file->is_object()) {
    Debug::LogError(Format("{0} :: {1}; using the built-in values", path, file ? "not an object" : "missing or malformed"));
    return s;
  }
  Reader r(*file, path);

  r.Positive("camera", "orthographicSize", s.camera.orthographicSize);
  r.Colour("camera", "background", s.camera.background);
  r.Sprite("background", "sprite", s.background.sprite);
  r.Point("background", "position", s.background.position);
  r.Sprite("tablecloth", "generic", s.tablecloth.generic);
  r.Sprite("tablecloth", "boss", s.tablecloth.boss);
  r.Point("tablecloth", "position", s.tablecloth.position);
  r.Asset("tablecloth", "controller", {".json"}, s.tablecloth.controller);
  r.Sprite("turntable", "sprite", s.turntable.sprite);
  r.Point("turntable", "position", s.turntable.position);
  r.Point("turntable", "onstage", s.turntable.onstage);
  // Bounded so that a typo cannot build a scene of a million objects.
  r.Integer("", "pizzaViews", 1, 16, s.pizzaViews);
  r.Integer("", "slicesPerPizza", 1, 32, s.slicesPerPizza);
  r.Sprite("counter", "sprite", s.counter.sprite);
  r.Point("counter", "position", s.counter.position);

  r.Point("slingshot", "position", s.slingshot.position);
  r.Size("slingshot", "touchArea", s.slingshot.touchArea);
  r.Point("slingshot", "touchOffset", s.slingshot.touchOffset);
  r.Positive("slingshot", "pushForce", s.slingshot.pushForce);
  r.Flag("slingshot", "startsEnabled", s.slingshot.startsEnabled);
  r.Sprite("slingshot", "frame", s.slingshot.frame);
  r.Sprite("slingshot", "pouch", s.slingshot.pouch);
  r.Point("slingshot", "frameOffset", s.slingshot.frameOffset);

  r.Size("piece", "box", s.piece.box);
  r.Positive("piece", "mass", s.piece.mass);
  r.Integer("piece", "sortingOrder", -1000, 1000, s.piece.sortingOrder);
  r.Sprite("hotSpot", "ring", s.hotSpot.ring);
  r.Asset("hotSpot", "controller", {".json"}, s.hotSpot.controller);

  r.Sprite("stack", "slot", s.stack.slot);
  // The list is replaced as a whole or not at all: points collect in a local vector, so one bad
  // entry keeps the built-in three. Sixteen entries pass, seventeen fail.
  r.Read("stack", "children", [&](const json& sec, std::string_view k) {
    const json& list = Check::Array(sec, k, 1);
    if (list.size() > 16) Check::Fail(k, "more than 16 entries");
    std::vector<Vector3> children;
    for (auto& p : list) children.push_back(Check::Point(p, k));
    s.stack.children = std::move(children);
  });
  r.Positive("stack", "scale", s.stack.scale);
  r.Point("counterText", "position", s.counterText.position);
  r.Sprite("counterText", "badge", s.counterText.badge);
  r.Positive("counterText", "characterSize", s.counterText.characterSize);
  r.Positive("popup", "characterSize", s.popup.characterSize);
  r.Colour("popup", "color", s.popup.color);

  r.Point("zone", "center", s.zone.center);
  r.Size("zone", "size", s.zone.size);
  r.Positive("board", "width", s.board.width);
  r.Colour("board", "color", s.board.color);

  // Read into a copy because the four numbers are judged together, after merging with the built-in
  // ones. A file that sets only pieces to 9 meets the built-in spots 9; the set then has 3
  // members, not 4, and all the built-in layers stay. Swapping pieces and spots passes, since
  // nothing is compared until all four are read.
  TableSettings::Layers layers = s.layers;
  r.Integer("layers", "pieces", 0, 31, layers.pieces);
  r.Integer("layers", "spots", 0, 31, layers.spots);
  r.Integer("layers", "zone", 0, 31, layers.zone);
  r.Integer("layers", "touch", 0, 31, layers.touch);
  // The collision rules set one layer against the others: they must differ.
  if (std::set<int>{layers.pieces, layers.spots, layers.zone, layers.touch}.size() == 4) s.layers = layers;
  else r.Log("layers", "two layers share a number");

  // Must follow the last read: a member read after this call would be reported as unknown.
  r.WarnUnknown();
  return s;
}

const TableSettings& TableSettings::Load(std::string_view path) {
  // The pointer returned by Shared is a temporary, so the reference handed out stays valid only as
  // long as the resource store keeps its own hold on the record.
  return *Resources::Shared<const TableSettings>(path, [](std::string_view p) { return std::make_shared<const TableSettings>(ReadSettings(p)); });
}

}  // namespace QV::Scenes
