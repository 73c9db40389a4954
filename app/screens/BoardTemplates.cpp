#include "app/screens/BoardTemplates.h"

#include "app/ui/Layout.h"
#include "board/Dot.h"
#include "board/Line.h"
#include "board/Res.h"
#include "engine/Resources.h"
#include "engine/Visuals.h"

namespace screens {

using engine::SceneObject;
using ui::Image;
using ui::StretchedChild;

namespace {

SceneObject* BuildDot(SceneObject* parent) {
  SceneObject* root = parent->CreateChild("Dot");
  root->SetActive(false);  // the board activates it when it takes it
  // The ripple sits behind the tile's body and grows from its centre.
  SceneObject* wave = root->CreateChild("waveDot");
  Image(wave, "tile_ripple");
  // The hint's ring and glow, round the face and behind it.
  SceneObject* hint = StretchedChild(root, "hintDot");
  auto* hintDot = Image(hint, "tile_hint");
  hint->SetActive(false);
  SceneObject* body = StretchedChild(root, "baseDot");
  SceneObject* face = StretchedChild(body, "imgDot");
  auto* imgDot = Image(face, "tile_face");
  // A merge's flash lies over the face and under the new value.
  SceneObject* flash = StretchedChild(body, "flashDot");
  auto* flashDot = Image(flash, "tile_flash");
  flash->SetActive(false);
  SceneObject* label = StretchedChild(body, "labDot");
  label->Layout().sizeDelta = {-30, 0};
  auto* labDot = label->AddComponent<engine::TextVisual>();
  labDot->bold = true;
  // The level's mark under the number, shown with the tile marks.
  SceneObject* mark = ui::Child(body, "levelMark", {0.5f, 0.5f}, {0, -37}, {42, 42});
  auto* levelMark = Image(mark, "tile_mark_0");
  mark->SetActive(false);
  SceneObject* warn = StretchedChild(body, "warnDot");
  auto* warnDot = Image(warn, "tile_warning");
  SceneObject* marks[4];
  const char* names[4] = {"great", "awesome", "amazing", "ohWow"};
  const char* sprites[4] = {"mark_great", "mark_awesome", "mark_amazing", "mark_ohwow"};
  for (int i = 0; i < 4; ++i) {
    marks[i] = StretchedChild(body, names[i]);
    Image(marks[i], sprites[i]);
    marks[i]->SetActive(false);
  }
  // The hammer's crack, over everything of the face as it shrinks.
  SceneObject* crack = StretchedChild(body, "crackDot");
  auto* crackDot = Image(crack, "tile_crack");
  crack->SetActive(false);
  // The crown sits on the tile's top edge, a little askew, over the marks.
  SceneObject* crown = body->CreateChild("Crown");
  crown->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  crown->SetSize({100, 75});
  crown->SetAnchoredPosition({10, -8});
  crown->SetLocalRotation({0, 0, -12});
  Image(crown, "crown");
  crown->SetActive(false);
  auto* dot = root->AddComponent<Dot>();
  dot->imgDot = imgDot;
  dot->labDot = labDot;
  dot->waveDot = wave->GetComponent<engine::ImageVisual>();
  dot->warnDot = warnDot;
  dot->Crown = crown;
  dot->greatObject = marks[0];
  dot->awesomeObject = marks[1];
  dot->amazingObject = marks[2];
  dot->ohWowObject = marks[3];
  dot->baseDotTran = body;
  dot->levelMark = levelMark;
  dot->flashDot = flashDot;
  dot->crackDot = crackDot;
  dot->hintDot = hintDot;
  return root;
}

SceneObject* BuildLine(SceneObject* parent) {
  SceneObject* root = parent->CreateChild("Line");
  root->SetActive(false);
  root->SetSize({0, 0});
  SceneObject* bar = root->CreateChild("bar");
  // With the pivot at the middle of the left edge, the bar lengthens to the right and turns about
  // its starting end. Its width begins at 0.
  bar->Layout().pivot = {0.f, 0.5f};
  bar->SetSize({0, 58});
  auto* img = Image(bar, "link_bar");
  auto* line = root->AddComponent<Line>();
  line->baseLineTran = bar;
  line->baseLineImg = img;
  return root;
}

}  // namespace

void RegisterBoardTemplates() {
  auto& res = engine::Resources::Get();
  for (const char* s : {"tile_face", "tile_ripple", "tile_warning", "tile_flash", "tile_crack", "tile_hint",
                        "tile_ring", "crown", "mark_great", "mark_awesome", "mark_amazing", "mark_ohwow", "link_bar"})
    res.LoadSprite(s);
  for (int i = 0; i < Res::kLevelColorCount; ++i) res.LoadSprite(Res::MarkOfLevel(i));
  res.AddTemplate(Res::GAME_DOT, BuildDot);
  res.AddTemplate(Res::GAME_LINE, BuildLine);
}

}  // namespace screens
