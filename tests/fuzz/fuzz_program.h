// The program's own board for the fuzz targets that run frames after what they load: a
// stand-in game on a program ROM of zeros whose vertical-blank vector leads to the stand-in's
// handler, and the translated sound program on the synthetic sound ROM, the game's commands
// forwarded to its latch as the host forwards them. Every frame the stand-in game reads the
// three input words, writes a sound command made of them whenever they change (so that the
// input changes of a file reach the sound program's command intake), and waits for the
// vertical blank, which it takes with the interrupt enabled and acknowledges.
#pragma once

#include <cstdint>

// The frames a target runs after every load it accepts: the first starts with the vertical
// blank the runtime raises, and each ends with the sound board run to the frame's end.
constexpr uint64_t fuzz_frames_after_load = 3;
// The longest saved run the state target loads (a load re-runs every saved frame).
constexpr uint64_t fuzz_state_frames_loaded = 16;

// Sets the board up on the first call; later calls do nothing. A fatal stop aborts from then on.
void fuzz_program_setup();
// The board reset the host makes, with the input words at their power-on values and the host's
// frame counter at 0.
void fuzz_program_reset();
// Runs n frames as the frame loop runs them, without pictures, audio or pacing: the inputs
// logged, the game to the frame's end, the sound board to the same instant, the host's frame
// counter on by one. `before_frame`, when given, sets the frame's inputs first.
void fuzz_program_frames(uint64_t n, void (*before_frame)() = nullptr);
