// The program's own board for the fuzz targets that run frames after what they load (states
// and replays): a game on the board's program ROM, and the translated sound program on the
// synthetic sound ROM, the game's commands forwarded to its latch as the host forwards them.
// The game is one of two, each a file of its own that the target is linked with:
// - fuzz_stand_in_game.cpp: a stand-in game on a program ROM of zeros whose vertical-blank
//   vector leads to the stand-in's handler. Every frame it reads the three input words, writes
//   a sound command made of them whenever they change (so that the input changes of a file
//   reach the sound program's command intake), and waits for the vertical blank, which it
//   takes with the interrupt enabled and acknowledges.
// - fuzz_game_program.cpp: the translated game itself, from its reset entry, on the readable
//   set's program (its attract cycle, and a credited game that ends).
#pragma once

#include <cstdint>
#include <vector>

// The frames a target runs after every load it accepts: the first starts with the vertical
// blank the runtime raises, and each ends with the sound board run to the frame's end. The
// replay target plays that many past the replay's last event, and no more than
// `fuzz_replay_frames_most` frames in all.
extern const uint64_t fuzz_frames_after_load;
extern const uint64_t fuzz_replay_frames_most;
// The longest saved run the state target loads (a load re-runs every saved frame).
extern const uint64_t fuzz_state_frames_loaded;

// The 1 MB program ROM the board runs the game on (the game's file makes it).
const std::vector<uint8_t>& fuzz_program_rom();
// The sound ROM: the synthetic sound program with the driver's tables and one sound, 1, that
// plays on track 3 without end: every step calls a subroutine that loops twice over an
// instrument load and a note of one tick, then jumps back to the call, so a state saved while
// it plays holds an active track with loop and call entries on its stack.
// With `ending_sound`, also sound 2, on track 3: `fuzz_ending_sound_notes` notes of one tick
// (a tick is about 21 ms), then a command byte whose table entry names no handler, which leads
// the sound program off its code. A run that plays it stops there; a state saved two frames
// into it loads (its track is right until that byte), and the byte, reached some 12 frames
// after the save (past the load's trial run of 8), resets the sound board: only the state
// target and its seeds have it.
std::vector<uint8_t> fuzz_sound_program(bool ending_sound);
constexpr uint8_t fuzz_ending_sound_notes = 12;
// The input words with which the stand-in game sends sound command 1 or 2 (its command is the
// low byte of inputs ^ system << 5 ^ dsw3 << 3 ^ inputs >> 8, at the reset's other words).
constexpr uint16_t fuzz_inputs_sending_sound_1 = 0xFFE6;
constexpr uint16_t fuzz_inputs_sending_sound_2 = 0xFFE5;

// Sets the board up on the first call (the sound ROM by fuzz_sound_program); later calls do
// nothing. A fatal stop aborts from then on.
void fuzz_program_setup(bool ending_sound = false);
// The board reset the host makes, with the input words at their power-on values and the host's
// frame counter at 0.
void fuzz_program_reset();
// Runs n frames as the frame loop runs them, without pictures, audio or pacing: the inputs
// logged, the game to the frame's end, the sound board to the same instant, the host's frame
// counter on by one. `before_frame`, when given, sets the frame's inputs first.
void fuzz_program_frames(uint64_t n, void (*before_frame)() = nullptr);
