/*
 * Writes Stage and Count into the text unchanged, so 3 and 10 give "3/10".
 */
#include "ui/elements/pack_progress_label.h"

#include "platform/core/format.h"

namespace QV::UI::Elements {

void PackProgressLabel::DisplayPackProgress(PackProgress _progress) {
  SetText(Format("{0}/{1}", _progress.Stage, _progress.Count));
}

}  // namespace QV::UI::Elements
