/*
 * Fills the format with the count, doing nothing without a label.
 */
#include "restoration/sause_count_display.h"

#include "platform/core/format.h"

namespace QV {

void SauseCountDisplay::PropertyValue(int _property) {
  if (Text* t = label.get()) t->SetText(Format(format, _property));
}

}  // namespace QV
