// little-hauler: the game's program. Everything lives in the engine and game libraries.
// SDL_main.h renames main to SDL_main where the platform's own entry point calls it
// (Android's activity); elsewhere it changes nothing.
#include <SDL_main.h>

#include "app/Engine.h"
#include "game/Game.h"

int main(int argc, char** argv) {
    lh::RunOptions options;
    if (auto code = lh::RunOptions::Parse(argc, argv, options, lh::game::GameRunOptions())) return *code;
    return lh::game::Main(options, argc > 0 ? argv[0] : "little-hauler");
}
