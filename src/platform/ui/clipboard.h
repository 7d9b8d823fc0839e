#pragma once
// The system clipboard for text. With a real window the text goes to the desktop's
// clipboard; headless (or when the desktop refuses it) it stays in our own stand-in.
// Main thread only.
#include <string>

namespace QV::Clipboard {

// Copies _text; the stand-in keeps it either way.
void SetText(const std::string& _text);
// The text last copied through SetText in this run; empty before the first.
const std::string& LastText();

}  // namespace QV::Clipboard
