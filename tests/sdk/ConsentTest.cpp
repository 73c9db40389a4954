// The consent service: the stored answer and what the rest of the game
// reads of it (PlayerConsent), the status request that can fail, the form
// that is asked for only without an answer, the answer kept in the data
// folder, and the privacy options that ask again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "sdk/ConsentService.h"
#include "sdk/PlayerConsent.h"
#include "tests/engine/EngineTestUtil.h"

using sdk::ConsentAnswer;
using sdk::ConsentChoice;
using sdk::PlayerConsent;
using sdk::SimulatedConsent;

namespace {

constexpr double kFrame = 1.0 / 60;

// A form that holds the answer until the test gives it.
class HeldForm : public sdk::ConsentFormView {
 public:
  int presented = 0;
  sdk::ConsentFormRequest request;
  std::function<void(const std::optional<ConsentChoice>&)> answer;
  void Present(const sdk::ConsentFormRequest& r, std::function<void(const std::optional<ConsentChoice>&)> a) override {
    ++presented;
    request = r;
    answer = std::move(a);
  }
};

class ConsentTest : public ::testing::Test {
 protected:
  ~ConsentTest() override { PlayerConsent::Set({}); }
  std::unique_ptr<SimulatedConsent> Service(sdk::ConsentSettings settings = {}) {
    auto s = std::make_unique<SimulatedConsent>(&platform, scene.Handover(), settings);
    s->SetFormView(&form);
    return s;
  }
  std::string File() const { return platform.Dir() / SimulatedConsent::kFileName; }
  // What a callback said, once the frames have handed it over.
  struct Heard {
    bool called = false;
    std::optional<std::string> error;
  };
  sdk::ConsentService::Done Listen(Heard* heard) {
    return [this, heard](const std::optional<std::string>& e) {
      scene.Handover().Post([heard, e] {
        heard->called = true;
        heard->error = e;
      });
    };
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) scene.Tick(kFrame, {});
  }

  enginetest::FakePlatform platform;
  engine::Scene scene{&platform};
  HeldForm form;
};

TEST_F(ConsentTest, UnansweredEveryPurposeIsRefusedAndEachAnswerAllowsItsOwn) {
  auto service = Service();
  EXPECT_FALSE(PlayerConsent::Answered());
  EXPECT_FALSE(service->CanRequestAds());
  struct Case {
    ConsentChoice choice;
    bool ads, analytics;
  } cases[] = {
      {ConsentChoice::AcceptAll(), true, true},
      {ConsentChoice::RejectAll(), false, false},
      {{ConsentAnswer::Chosen, false, true}, false, true},
      {{ConsentAnswer::Chosen, true, false}, true, false},
      // Flags without an answer allow nothing.
      {{ConsentAnswer::None, true, true}, false, false},
  };
  for (const Case& c : cases) {
    PlayerConsent::Set(c.choice);
    EXPECT_EQ(PlayerConsent::AllowsPersonalisedAds(), c.ads) << PlayerConsent::Name(c.choice.answer);
    EXPECT_EQ(PlayerConsent::AllowsAnalytics(), c.analytics) << PlayerConsent::Name(c.choice.answer);
    // Any answer, a refusal too, lets ads be asked for: not personalised ones.
    EXPECT_EQ(service->CanRequestAds(), c.choice.answer != ConsentAnswer::None);
  }
}

TEST_F(ConsentTest, ANewPlayerIsAskedAndTheAnswerIsKeptForTheNextStart) {
  int changes = 0;
  const int id = PlayerConsent::Changed().Add([&] { ++changes; });
  {
    auto service = Service();
    Heard update, dismissed;
    service->RequestInfoUpdate(Listen(&update));
    EXPECT_FALSE(update.called) << "never inside the call";
    Seconds(0.5);
    ASSERT_TRUE(update.called);
    EXPECT_FALSE(update.error);
    service->LoadAndShowFormIfRequired(Listen(&dismissed));
    EXPECT_EQ(form.presented, 1);
    EXPECT_FALSE(form.request.again) << "the first form waits for an answer";
    EXPECT_TRUE(service->Asked());
    EXPECT_TRUE(service->FormShowing());
    Seconds(1);
    EXPECT_FALSE(dismissed.called) << "the form waits for the player";

    form.answer(ConsentChoice{ConsentAnswer::Chosen, false, true});
    EXPECT_FALSE(service->FormShowing());
    EXPECT_TRUE(PlayerConsent::AllowsAnalytics());
    EXPECT_FALSE(PlayerConsent::AllowsPersonalisedAds());
    EXPECT_EQ(changes, 1);
    Seconds(0.1);
    ASSERT_TRUE(dismissed.called);
    EXPECT_FALSE(dismissed.error);
  }
  ASSERT_TRUE(platform.FileExists(File()));
  EXPECT_EQ(SimulatedConsent::FromJson(*platform.ReadFile(File())), (ConsentChoice{ConsentAnswer::Chosen, false, true}));

  // The next start reads it: no form, and ads may be asked for at once.
  PlayerConsent::Set({});
  auto next = Service();
  EXPECT_TRUE(next->CanRequestAds());
  EXPECT_TRUE(next->Asked());
  Heard update, dismissed;
  next->RequestInfoUpdate(Listen(&update));
  Seconds(0.5);
  next->LoadAndShowFormIfRequired(Listen(&dismissed));
  Seconds(0.1);
  EXPECT_TRUE(dismissed.called);
  EXPECT_EQ(form.presented, 1) << "asked once";
  PlayerConsent::Changed().Remove(id);
}

