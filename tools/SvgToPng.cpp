// Build-time tool: rasterises one of our SVG pictures to a square PNG with
// SDL_image, the reader the desktop draws the sprites with. The web build
// makes its app icons with it (scripts/build-web.sh).
//
//   cindral_svg_to_png IN.svg OUT.png SIZE
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: cindral_svg_to_png IN.svg OUT.png SIZE\n");
    return 2;
  }
  const int size = std::atoi(argv[3]);
  if (size < 16 || size > 4096) {
    std::fprintf(stderr, "cindral_svg_to_png: SIZE must be 16 to 4096 pixels\n");
    return 2;
  }
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "cindral_svg_to_png: cannot read %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_Surface* picture = IMG_LoadSizedSVG_RW(in, size, size);
  SDL_RWclose(in);
  if (!picture || picture->w != size || picture->h != size) {
    std::fprintf(stderr, "cindral_svg_to_png: %s is not a square SVG picture: %s\n", argv[1],
                 picture ? "its shape is not square" : IMG_GetError());
    if (picture) SDL_FreeSurface(picture);
    return 1;
  }
  const std::string tmp = std::string(argv[2]) + ".tmp";
  const bool saved = IMG_SavePNG(picture, tmp.c_str()) == 0;
  SDL_FreeSurface(picture);
  if (!saved || std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "cindral_svg_to_png: cannot write %s: %s\n", argv[2], IMG_GetError());
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
