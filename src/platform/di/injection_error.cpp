/*
 * Turns a failed request into a readable message, logs it and throws it as an InjectionError. Each
 * specific failure only words its reason and hands it to Fail, which adds the types under
 * construction by following the parent links of the contexts. Those contexts must still be alive
 * when the message is built.
 */
#include "platform/di/injection_error.h"

#include "platform/core/log.h"

namespace QV::detail {

std::string DescribeRequest(const InjectContext& ctx) {
  std::string out = "'" + TypeName(ctx.contract) + "'";
  if (!ctx.id.empty()) out += " (id '" + ctx.id.ToString() + "')";
  return out;
}

std::string RequestChain(const InjectContext& ctx) {
  std::string out;
  TypeId last = nullptr;
  for (const InjectContext* c = &ctx; c; c = c->parent) {
    // Only neighbours collapse: Bar, Bar, none, Baz gives "Bar <- Baz", while Bar, Baz, Bar stays
    // whole, so a cycle remains visible.
    if (!c->objectType || c->objectType == last) continue;  // a getter or alias repeats its target
    if (!out.empty()) out += " <- ";
    out += TypeName(c->objectType);
    last = c->objectType;
  }
  return out;
}

void Fail(const InjectContext& ctx, std::string_view what) {
  std::string message(what);
  std::string chain = RequestChain(ctx);
  if (!chain.empty()) message += " while building: " + chain;
  // Logged before the throw, so the text is kept even if nothing catches the error.
  Debug::LogError("DiContainer :: " + message);
  throw InjectionError(message);
}

void FailMissing(const InjectContext& ctx) { Fail(ctx, "Unable to resolve " + DescribeRequest(ctx)); }

void FailAmbiguous(const InjectContext& ctx, int count) {
  Fail(ctx, "Ambiguous request for " + DescribeRequest(ctx) + ": " + std::to_string(count) +
                " bindings of one container match");
}

void FailCircular(const InjectContext& ctx) { Fail(ctx, "Circular dependency on " + DescribeRequest(ctx)); }

void FailUnowned(const InjectContext& ctx) {
  Fail(ctx, "Nothing would own the new " + DescribeRequest(ctx) +
                " made for this request: ask for a copy or a std::unique_ptr, or inject it into an object whose end "
                "the container knows");
}

}  // namespace QV::detail