TEST_F(ConsentTest, AFailedStatusRequestShowsNoFormAndLeavesANewPlayerWithoutAds) {
  auto service = Service({true, 0.3});
  Heard update, dismissed;
  service->RequestInfoUpdate(Listen(&update));
  Seconds(0.5);
  ASSERT_TRUE(update.called);
  ASSERT_TRUE(update.error);
  EXPECT_FALSE(update.error->empty());
  // Even asked, no form without a status.
  service->LoadAndShowFormIfRequired(Listen(&dismissed));
  Seconds(0.1);
  EXPECT_EQ(form.presented, 0);
  EXPECT_FALSE(service->CanRequestAds());
}

TEST_F(ConsentTest, WithoutAScreenTheFormFailsWithItsError) {
  auto service = Service();
  service->SetFormView(nullptr);
  Heard update, dismissed;
  service->RequestInfoUpdate(Listen(&update));
  Seconds(0.5);
  service->LoadAndShowFormIfRequired(Listen(&dismissed));
  Seconds(0.1);
  ASSERT_TRUE(dismissed.called);
  EXPECT_TRUE(dismissed.error);
  EXPECT_FALSE(service->CanRequestAds());
}

TEST_F(ConsentTest, AStoredAnswerThatDoesNotReadAsksAgain) {
  for (const char* text : {"", "not json", "[]", R"({"answer":"maybe","personalisedAds":true,"analytics":true})",
                           R"({"answer":"accepted","personalisedAds":"yes","analytics":true})",
                           R"({"answer":"accepted"})"}) {
    SCOPED_TRACE(text);
    std::string error;
    ASSERT_TRUE(platform.WriteFileAtomic(File(), text, &error));
    enginetest::LogCapture log;
    auto service = Service();
    EXPECT_FALSE(service->CanRequestAds());
    EXPECT_FALSE(service->Asked());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  }
}

// The privacy options: offered once the status is known, they show the form
// whatever was answered; a new answer replaces the kept one at once, and a
// form closed without one leaves it as it was.
TEST_F(ConsentTest, ThePrivacyOptionsAskAgainAndKeepTheNewAnswerOrTheOldOne) {
  std::string error;
  ASSERT_TRUE(platform.WriteFileAtomic(File(), SimulatedConsent::ToJson(ConsentChoice::AcceptAll()), &error));
  auto service = Service();
  Heard early;
  EXPECT_FALSE(service->PrivacyOptionsAvailable()) << "not before the status is known";
  service->ShowPrivacyOptionsForm(Listen(&early));
  Seconds(0.1);
  ASSERT_TRUE(early.called);
  EXPECT_TRUE(early.error);
  EXPECT_EQ(form.presented, 0);

  Heard update;
  service->RequestInfoUpdate(Listen(&update));
  Seconds(0.5);
  ASSERT_TRUE(service->PrivacyOptionsAvailable());

  // Rejected where everything was accepted.
  Heard changed;
  service->ShowPrivacyOptionsForm(Listen(&changed));
  ASSERT_EQ(form.presented, 1);
  EXPECT_TRUE(form.request.again);
  EXPECT_EQ(form.request.current, ConsentChoice::AcceptAll());
  EXPECT_TRUE(service->FormShowing());
  Heard twice;
  service->ShowPrivacyOptionsForm(Listen(&twice));
  EXPECT_EQ(form.presented, 1) << "one form at a time";
  form.answer(ConsentChoice::RejectAll());
  EXPECT_FALSE(PlayerConsent::AllowsAnalytics());
  EXPECT_FALSE(PlayerConsent::AllowsPersonalisedAds());
  EXPECT_EQ(SimulatedConsent::FromJson(*platform.ReadFile(File())), ConsentChoice::RejectAll());
  Seconds(0.1);
  ASSERT_TRUE(changed.called);
  EXPECT_FALSE(changed.error);
  ASSERT_TRUE(twice.called);
  EXPECT_TRUE(twice.error);

  // Closed without an answer: the refusal stands, in memory and in the file.
  Heard closed;
  service->ShowPrivacyOptionsForm(Listen(&closed));
  ASSERT_EQ(form.presented, 2);
  EXPECT_EQ(form.request.current, ConsentChoice::RejectAll());
  form.answer(std::nullopt);
  EXPECT_FALSE(service->FormShowing());
  EXPECT_EQ(PlayerConsent::Current(), ConsentChoice::RejectAll());
  EXPECT_EQ(SimulatedConsent::FromJson(*platform.ReadFile(File())), ConsentChoice::RejectAll());
  Seconds(0.1);
  ASSERT_TRUE(closed.called);
  EXPECT_FALSE(closed.error);

  // A service that cannot be reached offers none.
  PlayerConsent::Set({});
  auto unreachable = Service({true, 0.3});
  unreachable->RequestInfoUpdate(nullptr);
  Seconds(0.5);
  EXPECT_FALSE(unreachable->PrivacyOptionsAvailable());
}

}  // namespace
