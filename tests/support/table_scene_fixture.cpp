#include "support/table_scene_fixture.h"

#include "navigation/scene_type.h"
#include "platform/engine/game_object.h"
#include "scenes/interim_pack_flow.h"
#include "scenes/scenes.h"

namespace QV::Testing {

TableSceneTest::TableSceneTest() {
  physics = std::make_unique<PhysicsWorld>(*engine);
  input = std::make_unique<InputSystem>(*engine);
  Scenes::RegisterAll(*engine);
  engine->LoadScene(int(SCENE_TYPE::GAME_SCENE));
}

TableSceneTest::~TableSceneTest() {
  engine.reset();  // the scenes go first, then the systems they use
  input.reset();
  physics.reset();
}

void TableSceneTest::PlayLevel(const std::string& packPath, int stage) {
  ASSERT_TRUE(Resolve<InterimLevelOwner>()->Jump(packPath, stage));
  scene().Find("[Pack Flow]")->GetComponent<InterimPackFlowInstaller>()->BuildTable();
}

}  // namespace QV::Testing
