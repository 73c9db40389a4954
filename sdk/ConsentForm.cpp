/*
 * Draws a two-page privacy dialog and turns the player's taps into one ConsentChoice for the
 * service that asked. Use connects the service and Attach builds the controls hidden; both come
 * before the first Present, which opens the form and keeps the callback to answer. Accepting,
 * rejecting, confirming and closing all end in Finish, which hides the form and runs that
 * callback. The toggles change only ads_ and analytics_, which ShowSwitches mirrors into the
 * sprites. Labels are remembered with their English text so that Translate can redo them while the
 * form shows.
 */
#include "sdk/ConsentForm.h"

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "sdk/ServiceScreens.h"
#include "sdk/ViewParts.h"

namespace sdk {

using engine::Color;
using engine::SceneObject;
using view::Child;
using view::Image;
using view::Label;

namespace {

constexpr Color kSoft{0.84f, 0.87f, 1.f, 1};
constexpr Color kFaint{0.66f, 0.70f, 0.92f, 1};

using LabelMaker = std::function<engine::TextVisual*(SceneObject*, const std::string&, float, Color, bool)>;

// A row of the manage page: a purpose, what it means, and its switch.
engine::ImageVisual* SwitchRow(const LabelMaker& say, SceneObject* page, const char* name, const char* switchName, float y,
                               const char* title, const char* text, std::function<void()> toggle) {
  // The two rows sit at y 140 and -90, 230 apart, so a height of 220 leaves 10 between them.
  SceneObject* row = Child(page, name, {0.5f, 0.5f}, {0, y}, {760, 220});
  auto* t = say(Child(row, "Title", {0.f, 1.f}, {250, -40}, {500, 64}), title, 46, Color::White(), true);
  t->align = engine::TextAlign::Left;
  auto* d = say(Child(row, "Text", {0.f, 1.f}, {250, -135}, {500, 120}), text, 32, kFaint, false);
  d->align = engine::TextAlign::Left;
  d->wrap = true;
  SceneObject* sw = view::Control(row, switchName, {1.f, 1.f}, {-90, -55}, {160, 90}, "switch_off", std::move(toggle));
  return sw->GetComponent<engine::ImageVisual>();
}

}  // namespace

void ConsentForm::Use(std::unique_ptr<SimulatedConsent> consent) {
  service_ = std::move(consent);
  if (!service_) return;
  service_->SetFormView(this);
  ConsentService::SetCurrent(service_.get());
}

void ConsentForm::OnDestroyed() {
  SetServiceScreen(this, false);
  // Another service may have been made current since, and that one must stay.
  if (service_ && ConsentService::Current() == service_.get()) ConsentService::SetCurrent(nullptr);
  // The service's thread stops here, while the scene's hand-over still lives.
  service_.reset();
}

engine::TextVisual* ConsentForm::Text(SceneObject* o, const std::string& english, float size, Color c, bool bold) {
  engine::TextVisual* t = Label(o, english, size, c, bold);
  texts_.emplace_back(t, english);
  return t;
}

// Takes over the label that view::Control made. Its text at this moment becomes the translation
// key, so Track must run before Translate has touched the label; a control without a label is
// passed over.
void ConsentForm::Track(SceneObject* control) {
  engine::SceneObject* label = control->Find("Label", false);
  if (auto* t = label ? label->GetComponent<engine::TextVisual>() : nullptr) texts_.emplace_back(t, t->text);
}

// Looks up from the English key each time, not from the shown text, so a second change of language
// still finds its entry. Text that is already right is not written again.
void ConsentForm::Translate() {
  for (auto& [label, english] : texts_) {
    std::string said = Say(english);
    if (label->text != said) label->text = std::move(said);
  }
}

void ConsentForm::OnFrame() {
  // A form closed in frame 120 keeps its cover for the rest of 120; the first OnFrame with another
  // number, normally 121, lifts it. This stands before the Showing check because the form is
  // hidden by then.
  if (coverEnds_ && GetScene().Clock().frame != closedFrame_) {
    coverEnds_ = false;
    SetServiceScreen(this, false);
  }
  if (!Showing()) return;
  // The game's language may arrive while the form shows (its tables load
  // over the first frames).
  Translate();
  // The first form waits for an answer; one opened again closes.
  if (again_ && GetScene().Input().BackPressed()) OnClose();
}

void ConsentForm::Attach(SceneObject* canvas) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"dim", "dialog_box", "dialog_ribbon", "btn_pill_green", "btn_pill_grey", "btn_pill_blue",
                             "switch_on", "switch_off", "icon_privacy", "btn_round", "icon_close"})
    res.LoadSprite(sprite);

  form_ = view::StretchedChild(canvas, "ConsentForm");
  // The game waits behind, dimmed; the backdrop takes its touches.
  Image(view::WindowChild(form_, "ConsentDim"), "dim", {1, 1, 1, 0.72f})->raycastTarget = true;
  SceneObject* box = Child(form_, "ConsentBox", {0.5f, 0.5f}, {0, 0}, {900, 1100});
  Image(box, "dialog_box");
  SceneObject* ribbon = Child(box, "ConsentRibbon", {0.5f, 0.5f}, {0, 520}, {760, 190});
  Image(ribbon, "dialog_ribbon");
  engine::place::Room(ribbon, engine::place::kRibbonBand);
  // SwitchRow is a free function and cannot reach the private Text, so it gets this wrapper; its
  // labels land in texts_ with the rest.
  const LabelMaker say = [this](SceneObject* o, const std::string& english, float size, Color c, bool bold) {
    return Text(o, english, size, c, bold);
  };
  Text(view::RoomChild(ribbon, "ConsentTitle"), "YOUR PRIVACY", 64, Color::White());
  // On the box's corner, clear of the ribbon: only a form opened again has it.
  close_ = view::Control(box, "ConsentCloseButton", {1.f, 1.f}, {5, 5}, {130, 130}, "btn_round",
                         [this] { OnClose(); });
  Image(Child(close_, "Icon", {0.5f, 0.5f}, {0, 4}, {80, 80}), "icon_close");

  // ---- the first page: what we ask, and the three answers
  choices_ = view::StretchedChild(box, "ConsentChoices");
  Image(Child(choices_, "ConsentIcon", {0.5f, 0.5f}, {0, 330}, {150, 150}), "icon_privacy");
  auto* text = Text(Child(choices_, "ConsentText", {0.5f, 0.5f}, {0, 132}, {740, 260}),
                     "We and our ad partners would like to use data from this device to choose the ads you "
                     "see and to count how the game is played.",
                     40, kSoft, false);
  text->wrap = true;
  auto* small = Text(Child(choices_, "ConsentSmallPrint", {0.5f, 0.5f}, {0, -62}, {740, 110}),
                      "Say no and you still get the whole game, with ads that are not chosen for you.", 32, kFaint,
                      false);
  small->wrap = true;
  Track(view::Control(choices_, "ConsentAcceptButton", {0.5f, 0.5f}, {-180, -210}, {340, 102}, "btn_pill_green",
                [this] { OnAccept(); }, "ACCEPT ALL", 38));
  Track(view::Control(choices_, "ConsentRejectButton", {0.5f, 0.5f}, {180, -210}, {340, 102}, "btn_pill_grey",
                [this] { OnReject(); }, "REJECT ALL", 38));
  Track(view::Control(choices_, "ConsentManageButton", {0.5f, 0.5f}, {0, -360}, {460, 138}, "btn_pill_blue",
                [this] { OnManage(); }, "MANAGE OPTIONS", 35));

  // ---- the manage page: a switch for each purpose, off until turned on
  manage_ = view::StretchedChild(box, "ConsentManage");
  auto* intro = Text(Child(manage_, "ConsentManageText", {0.5f, 0.5f}, {0, 330}, {740, 120}),
                      "Choose what you allow. You can say no to both and play on as before.", 38, kSoft, false);
  intro->wrap = true;
  adsSwitch_ = SwitchRow(say, manage_, "ConsentAdsRow", "ConsentAdsSwitch", 140, "Personalised ads",
                         "Ads chosen from what this device tells our partners about you.", [this] { ToggleAds(); });
  analyticsSwitch_ = SwitchRow(say, manage_, "ConsentAnalyticsRow", "ConsentAnalyticsSwitch", -90, "Analytics",
                               "Counting your games and scores so we can make the game better.",
                               [this] { ToggleAnalytics(); });
  Track(view::Control(manage_, "ConsentConfirmButton", {0.5f, 0.5f}, {0, -340}, {520, 156}, "btn_pill_green",
                [this] { OnConfirm(); }, "CONFIRM CHOICES", 40));
  manage_->SetActive(false);
  form_->SetActive(false);
}

