/*
 * Turns the ladder text into ranks, refusing the whole text at the first fault with a message that
 * names the rank where there is one. The checks are what PlayerData relies on when it indexes the
 * ladder by Level, searches it by score and divides by the gap between two bounds.
 */
#include "progress/rank.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "platform/core/format.h"
#include "platform/core/json_text.h"

namespace QV {

namespace {

using nlohmann::json;

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The cast is needed because std::tolower is undefined for negative values, which a plain char
  // can hold for non-ASCII bytes.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The member whose key equals `key` without regard to case; null when there is none.
const json* Member(const json& obj, std::string_view key) {
  // Objects are iterated in key order, so if both "Level" and "level" are present, the capitalised
  // one is taken. The pointer leads into obj and lasts no longer than it.
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (SameKey(it.key(), key)) return &it.value();
  return nullptr;
}

// Counts from 1 to match Level: the entry at index 0 is reported as "rank 1".
[[noreturn]] void Bad(size_t index, std::string_view what) {
  throw std::runtime_error(Format("rank {0}: {1}", index + 1, what));
}

int IntMember(const json& obj, std::string_view key, size_t index) {
  const json* v = Member(obj, key);
  if (!v) Bad(index, Format("no \"{0}\"", key));
  if (!v->is_number_integer()) Bad(index, Format("\"{0}\" is not an integer", key));
  // Read wide first, so that 3000000000 is refused as out of range and not wrapped into a negative
  // int. A value such as 5.0 has already been refused as not an integer.
  auto n = v->get<long long>();
  if (n < INT32_MIN || n > INT32_MAX) Bad(index, Format("\"{0}\" is out of range", key));
  return int(n);
}

}  // namespace

Ranking Ranking::Parse(std::string_view text) {
  if (std::string why = JsonText::Refusal(text); !why.empty()) throw std::runtime_error(why);
  // With exceptions off, malformed text gives a discarded value, which the next line turns into a
  // short message.
  json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) throw std::runtime_error("not JSON");
  if (!root.is_object()) throw std::runtime_error("the top level is not an object");
  const json* list = Member(root, "ranks");
  if (!list || !list->is_array()) throw std::runtime_error("no \"ranks\" array");
  if (list->empty()) throw std::runtime_error("\"ranks\" is empty");

  Ranking out;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& r = (*list)[i];
    if (!r.is_object()) Bad(i, "not an object");
    Rank rank;
    const json* title = Member(r, "Title");
    if (!title || !title->is_string()) Bad(i, "no \"Title\" text");
    rank.Title = title->get<std::string>();
    rank.Level = IntMember(r, "Level", i);
    rank.RequiredScore = IntMember(r, "RequiredScore", i);
    rank.Reward = IntMember(r, "reward", i);
    // The record finds a rank's neighbours by its Level: the ladder must be 1, 2, 3...
    if (rank.Level != int(i) + 1) Bad(i, Format("\"Level\" is {0}, expected {1}", rank.Level, i + 1));
    int floor = out.ranks.empty() ? 0 : out.ranks.back().RequiredScore;
    // Bounds must rise strictly: 100 followed by 100 is refused at rank 2. Equal bounds would make
    // the divisor in GetRankProgress zero.
    if (rank.RequiredScore <= floor) Bad(i, Format("\"RequiredScore\" {0} is not above {1}", rank.RequiredScore, floor));
    if (rank.Reward < 0) Bad(i, "\"reward\" is negative");
    out.ranks.push_back(std::move(rank));
  }
  return out;
}

}  // namespace QV
