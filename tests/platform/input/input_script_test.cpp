/*
 * Checks the text format that replays pointer and application actions at given frames, first the
 * parser alone, then a file played through the engine. Parse turns lines into steps sorted by
 * frame and collects an error for each line it cannot read, without giving up on the rest. The
 * replay test loads a file into an InputSystem, runs the frames and looks at what a recording
 * component and the application saw.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "support/fixture.h"

namespace QV::Testing {

using Kind = InputAction::Kind;
using Target = InputAction::Target;

TEST(InputScript, LinesBecomeTimedActions) {
  // "+5" counts from the frame of the step before it: 120 + 5 = 125. The line for frame 150 stands
  // after the one for 200 to show that steps are sorted.
  const char* text =
      "# a demo\n"
      "frame 120 press world 0.8 -3.2\n"
      "frame +5 release\n"
      "frame 200 tap object Play Button   # names may hold spaces\n"
      "frame 150 move screen 540 1700\n"
      "\n"
      "frame 300 pause\n"
      "frame 301 resume\n"
      "frame 400 quit\n";
  std::vector<std::string> errors;
  InputScript s = InputScript::Parse(text, &errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(s.steps.size(), 7u);
  struct Want { int64_t frame; Kind kind; Target target; Vector2 point; const char* object; int line; };
  const Want want[] = {
      {120, Kind::Press, Target::World, {0.8f, -3.2f}, "", 2},  {125, Kind::Release, Target::Pointer, {}, "", 3},
      {150, Kind::Move, Target::Screen, {540, 1700}, "", 5},    {200, Kind::Tap, Target::Object, {}, "Play Button", 4},
      {300, Kind::Pause, Target::Pointer, {}, "", 7},          {301, Kind::Resume, Target::Pointer, {}, "", 8},
      {400, Kind::Quit, Target::Pointer, {}, "", 9},
  };
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(s.steps[i].frame, want[i].frame) << i;
    EXPECT_EQ(s.steps[i].action, (InputAction{want[i].kind, want[i].target, want[i].point, want[i].object})) << i;
    EXPECT_EQ(s.steps[i].line, want[i].line) << i;
  }
}

TEST(InputScript, BadLinesAreReportedAndSkipped) {
  const char* bad[] = {
      "press world 1 2",            // no frame
      "frame 0 press world 1 2",    // frames count from 1
      "frame x press world 1 2",
      "frame 3 jump",
      "frame 3 press",              // a press needs a place
      "frame 3 press world 1",
      "frame 3 press world 1 two",
      "frame 3 press moon 1 2",
      "frame 3 pause world 1 2",
      "frame 99999999999999999999 release",      // past int64
      "frame 9223372036854775808 release",
      "frame +9223372036854775807 release",      // the sum overflows
      "frame -3 release",
      "frame 3 press world nan 2",
      "frame 3 press screen 1 inf",
      "frame 3 press world 1e999 2",
  };
  for (const char* line : bad) {
    std::vector<std::string> errors;
    // A good first line goes ahead of the bad one. It must survive as the single step, and it
    // gives the relative case its base: 1 plus the largest int64 does not fit.
    InputScript s = InputScript::Parse(std::string("frame 1 release\n") + line + "\n", &errors);
    EXPECT_EQ(s.steps.size(), 1u) << line;
    ASSERT_EQ(errors.size(), 1u) << line;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0u) << errors[0];
  }
}

namespace {
// Stores the frame together with 'd' for down or 'u' for up, so one list shows both timing and
// order.
class FrameRecorder : public Component {
 public:
  std::vector<std::pair<int64_t, char>> events;
  void OnPointerDown() override { events.push_back({Time::frameCount(), 'd'}); }
  void OnPointerUp() override { events.push_back({Time::frameCount(), 'u'}); }
};
}  // namespace

TEST_F(EngineTest, AScriptFileReplaysAtItsFrames) {
  PhysicsWorld physics(*engine);
  InputSystem input(*engine);
  GameObject* sling = NewObject("Slingshot");
  sling->transform().SetPosition({0, -3, 0});
  sling->AddComponent<BoxCollider2D>();
  auto* rec = sling->AddComponent<FrameRecorder>();
  std::vector<bool> pauses;
  auto key = Application::OnPause().Subscribe([&](bool p) { pauses.push_back(p); });
  std::string file = dataDir.File("demo.txt");
  // The press hits the sling at (0, -3) on frame 3, and its release falls on 3 + 2 = 5. The tap
  // goes down on 8 and up on 9. The bogus line is logged and the later lines still play.
  std::ofstream(file) << "frame 3 press world 0 -3\nframe +2 release\nframe 8 tap object Slingshot\n"
                         "frame 9 bogus\nframe 10 pause\nframe 12 resume\nframe 12 quit\n";
  ASSERT_TRUE(input.LoadScript(file));
  EXPECT_TRUE(log.Contains("Input :: " + file + " :: line 4: unknown action :: frame 9 bogus"));
  // Twelve frames just reach the last steps. Frames keep counting during the pause, or the resume
  // on frame 12 would not come.
  RunFrames(12);
  using E = std::pair<int64_t, char>;
  EXPECT_EQ(rec->events, (std::vector<E>{{3, 'd'}, {5, 'u'}, {8, 'd'}, {9, 'u'}}));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(Application::quitRequested());
  // The quit request and the pause subscription are reached through Application, not through this
  // engine, so both are undone here; the subscribed lambda also refers to a local vector.
  Application::ResetQuit();
  Application::OnPause().Unsubscribe(key);
  EXPECT_FALSE(input.LoadScript(dataDir.File("missing.txt")));
  EXPECT_FALSE(input.LoadScript(dataDir.path())) << "a folder is not a script";
  std::ofstream(dataDir.File("empty.txt")).flush();
  // A file without steps loads successfully, unlike a missing one.
  EXPECT_TRUE(input.LoadScript(dataDir.File("empty.txt")));
}

}  // namespace QV::Testing
