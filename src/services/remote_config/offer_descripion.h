#pragma once
// The continue offer's caption, from the remote named texts ("special_strings").
#include <string>
#include <string_view>

namespace QV {

struct OfferDescripion {
  std::string ProceedButtonText;  // may be empty
  // "Offer: " and the caption.
  std::string ToString() const { return "Offer: " + ProceedButtonText; }
};

// The offer of a named-texts payload: its member "ad_to_continue_rich_title" as text (a
// string as it is, any other value as its JSON text). See ParseAdsConfig.
OfferDescripion ParseOfferDescripion(std::string_view json, std::string_view key);

}  // namespace QV
