// Placeholders for game-core routines whose own code is not written yet, one line each.
