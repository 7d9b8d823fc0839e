/*
 * Keeps a list of the enabled screen layers: enabling stamps a layer with a rising number and adds
 * it, disabling removes it, and Ordered sorts a copy, with the stamp breaking ties.
 */
#include "platform/render/screen_layer.h"

#include <algorithm>

namespace QV {

namespace {
std::vector<ScreenLayer*> g_layers;
uint64_t g_seq = 0;
}  // namespace

void ScreenLayer::OnEnable() {
  enableSeq_ = ++g_seq;
  g_layers.push_back(this);
}

void ScreenLayer::OnDisable() { std::erase(g_layers, this); }

std::vector<ScreenLayer*> ScreenLayer::Ordered() {
  std::vector<ScreenLayer*> out = g_layers;
  std::stable_sort(out.begin(), out.end(), [](ScreenLayer* a, ScreenLayer* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableSeq_ < b->enableSeq_;
  });
  return out;
}

}  // namespace QV