bool ConsentForm::Showing() const {
  return form_ && form_->ActiveSelf();
}

void ConsentForm::Present(const ConsentFormRequest& request,
                          std::function<void(const std::optional<ConsentChoice>&)> done) {
  done_ = std::move(done);
  again_ = request.again;
  if (!form_) return;
  // The first form's switches start off; opened again, at the answer given.
  ads_ = again_ && request.current.answer != ConsentAnswer::None && request.current.personalisedAds;
  // With a kept answer of Chosen, ads off and analytics on, a reopened form starts with its
  // switches off and on; a first request starts both off.
  analytics_ = again_ && request.current.answer != ConsentAnswer::None && request.current.analytics;
  ShowSwitches();
  choices_->SetActive(true);
  manage_->SetActive(false);
  close_->SetActive(again_);
  Translate();
  form_->SetActive(true);
  form_->SetAsLastSibling();
  // If the form reopens before OnFrame has lifted the last cover, a flag left set here would take
  // away the new cover in the next frame.
  coverEnds_ = false;
  SetServiceScreen(this, true);
}

// Answers and closing meet here. The Showing check makes a second tap after closing do nothing, so
// the callback runs at most once for each Present.
void ConsentForm::Finish(const std::optional<ConsentChoice>& choice) {
  if (!Showing()) return;
  form_->SetActive(false);
  coverEnds_ = true;
  closedFrame_ = GetScene().Clock().frame;
  // The callback may call Present again, which fills done_ anew; moving the old one out and
  // clearing the member first keeps that new callback from being wiped.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(choice);
}

