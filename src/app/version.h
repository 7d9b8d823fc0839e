#pragma once
// The build's version: "1.2.3", or "1.2.3 (git <describe>)" when built from a checkout.

namespace QV::App {

const char* VersionText();

}  // namespace QV::App
