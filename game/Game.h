// The game's entry point: sets up the engine, registers the game's behaviours and runs.
#pragma once

#include <vector>

#include "app/RunOptions.h"

namespace lh::game {

// Registers every behaviour of the game with the Registry. Safe to call twice.
void RegisterGameTypes();

// The game's own command-line options, for RunOptions::Parse.
std::vector<RunOptions::ExtraOption> GameRunOptions();

// Runs the program with parsed options; returns the process exit code.
int Main(const RunOptions& options, const char* argv0);

}  // namespace lh::game
