#include "app/shell/KeyBoardListener.h"

#include <algorithm>

#include "engine/Scene.h"
#include "sdk/ServiceScreens.h"

int KeyBoardListener::AddBackKeyHandler(OnBackKeyEvent handler) {
  onBackKeyEvent.emplace_back(nextId_, std::move(handler));
  return nextId_++;
}

void KeyBoardListener::RemoveBackKeyHandler(int id) {
  onBackKeyEvent.erase(std::remove_if(onBackKeyEvent.begin(), onBackKeyEvent.end(),
                                      [id](const auto& h) { return h.first == id; }),
                       onBackKeyEvent.end());
}

void KeyBoardListener::OnFrame() {
  if (!GetScene().Input().BackPressed() || onBackKeyEvent.empty()) return;
  // An ad or the consent form covers the game: the key is theirs.
  if (sdk::ServiceScreenCovers()) return;
  // A handler may hide its panel (and so unsubscribe) while the others run.
  const auto handlers = onBackKeyEvent;
  for (const auto& [id, handler] : handlers)
    if (handler) handler();
}