void ConsentForm::OnClose() {
  if (!again_) return;
  Finish(std::nullopt);
}

void ConsentForm::OnAccept() {
  Finish(ConsentChoice::AcceptAll());
}

void ConsentForm::OnReject() {
  Finish(ConsentChoice::RejectAll());
}

void ConsentForm::OnManage() {
  if (!Showing()) return;
  choices_->SetActive(false);
  manage_->SetActive(true);
}

void ConsentForm::OnConfirm() {
  // Both switches off is still Chosen, not Rejected, so the stored answer tells the two apart.
  Finish(ConsentChoice{ConsentAnswer::Chosen, ads_, analytics_});
}

// The change stays in the form until OnConfirm passes it on; closing a reopened form drops it, as
// the next Present sets both flags again.
void ConsentForm::ToggleAds() {
  ads_ = !ads_;
  ShowSwitches();
}

void ConsentForm::ToggleAnalytics() {
  analytics_ = !analytics_;
  ShowSwitches();
}

void ConsentForm::ShowSwitches() {
  // The images are null until Attach has run, while the public toggles can be called earlier.
  if (adsSwitch_) adsSwitch_->sprite = ads_ ? "switch_on" : "switch_off";
  if (analyticsSwitch_) analyticsSwitch_->sprite = analytics_ ? "switch_on" : "switch_off";
}

}  // namespace sdk
