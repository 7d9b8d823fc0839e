/*
 * Loads the rank ladder from its resource file and binds it together with the player record and
 * the values read from that record by id. The record receives the loaded ladder when it is
 * restored, so a ladder that fails to load stops the record too. The id bindings hold no state:
 * they resolve the read interface and ask it again at each request.
 */
#include "progress/player_stored_progress_installer.h"

#include "level_design/level_pack_asset.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/resources.h"
#include "progress/player_data.h"
#include "progress/player_properties.h"

namespace QV {

namespace {

// Does not return, so the code after a failed check in LoadRankLadder can rely on that check
// having passed.
[[noreturn]] void LadderFails(const std::string& file, const std::string& why) {
  Debug::LogError(Format("Ranks :: {0} :: {1}", file, why));
  throw InjectionError(Format("The rank ladder \"{0}\" ({1}) cannot be used: {2}", PlayerStoredProgressInstaller::kLadderPath,
                              file.empty() ? "no file" : file, why));
}

}  // namespace

std::vector<Rank> PlayerStoredProgressInstaller::LoadRankLadder() {
  std::string file = Resources::Locate(kLadderPath, {".json", ".txt"});
  if (file.empty()) LadderFails(Resources::root() + "/" + kLadderPath + ".json", "missing");
  JsonText::FileRead text = JsonText::ReadFile(file);
  if (text.status != JsonText::FileRead::Status::Ok) LadderFails(file, text.why.empty() ? "unreadable" : text.why);
  Debug::Log("JSON :: Rankings");
  Ranking ranking;
  // Parse reports a bad ladder by exception; it is turned into the same logged InjectionError as a
  // missing or unreadable file, with the parser's reason kept in the text.
  try {
    ranking = Ranking::Parse(text.text);
  } catch (const std::exception& e) {
    LadderFails(file, std::string("malformed :: ") + e.what());
  }
  Debug::Log("JSON :: Rankings Parsed");
  // A member of a local is not moved on return by itself; without std::move the whole ladder would
  // be copied.
  return std::move(ranking.ranks);
}

void PlayerStoredProgressInstaller::InstallBindings(DiContainer& c) {
  c.BindInterfacesAndSelfTo<PlayerData>().AsSingle();
  // Transient, so the progress is worked out from the score and rank at the time of the request; a
  // holder keeps that snapshot even after a promotion.
  c.Bind<ExperiencingData>().FromResolveGetter<IReadPlayerAccess>(&IReadPlayerAccess::GetRankProgress).AsTransient();
  c.Bind<std::vector<Rank>>().FromMethod(&LoadRankLadder).AsSingle().NonLazy();
  InstallPlayerMetadata(c);
}

void PlayerStoredProgressInstaller::InstallPlayerMetadata(DiContainer& c) {
  using P = PLAYER_PROPERTIES;
  c.Bind<int>().WithId(P::CURRENT_LVL).FromResolveGetter<IReadPlayerAccess>(&IReadPlayerAccess::CurrentLevel).AsTransient();
  c.Bind<int>().WithId(P::MAX_LVL).FromResolveGetter<IReadPlayerAccess>(&IReadPlayerAccess::MaxAchievedLevel).AsTransient();
  // The pack progress belongs to the game scene: this resolves only where a scene binds it.
  c.Bind<int>().WithId(P::CURRENT_SUB_LVL).FromMethod([](const InjectContext& ctx) {
    return ctx.container->Get<PackProgress>().Stage;
  }).AsTransient();
  // CurrentRank returns a reference, but the lambda's deduced return type is a plain Rank: the
  // receiver gets a copy that a later promotion does not change.
  c.Bind<Rank>().WithId(P::RANK_OBJECT).FromResolveGetter<IReadPlayerAccess>([](IReadPlayerAccess* p) { return p->CurrentRank(); }).AsTransient();
  c.Bind<int>().WithId(P::RANK_SCORE).FromResolveGetter<IReadPlayerAccess>(&IReadPlayerAccess::CurrentScore).AsTransient();
  c.Bind<int>().WithId(P::RANK_LVL).FromResolveGetter<IReadPlayerAccess>([](IReadPlayerAccess* p) { return p->CurrentRank().Level; }).AsTransient();
  c.Bind<std::string>().WithId(P::RANK_NAME).FromResolveGetter<IReadPlayerAccess>([](IReadPlayerAccess* p) { return p->CurrentRank().Title; }).AsTransient();
  c.Bind<int>().WithId(P::SAUSES).FromResolveGetter<IReadPlayerAccess>(&IReadPlayerAccess::Sauses).AsTransient();
}

}  // namespace QV
