#!/usr/bin/env bash
# Checks the direction of the rooms: every project include of a source file
# points at its own room or at a room below it (the table below, which is the
# map of docs/architecture.md), only platform/ backends include SDL, no
# source file sits directly in app/, and the board's pure model
# (board/model/) has no floating point, so every build plays a recorded game
# alike. Prints each offending line and fails.
set -uo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top" || exit 2

# room: the rooms it may include (besides itself).
declare -A below=(
  [platform]=""
  [platform/common]="platform"
  [platform/sdl]="platform platform/common"
  [platform/headless]="platform platform/common platform/sdl"
  [platform/web]="platform platform/common"
  [engine]="platform"
  [app/store]="engine platform"
  [app/strings]="app/store engine platform"
  [app/audio]="app/store engine platform"
  [language]="app/store engine platform"
  [app/ui]="language app/strings app/store engine platform"
  [services]="sdk app/store engine platform"
  [sdk]="app/store engine platform"
  [economy]="app/ui app/audio language app/strings app/store engine platform"
  [board/model]=""
  [board]="board/model economy services app/audio language app/strings app/store engine platform"
  [online]="sdk app/store engine platform"
  [ads]="economy sdk app/ui app/audio language app/strings app/store engine platform"
  [app/shell]="ads online sdk board board/model economy services app/ui app/audio language app/strings app/store engine platform"
  [app/screens]="app/shell ads online sdk board board/model economy services app/ui app/audio language app/strings app/store engine platform"
  [scene]="app/screens app/shell ads online sdk board board/model economy services app/ui app/audio language app/strings app/store engine platform"
  [sim]="board/model"
  [server]="board/model"
  [automation]="scene app/screens app/shell ads online sdk board board/model economy services app/ui app/audio language app/strings app/store engine platform"
)

room_of() {
  case $1 in
    platform/Platform.h) echo platform ;;
    platform/*/*) echo "${1%/*}" ;;
    board/model/*) echo board/model ;;
    app/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo main ;;
  esac
}

status=0
while IFS= read -r file; do
  room=$(room_of "$file")
  if [ "$room" = app ]; then
    echo "$file: a source file directly in app/ (it belongs in one of its rooms)"
    status=1
    continue
  fi
  if [ "$room" != main ] && [ -z "${below[$room]+x}" ]; then
    echo "$file: the room $room is not in the table of scripts/check-layers.sh"
    status=1
    continue
  fi
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"](SDL|emscripten) ]]; then
      case $room in
        platform/*) ;;
        *) echo "$file: includes ${BASH_REMATCH[1]} outside platform/: $line"; status=1 ;;
      esac
    fi
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    inc=${BASH_REMATCH[1]}
    [ "$room" = main ] && continue
    target=$(room_of "$inc")
    [ "$target" = "$room" ] && continue
    case " ${below[$room]} " in
      *" $target "*) ;;
      *) echo "$file: $room includes $inc of $target, which is not below it"; status=1 ;;
    esac
  done < "$file"
done < <(find app board economy online ads services language sdk scene automation engine platform server sim main.cpp main_web.cpp \
           \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)

# The model's integers only: "float" or "double" outside a comment.
while IFS= read -r hit; do
  echo "$hit: floating point in the board's pure model"
  status=1
done < <(grep -nE '^[^/]*\<(float|double)\>' board/model/*.h board/model/*.cpp 2>/dev/null)

[ $status -eq 0 ] && echo "rooms depend one way"
exit $status
