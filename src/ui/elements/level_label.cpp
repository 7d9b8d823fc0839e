/*
 * Formats the label text from the kind of level; the number appears only in the generic form, the
 * boss form ignores it.
 */
#include "ui/elements/level_label.h"

#include "platform/core/format.h"

namespace QV::UI::Elements {

void LevelLabel::LevelTitle(LEVEL_SEMANTIC _semantic, int _title) {
  switch (_semantic) {
    case LEVEL_SEMANTIC::BOSS: SetText(Format("<color={0}>BOSS LEVEL</color>", kBossColorHex)); break;
    case LEVEL_SEMANTIC::GENERIC: SetText(Format("LEVEL {0}", _title)); break;
    default: break;
  }
}

}  // namespace QV::UI::Elements
