/*
 * Turns text with inline tags into runs of one style each. ParseRichText walks the text once,
 * gathers characters in a pending string and hands tag bodies to ApplyTag, which changes the
 * current style and keeps a stack of open tags with the style before each. An accepted tag ends
 * the pending run; a refused one stays in the text. VisibleText joins the same runs, so it drops
 * just what the parser accepts as tags.
 */
#include "platform/render/rich_text.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace QV {

namespace {

// The match is exact and the table is lower case, so "Red" is not found.
bool NamedColor(std::string_view name, Color& out) {
  struct Entry { const char* name; const char* hex; };
  static const Entry kNames[] = {
      {"aqua", "#00FFFF"},   {"black", "#000000"},     {"blue", "#0000FF"},    {"brown", "#A52A2A"},
      {"cyan", "#00FFFF"},   {"darkblue", "#0000A0"},  {"fuchsia", "#FF00FF"}, {"green", "#008000"},
      {"grey", "#808080"},   {"gray", "#808080"},      {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},
      {"magenta", "#FF00FF"}, {"maroon", "#800000"},   {"navy", "#000080"},    {"olive", "#808000"},
      {"orange", "#FFA500"}, {"purple", "#800080"},    {"red", "#FF0000"},     {"silver", "#C0C0C0"},
      {"teal", "#008080"},   {"white", "#FFFFFF"},     {"yellow", "#FFFF00"},
  };
  for (auto& e : kNames)
    if (name == e.name) return Color::FromHex(e.hex, out);
  return false;
}

std::string Unquote(std::string_view v) {
  // Strips one matching pair of quotes; the size check keeps a lone quote character from counting
  // as both ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

enum class Kind { Color, Size, Bold, Italic };

struct Style {
  bool hasColor = false;
  Color color;
  float size = 0;
  bool bold = false, italic = false;
};

struct Open { Kind kind; Style before; };

// Parses the tag body between '<' and '>' into a style change; false when it is no tag.
bool ApplyTag(std::string_view body, Style& style, std::vector<Open>& stack) {
  if (body.empty()) return false;
  if (body.front() == '/') {
    std::string_view name = body.substr(1);
    Kind k;
    if (name == "color") k = Kind::Color;
    else if (name == "size") k = Kind::Size;
    else if (name == "b") k = Kind::Bold;
    else if (name == "i") k = Kind::Italic;
    else return false;
    // Searches from the innermost open tag outwards. With b and then i open, closing b first finds
    // the entry below i, restores bold from it and leaves italic on.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (it->kind != k) continue;
      // Undo only this tag's own attribute, so that overlapping tags behave.
      Style restored = style;
      switch (k) {
        case Kind::Color: restored.hasColor = it->before.hasColor; restored.color = it->before.color; break;
        case Kind::Size: restored.size = it->before.size; break;
        case Kind::Bold: restored.bold = it->before.bold; break;
        case Kind::Italic: restored.italic = it->before.italic; break;
      }
      style = restored;
      // base() of a reverse iterator points one past its element, so stepping on by one first
      // gives the forward iterator of the found entry.
      stack.erase(std::next(it).base());
      return true;
    }
    return false;
  }
  if (body == "b" || body == "i") {
    stack.push_back({body == "b" ? Kind::Bold : Kind::Italic, style});
    (body == "b" ? style.bold : style.italic) = true;
    return true;
  }
  size_t eq = body.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view name = body.substr(0, eq);
  std::string value = Unquote(body.substr(eq + 1));
  if (name == "color") {
    Color c;
    if (!Color::FromHex(value.c_str(), c) && !NamedColor(value, c)) return false;
    stack.push_back({Kind::Color, style});
    style.hasColor = true;
    style.color = c;
    return true;
  }
  if (name == "size") {
    char* end = nullptr;
    float v = std::strtof(value.c_str(), &end);
    // The whole value must be a number: 12px stops at the p and is refused. Zero is refused too,
    // since size 0 in a run means the label's own size.
    if (value.empty() || *end != '\0' || v <= 0) return false;
    stack.push_back({Kind::Size, style});
    style.size = v;
    return true;
  }
  return false;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, bool bold, bool italic) {
  std::vector<TextRun> runs;
  Style style;
  style.bold = bold;
  style.italic = italic;
  std::vector<Open> stack;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    runs.push_back({std::move(pending), style.hasColor, style.color, style.size, style.bold, style.italic});
    // A moved-from string has no promised content, so it is cleared before the next run gathers in
    // it.
    pending.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      size_t nextOpen = text.find('<', i + 1);
      // The closing bracket must come before the next opening one; otherwise this bracket is plain
      // text, and a real tag later on is still found.
      if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
        Style before = style;
        std::vector<Open> stackBefore = stack;
        if (ApplyTag(text.substr(i + 1, close - i - 1), style, stack)) {
          Style after = style;
          // The pending text was gathered under the old style, so that style is put back for the
          // flush and the new one set after it.
          style = before;
          flush();
          style = after;
          i = close + 1;
          continue;
        }
        stack = std::move(stackBefore);
        style = before;
      }
    }
    pending += text[i++];
  }
  flush();
  return runs;
}

std::vector<TextRun> PlainText(std::string_view text, bool bold, bool italic) {
  if (text.empty()) return {};
  TextRun r;
  r.text = std::string(text);
  r.bold = bold;
  r.italic = italic;
  return {r};
}

std::string VisibleText(std::string_view text) {
  std::string out;
  for (auto& r : ParseRichText(text)) out += r.text;
  return out;
}

}  // namespace QV
