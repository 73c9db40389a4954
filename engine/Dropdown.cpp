/*
 * Keeps a list of options and a chosen index, shows the choice in a caption, and opens a list of
 * rows to pick from. Changing the options only marks the rows as stale; they are built at the next
 * opening. A press on a row closes the list and then sets the value, which notifies listeners if
 * it differs.
 */
#include "engine/Dropdown.h"

#include <algorithm>

#include "engine/Visuals.h"

namespace engine {

void Dropdown::OnCreated() {
  if (auto* button = Object()->GetComponent<PushButton>())
    button->AddOnClick([this] { IsExpanded() ? Hide() : Show(); });
  if (list) list->SetActive(false);
}

void Dropdown::OnHidden() {
  // A drop-down that goes (its screen closes) comes back closed.
  Hide();
}

// The caption keeps its old text until a value is set or RefreshShownValue is called.
void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  dirty_ = true;
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  dirty_ = true;
}

// With three options, 7 becomes 2 and -1 becomes 0; with none the index is 0.
int Dropdown::Clamp(int index) const {
  if (options_.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Clamp(index);
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  const int next = Clamp(index);
  const bool changed = next != value_;
  value_ = next;
  // The caption is brought up to date before listeners are told, so they find it matching the new
  // value.
  RefreshShownValue();
  if (changed) onValueChanged(value_);
}

void Dropdown::RefreshShownValue() {
  if (options_.empty()) {
    if (captionText) captionText->text.clear();
    return;
  }
  const DropdownOption& o = options_[static_cast<size_t>(value_)];
  if (captionText) captionText->text = o.text;
  if (captionImage) {
    captionImage->sprite = o.image;
    captionImage->color = o.color;
  }
}

bool Dropdown::IsExpanded() const { return list && list->ActiveSelf(); }

void Dropdown::Rebuild() {
  SceneObject* parent = content ? content : list;
  if (!parent) return;
  for (SceneObject* row : rows_) row->Destroy();
  rows_.clear();
  const float width = parent->Size().x;
  for (size_t i = 0; i < options_.size(); ++i) {
    const DropdownOption& o = options_[i];
    const std::string name = Object()->Name() + "Item_" + (o.id.empty() ? std::to_string(i) : o.id);
    SceneObject* row = nullptr;
    if (makeRow) {
      row = makeRow(parent, name, o);
    } else {
      row = parent->CreateChild(name);
      auto* label = row->AddComponent<TextVisual>();
      label->text = o.text;
      label->color = o.color;
      row->AddComponent<PushButton>();
    }
    if (!row) continue;
    // Rows hang from the top of the content, one below the other.
    row->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    row->Layout().pivot = {0.5f, 1.f};
    // A row that makeRow already gave a width keeps its size.
    if (row->Size().x <= 0) row->SetSize({width, rowHeight});
    // With a row height of 40 the third row sits at -80, and five rows make the content 200 high.
    row->SetAnchoredPosition({0, -rowHeight * static_cast<float>(i)});
    const int index = static_cast<int>(i);
    // The index is captured by value, since the press comes long after the loop has ended.
    if (auto* button = row->GetComponent<PushButton>()) button->AddOnClick([this, index] { Choose(index); });
    rows_.push_back(row);
  }
  if (content) content->SetSize({content->Size().x, rowHeight * static_cast<float>(options_.size())});
  dirty_ = false;
}

void Dropdown::Show() {
  if (!list) return;
  if (dirty_) Rebuild();
  list->SetActive(true);
}

void Dropdown::Hide() {
  if (list) list->SetActive(false);
}

void Dropdown::Choose(int index) {
  // Closed first, so listeners run with the list already hidden.
  Hide();
  SetValue(index);
}

}  // namespace engine
