// The ads and the consent form through the real program: a new player's
// form and the answer kept for the next start, a refusal that still plays
// (and shows ads that are not personalised), a consent service that cannot
// be reached, ads switched off, and the revive offer through a rewarded
// video, the same in two seeded runs.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;
using nlohmann::json;

namespace {

// Column by column; the two 1,024s at the bottom of column 0 are the only
// equal neighbours, and their merge leaves no move.
const char* kBoard =
    "[9,9,14,15,2,11,14, 12,13,1,16,13,16,12, 17,5,2,13,2,14,5, 13,11,14,17,15,17,3, 14,3,16,2,16,13,11]";
const char* kPastTutorial = "loading skip\npref int IsGuide1 0\nentry useInfo {\"guideStep\":4}\n";

RunResult RunScript(const TempDir& dir, const std::string& script, const std::string& extra = "",
                    const std::string& data = "data") {
  WriteAll(dir / "s.txt", script);
  return RunGame("--headless --seed 7 --data-dir " + dir / data + " --script " + dir / "s.txt " + extra, dir, 0,
                 Player::AsIs);
}

TEST(Ads, ANewPlayerIsAskedOnceAndNothingLoadsBeforeTheAnswer) {
  TempDir dir;
  const std::string d = dir.Path().string();
  // The form comes over the loading screen; the home menu follows at 4.5 s.
  auto r = RunScript(dir, "at 3 dump " + d + "/asked.json\nat 3.2 tap ConsentAcceptButton\nat 8 dump " + d + "/after.json\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json asked = ReadJson(dir / "asked.json")["ads"];
  EXPECT_TRUE(asked["consentForm"]);
  EXPECT_TRUE(asked["consentAsked"]);
  EXPECT_EQ(asked["consent"], "none");
  EXPECT_FALSE(asked["initialized"]);
  EXPECT_EQ(asked["loaded"], (json{{"banner", false}, {"interstitial", false}, {"rewarded", false}}));

  const json after = ReadJson(dir / "after.json");
  EXPECT_EQ(after["ads"]["consent"], "accepted");
  EXPECT_TRUE(after["ads"]["analytics"]);
  EXPECT_FALSE(after["ads"]["consentForm"]);
  EXPECT_EQ(after["ads"]["loaded"], (json{{"banner", true}, {"interstitial", true}, {"rewarded", true}}));
  EXPECT_TRUE(after["ads"]["bannerShown"]);
  EXPECT_EQ(ReadJson(dir / "data/consent.json"),
            (json{{"answer", "accepted"}, {"personalisedAds", true}, {"analytics", true}}));

  // The next start: no form; ads may be asked for at once.
  r = RunScript(dir, "at 1 dump " + d + "/next.json\nat 3 dump " + d + "/next3.json\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(ReadJson(dir / "next.json")["ads"]["consentForm"]);
  EXPECT_TRUE(ReadJson(dir / "next.json")["ads"]["consentAsked"]);
  EXPECT_TRUE(ReadJson(dir / "next3.json")["ads"]["loaded"]["rewarded"]);
}

TEST(Ads, ARefusalStillPlaysWithAdsThatAreNotPersonalised) {
  TempDir dir;
  const std::string d = dir.Path().string();
  auto r = RunScript(dir, std::string(kPastTutorial) + "at 1 tap ConsentRejectButton\nat 1.5 tap PlayButton\n" +
                        "at 5 dump " + d + "/game.json\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json game = ReadJson(dir / "game.json");
  EXPECT_EQ(game["ads"]["consent"], "rejected");
  EXPECT_FALSE(game["ads"]["analytics"]);
  EXPECT_FALSE(game["ads"]["personalisedAds"]);
  EXPECT_TRUE(game["ads"]["loaded"]["rewarded"]);
  EXPECT_EQ(game["visible"], json({"BkgPanel", "GamePanel", "TopPanel"}));
  EXPECT_EQ(game["board"]["status"], "RUN");
}

TEST(Ads, AConsentServiceThatCannotBeReachedShowsNoFormAndAsksForNoAd) {
  TempDir dir;
  const std::string d = dir.Path().string();
  auto r = RunScript(dir, "at 5 dump " + d + "/new.json\n", "--set consent.updateFails=true");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(ReadJson(dir / "new.json")["ads"]["consentForm"]);
  EXPECT_FALSE(ReadJson(dir / "new.json")["ads"]["initialized"]);
  EXPECT_NE(ReadAll(dir / "data/cindral.log").find("error: Consent information update failed: "), std::string::npos);

  // A player who answered before keeps the ads they agreed to.
  fs::create_directories(dir / "old");
  WriteAll(dir / "old/consent.json", R"({"answer":"rejected","personalisedAds":false,"analytics":false})");
  r = RunScript(dir, "at 5 dump " + d + "/old.json\n", "--set consent.updateFails=true", "old");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(ReadJson(dir / "old.json")["ads"]["loaded"]["interstitial"]);
}

TEST(Ads, WithAdsOffNothingLoadsAndTheFormStillAsks) {
  TempDir dir;
  const std::string d = dir.Path().string();
  auto r = RunScript(dir, "at 1 tap ConsentAcceptButton\nat 5 dump " + d + "/off.json\n", "--set ads.enabled=false");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json ads = ReadJson(dir / "off.json")["ads"];
  EXPECT_FALSE(ads["enabled"]);
  EXPECT_EQ(ads["consent"], "accepted");
  EXPECT_EQ(ads["loaded"], (json{{"banner", false}, {"interstitial", false}, {"rewarded", false}}));
}

TEST(Ads, TheReviveOfferPlaysAVideoToItsEndAndTheBoardPlaysOnTheSameInTwoRuns) {
  std::string dumps[2];
  for (int run = 0; run < 2; ++run) {
    TempDir dir;
    const std::string d = dir.Path().string();
    fs::create_directories(dir / "data");
    WriteAll(dir / "data/consent.json", R"({"answer":"accepted","personalisedAds":true,"analytics":true})");
    std::string s = "loading skip\npref int IsGuide1 0\n";
    s += std::string("entry useInfo {\"guideStep\":4,\"lastGames\":") + kBoard + "}\n";
    s += "at 3 tap PlayButton\n";
    s += "at 4 down cell 0 0\nat 4.1 move cell 0 1\nat 4.2 up cell 0 1\n";
    s += "at 7 dump " + d + "/offer.json\n";
    s += "at 7.2 tap ReviveButton\n";
    s += "at 19 dump " + d + "/video.json\n";
    s += "at 19.2 tap AdCloseButton\n";
    s += "at 21 dump " + d + "/revived.json\n";
    auto r = RunScript(dir, s, "--set ads.videoSeconds=11");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("no shown button"), std::string::npos) << r.output;

    // (The merge's milestone brings the level-up panel along; it does not matter here.)
    auto shows = [](const json& dump, const char* panel) {
      for (const auto& name : dump["visible"])
        if (name == panel) return true;
      return false;
    };
    const json offer = ReadJson(dir / "offer.json");
    EXPECT_TRUE(shows(offer, "RevivePanel"));
    // Twelve seconds into the offer of ten: the video holds it.
    const json video = ReadJson(dir / "video.json");
    EXPECT_EQ(video["ads"]["showing"], "rewarded");
    EXPECT_TRUE(shows(video, "RevivePanel"));
    EXPECT_FALSE(shows(video, "PassPanel"));
    const json revived = ReadJson(dir / "revived.json");
    EXPECT_EQ(revived["ads"]["showing"], nullptr);
    EXPECT_TRUE(shows(revived, "GamePanel"));
    EXPECT_FALSE(shows(revived, "RevivePanel"));
    EXPECT_FALSE(shows(revived, "PassPanel"));
    EXPECT_EQ(revived["board"]["status"], "RUN");
    EXPECT_NE(ReadAll(dir / "data/cindral.log").find("Rewarded closed \u2192 reloading"), std::string::npos);
    dumps[run] = ReadAll(dir / "revived.json");
  }
  EXPECT_EQ(dumps[0], dumps[1]) << "seeded runs repeat, the ads' threads notwithstanding";
}

TEST(Ads, AHalfFilledNetworkFillsTheSameInTwoSeededRuns) {
  std::string dumps[2];
  for (int run = 0; run < 2; ++run) {
    TempDir dir;
    const std::string d = dir.Path().string();
    fs::create_directories(dir / "data");
    WriteAll(dir / "data/consent.json", R"({"answer":"accepted","personalisedAds":true,"analytics":true})");
    // Banners asked for again and again, screen after screen.
    std::string s = kPastTutorial;
    for (int i = 0; i < 6; ++i) {
      const int t = 1 + i * 7;
      s += "at " + std::to_string(t) + " tap PlayButton\n";
      s += "at " + std::to_string(t + 3) + " tap PauseButton\n";
      s += "at " + std::to_string(t + 4) + " tap HomeButton\n";
      s += "at " + std::to_string(t + 6) + " dump " + d + "/d" + std::to_string(i) + ".json\n";
    }
    auto r = RunScript(dir, s, "--set ads.fillRate=0.5 --set ads.loadSeconds=1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (int i = 0; i < 6; ++i) dumps[run] += ReadJson(dir / ("d" + std::to_string(i) + ".json"))["ads"].dump() + "\n";
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  EXPECT_NE(dumps[0].find("\"banner\":true"), std::string::npos) << dumps[0];
}

}  // namespace
