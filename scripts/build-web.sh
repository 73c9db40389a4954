#!/usr/bin/env bash
# Builds the web version into web/dist/: the page, the program (WebAssembly,
# with the assets beside it), the fonts, the icons, the manifest and the
# service worker. Sets up what is missing first (Debian's emscripten and the
# font subsetter; see scripts/setup.sh). `./run.sh --web` builds and serves it.
#
#   scripts/build-web.sh [--test] [--settings FILE]
#
# --test: also what the browser tests need (the leaderboard service among
# them) and the board's pure model built by emscripten for node, which
# plays the recorded games again (build-web-model/, web/tests/replays.test.mjs). --settings FILE: the page's settings.json (a JSON object of the
# game's settings, such as {"leaderboard.url": "https://..."}), which the
# page gives the game at its start; without it the page has none ({}).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
testing=0
settings=
while [ $# -gt 0 ]; do
  case $1 in
    --test) testing=1 ;;
    --settings)
      [ $# -ge 2 ] || { echo "--settings needs a file" >&2; exit 2; }
      settings=$(realpath "$2")
      shift
      ;;
    *) echo "usage: scripts/build-web.sh [--test] [--settings FILE]" >&2; exit 2 ;;
  esac
  shift
done
if [ -n "$settings" ] && ! python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if isinstance(d, dict) else 1)' "$settings"; then
  echo "$settings is not a JSON object" >&2
  exit 2
fi
if [ $testing = 1 ]; then bash scripts/setup.sh web-test; else bash scripts/setup.sh web; fi
jobs=${JOBS:-$(nproc)}

# Debian's emscripten keeps its prebuilt libraries in a read-only, frozen
# cache. It runs from a writable copy made of links to them; an empty
# EM_FROZEN_CACHE unfreezes it ("0" would count as set). Its acorn comes
# from Debian's node packages.
cache="$top/build-web/emscripten-cache"
if [ ! -e "$cache/.complete" ]; then
  rm -rf "$cache"
  mkdir -p "$top/build-web"
  cp -rs /usr/share/emscripten/cache "$cache"
  touch "$cache/.complete"
fi
export EM_CACHE="$cache" EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCINDRAL_WERROR=ON >/dev/null
cmake --build build-web -j"$jobs" --target cindral

# The icons come from our SVG through the desktop's own SVG reader.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF >/dev/null
cmake --build build-release -j"$jobs" --target cindral_svg_to_png
# The browser tests play against a real leaderboard service, and check the
# recorded games in WebAssembly.
if [ $testing = 1 ]; then
  cmake --build build-release -j"$jobs" --target cindral-leaderboard
  emcmake cmake -S . -B build-web-model -DCMAKE_BUILD_TYPE=Release -DCINDRAL_MODEL_ONLY=ON -DCINDRAL_WERROR=ON >/dev/null
  cmake --build build-web-model -j"$jobs" --target cindral-replay-check
fi

stage="$top/build-web/dist"
rm -rf "$stage"
mkdir -p "$stage/fonts"
cp web/index.html web/app.js web/manifest.webmanifest "$stage/"
# The page shows the loading screen's picture from its first paint.
node web/tools/poster.mjs "$stage/index.html" assets/sprites
cp platform/web/WebDraw.js "$stage/draw.js"
cp build-web/cindral.js build-web/cindral.wasm build-web/cindral.data "$stage/"
# The page's settings; an empty object without --settings, so the page
# always finds the file (a missing one would be a failed load in the
# browser's console).
if [ -n "$settings" ]; then cp "$settings" "$stage/settings.json"; else echo '{}' > "$stage/settings.json"; fi
for size in 192 512; do
  ./build-release/cindral_svg_to_png web/icon.svg "$stage/icon-$size.png" "$size"
done

# The desktop's fonts: Noto Sans cut to the scripts of the game's languages
# that it covers (Latin, Greek, Cyrillic) and the common symbols, and the
# right-to-left font, Noto Sans Arabic and Hebrew; the browser's own fonts
# cover the rest (Chinese, Japanese, Korean). WebPlatform::FontHasGlyph
# answers from these ranges.
ranges="U+0020-007E,U+00A0-024F,U+0300-036F,U+0370-03FF,U+0400-04FF,U+1E00-1EFF,U+2000-206F,U+20A0-20BF"
ranges="$ranges,U+2100-214F,U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-26FF,U+2700-27BF,U+FFFD"
arabic="U+0020-0040,U+00A0,U+0600-06FF,U+0750-077F,U+200C-200F,U+FB50-FDFF,U+FE70-FEFF"
hebrew="U+0020-0040,U+00A0,U+0591-05F4,U+200C-200F,U+FB1D-FB4F"
noto=/usr/share/fonts/truetype/noto
for spec in NotoSans-Regular:cindral-sans:$ranges NotoSans-Bold:cindral-sans-bold:$ranges \
            NotoSansArabic-Regular:cindral-arabic:$arabic NotoSansArabic-Bold:cindral-arabic-bold:$arabic \
            NotoSansHebrew-Regular:cindral-hebrew:$hebrew NotoSansHebrew-Bold:cindral-hebrew-bold:$hebrew; do
  IFS=: read -r file name unicodes <<<"$spec"
  /usr/bin/pyftsubset "$noto/$file.ttf" --unicodes="$unicodes" \
    --layout-features='*' --no-hinting --flavor=woff2 --output-file="$stage/fonts/$name.woff2" 2>/dev/null
done

# The service worker names its cache after the build, from every file it keeps.
files=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)
version=$(cd "$stage" && sha256sum $files | sha256sum | cut -c1-16)
list=$(printf '"./"'; for f in $files; do printf ', "./%s"' "$f"; done)
sed -e "s|@CINDRAL_VERSION@|$version|" -e "s|@CINDRAL_FILES@|[$list]|" web/sw.js > "$stage/sw.js"

# Compressed copies for the server to send as they are (Brotli, gzip).
node web/tools/compress.mjs "$stage"

rm -rf web/dist
mv "$stage" web/dist
echo "web/dist: $(du -sh --exclude='*.br' --exclude='*.gz' web/dist | cut -f1) (and compressed copies), build $version"
