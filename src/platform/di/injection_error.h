#pragma once
// The container's one fatal error. Tests catch it; the game lets it end the run.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/di/inject_context.h"

namespace QV {

class InjectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
// "'QV::IFoo' (id 'table')", or "'QV::IFoo'" without an id.
std::string DescribeRequest(const InjectContext& ctx);
// The types being built, innermost first: "QV::Bar <- QV::Baz"; empty at the top.
std::string RequestChain(const InjectContext& ctx);
// Logs and throws "<what> while building: <chain>" (the chain part only when there is one).
[[noreturn]] void Fail(const InjectContext& ctx, std::string_view what);
[[noreturn]] void FailMissing(const InjectContext& ctx);
[[noreturn]] void FailAmbiguous(const InjectContext& ctx, int count);
[[noreturn]] void FailCircular(const InjectContext& ctx);
[[noreturn]] void FailUnowned(const InjectContext& ctx);
}  // namespace detail

}  // namespace QV
