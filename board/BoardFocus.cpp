#include "board/BoardFocus.h"

#include <cmath>
#include <limits>

#include "board/Game.h"
#include "engine/Placement.h"
#include "engine/Resources.h"
#include "language/LocalizedText.h"

using engine::FocusMove;
using engine::Vec2;

bool BoardFocus::Target(int x, int y, FocusMove move, int& nx, int& ny) {
  // Odd columns stand half a cell higher: their side neighbours are the
  // cells of the same row and the row above, an even column's those of the
  // same row and the row below.
  const bool odd = x % 2 != 0;
  nx = x;
  ny = y;
  switch (move) {
    case FocusMove::Up: ny = y + 1; break;
    case FocusMove::Down: ny = y - 1; break;
    case FocusMove::Left: nx = x - 1; break;
    case FocusMove::Right: nx = x + 1; break;
    case FocusMove::UpLeft: nx = x - 1; ny = odd ? y + 1 : y; break;
    case FocusMove::UpRight: nx = x + 1; ny = odd ? y + 1 : y; break;
    case FocusMove::DownLeft: nx = x - 1; ny = odd ? y : y - 1; break;
    case FocusMove::DownRight: nx = x + 1; ny = odd ? y : y - 1; break;
  }
  return nx >= 0 && nx < 5 && ny >= 0 && ny < 7;
}

void BoardFocus::OnCreated() {
  if (!game) game = Object()->GetComponent<Game>();
  engine::Resources::Get().LoadSprite("focus_ring");
  ring_ = Object()->CreateChild("FocusRing");
  ring_->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  engine::place::Image(ring_, "focus_ring");
  ring_->SetActive(false);
}

bool BoardFocus::CanFocus() const { return game && !game->dots.empty() && game->cellWidth > 0; }

bool BoardFocus::DrawsChain() const { return chain_ && game && !game->linkLines.empty(); }

void BoardFocus::SetFocused(bool focused, std::optional<Vec2> from) {
  focused_ = focused;
  if (focused && from && game) {
    // Coming in from a control: the cell nearest to it.
    float best = std::numeric_limits<float>::max();
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) {
        const float d = (game->BoardToWorld(game->CellCenter(x, y)) - *from).SqrMagnitude();
        if (d < best) {
          best = d;
          column = x;
          row = y;
        }
      }
  }
  if (!focused && DrawsChain()) Cancel();
  PlaceRing();
}

bool BoardFocus::Move(FocusMove move) {
  int x, y;
  if (!Target(column, row, move, x, y)) return false;
  column = x;
  row = y;
  PlaceRing();
  // The chain follows the focus as it follows a finger.
  if (DrawsChain()) game->TouchAt(TouchBaseType::TouchMove, game->CellCenter(column, row));
  return true;
}

Vec2 BoardFocus::FocusPoint() const {
  return game ? game->BoardToWorld(game->CellCenter(column, row)) : Object()->WorldPosition();
}

void BoardFocus::Activate() {
  if (!game) return;
  const Vec2 at = game->CellCenter(column, row);
  if (game->tipStatus == TIPSTATUS::REMOVE) {
    // A strike is a short tap on the tile.
    game->TouchAt(TouchBaseType::TouchBegan, at);
    game->TouchAt(TouchBaseType::TouchFinished, at);
    chain_ = false;
    return;
  }
  if (DrawsChain()) {
    game->TouchAt(TouchBaseType::TouchFinished, at);
    chain_ = false;
    return;
  }
  game->TouchAt(TouchBaseType::TouchBegan, at);
  chain_ = !game->linkLines.empty();
}

bool BoardFocus::Cancel() {
  if (!DrawsChain()) return false;
  game->ClearLine(false, -1);
  chain_ = false;
  return true;
}

void BoardFocus::ShowRing(bool shown) {
  ringShown_ = shown;
  PlaceRing();
}

void BoardFocus::PlaceRing() {
  if (!ring_) return;
  const bool show = focused_ && ringShown_ && CanFocus();
  if (ring_->ActiveSelf() != show) ring_->SetActive(show);
  if (!show) return;
  const float size = game->cellWidth * 1.32f;
  if (ring_->Size() != Vec2{size, size}) ring_->SetSize({size, size});
  // The board's layout has its origin at the middle of the board.
  const Vec2 at = game->CellCenter(column, row);
  if (ring_->AnchoredPosition() != at) ring_->SetAnchoredPosition(at);
  ring_->SetAsLastSibling();
}

void BoardFocus::OnFrame() {
  // The ring stays over the tiles, which the pool puts back among the
  // board's children.
  if (ring_ && ring_->ActiveSelf()) PlaceRing();
}

std::string BoardFocus::Describe() const {
  const std::string where = language::Tr("column {0}, row {1}", {std::to_string(column + 1), std::to_string(row + 1)});
  const Dot* d = game ? game->DotAt(column, row) : nullptr;
  return where + ": " + (d ? Game::FormatNumber(d->number) : language::Tr("empty"));
}
