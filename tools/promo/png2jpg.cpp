// lh-png2jpg IN.png OUT.jpg [QUALITY]: re-encodes a picture as JPEG (quality 1..100, 88
// by default). Exits non-zero with a message when the input cannot be read or the output
// cannot be written.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: lh-png2jpg IN.png OUT.jpg [QUALITY]\n");
        return 2;
    }
    int quality = argc == 4 ? std::atoi(argv[3]) : 88;
    if (quality < 1 || quality > 100) {
        std::fprintf(stderr, "lh-png2jpg: quality must be 1 to 100\n");
        return 2;
    }
    SDL_Surface* s = IMG_Load(argv[1]);
    if (!s) {
        std::fprintf(stderr, "lh-png2jpg: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    int rc = IMG_SaveJPG(s, argv[2], quality);
    SDL_FreeSurface(s);
    if (rc != 0) {
        std::fprintf(stderr, "lh-png2jpg: cannot write %s: %s\n", argv[2], IMG_GetError());
        return 1;
    }
    return 0;
}
