// The game's entry point: sets up the engine, registers the game's behaviours and runs.
#pragma once

#include "app/RunOptions.h"

namespace lh::game {

// Registers every behaviour of the game with the Registry. Safe to call twice.
void RegisterGameTypes();

// Runs the program with parsed options; returns the process exit code.
int Main(const RunOptions& options, const char* argv0);

}  // namespace lh::game
