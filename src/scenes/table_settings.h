#pragma once
// The table scenes' designer numbers, read once from "scenes/table": positions, sizes,
// forces, sprites and layers. Every member holds its built-in value until the file says
// otherwise; a value that is missing keeps it silently, a value that is bad keeps it with
// the log line "scenes/table :: <key> :: <why>".
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace QV::Scenes {

struct TableSettings {
  struct Camera {
    float orthographicSize = 5;  // > 0
    Color background{0.165f, 0.102f, 0.071f, 1};
  } camera;
  struct Sprite {
    std::string sprite;
    Vector3 position;
  };
  Sprite background{"sprites/scene/background", {0, 0, 0}};
  struct Tablecloth {
    std::string generic = "sprites/table/tablecloth_generic";
    std::string boss = "sprites/table/tablecloth_boss";
    Vector3 position{0, 0.35f, 0};
    std::string controller = "Animators/Tablecloth";
  } tablecloth;
  struct Turntable {
    std::string sprite = "sprites/table/turntable";
    Vector3 position{-6, 0.35f, 0};  // where a table waits before it slides in
    Vector3 onstage{0, 0.35f, 0};    // where it is played
  } turntable;
  int pizzaViews = 5;      // >= 1: a table has at most this many pizzas
  int slicesPerPizza = 8;  // >= 1: a skin needs at least this many slices
  Sprite counter{"sprites/scene/counter", {0, -3.65f, 0}};
  struct Slingshot {
    Vector3 position{0.773f, -3.18f, 0};  // the loaded ingredient and the throw's start
    Vector3 touchArea{5.6f, 3.4f, 0};     // > 0 both ways
    Vector3 touchOffset{-0.773f, -0.3f, 0};
    float pushForce = 11;  // > 0: the impulse of a throw, straight up
    bool startsEnabled = false;
    std::string frame = "sprites/slingshot/frame";
    std::string pouch = "sprites/slingshot/pouch";
    Vector3 frameOffset{0, -0.47f, 0};
  } slingshot;
  struct Piece {
    Vector3 box{0.5f, 0.5f, 0};  // > 0 both ways
    float mass = 1;              // > 0
    int sortingOrder = -7;  // between the loaded ingredient and the pouch's lip
  } piece;
  struct HotSpot {
    std::string ring = "sprites/hotspot/ring";
    std::string controller = "Animators/HotSpot";
  } hotSpot;
  struct Stack {
    std::string slot = "sprites/queue/slot";
    // Upcoming ingredients, nearest first; the last one is where a new one drops in.
    std::vector<Vector3> children{{-0.45f, -3.57f, 0}, {-1.3f, -3.57f, 0}, {-2.15f, -3.57f, 0}};
    float scale = 0.7f;  // > 0
  } stack;
  struct CounterText {
    Vector3 position{2.05f, -4.45f, 0};
    std::string badge = "sprites/queue/badge";
    float characterSize = 0.34f;  // > 0
  } counterText;
  struct Popup {  // the "+5" over a scored spot
    float characterSize = 0.55f;  // > 0
    Color color{0.227f, 0.141f, 0.086f, 1};
  } popup;
  struct Zone {
    Vector3 center{0, 0, 0};
    Vector3 size{5.92f, 10.3f, 0};  // > 0 both ways
  } zone;
  struct Board {
    float width = 0.08f;  // > 0
    Color color{1, 0.89f, 0.48f, 1};
  } board;
  struct Layers {
    int pieces = 8, spots = 9, zone = 10, touch = 11;  // 0..31, all different
  } layers;

  // The record of "<path>.json" over the built-in values, read once per resources root and
  // shared by every reader for the run, so each bad value is logged once; a missing or
  // malformed file is logged and leaves them all.
  static const TableSettings& Load(std::string_view path = "scenes/table");
};

}  // namespace QV::Scenes
