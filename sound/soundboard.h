// The sound board: the sound CPU, the FM chip, the two ADPCM chips, 8 KB of sound RAM, the
// command latch and the output mixer on one time line of sound-CPU cycles (2,685,000 per
// second). The host owns one record for the life of the program and stores it raw in save
// states with its host pointers zeroed, so the layout below is part of the state-file format.
//
// When the host may call in:
//   soundboard_init       once at start-up, with the ROM set's sound regions;
//   soundboard_reset      on every board reset;
//   soundboard_run_until  once per frame, up to floor(frame end x 537 / 2800);
//   soundboard_write_latch each time the game writes the sound command port (on the game
//                          task; it never yields);
//   soundboard_save_image / soundboard_load_image  when a state is saved or loaded (the load
//                          validates the image first).
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/board/adpcm.h"
#include "sound/board/fm.h"
#include "sound/board/h6280.h"

// Receives each output pair, 55,937 per second.
using SoundSampleSink = void (*)(void* user, int16_t left, int16_t right);
// Observers of chip writes (null in this system).
using SoundFmWriteHook = void (*)(void* user, uint64_t clock, uint32_t port, uint8_t value);
using SoundAdpcmWriteHook = void (*)(void* user, uint64_t clock, uint32_t chip, uint8_t value);

struct SoundRegions {
    const uint8_t* sound_program; // 64 KB
    const uint8_t* adpcm_1;       // 512 KB sample ROM of the first ADPCM chip
    const uint8_t* adpcm_2;       // 512 KB sample ROM of the second ADPCM chip
};

constexpr uint32_t sound_program_size = 0x10000;
constexpr uint32_t sound_sample_rom_size = 0x80000;
constexpr uint64_t sound_cpu_hz = 2685000;
constexpr uint64_t sound_output_hz = 55937;
constexpr uint64_t sound_adpcm1_hz = 7627;
constexpr uint64_t sound_adpcm2_hz = 15255;
constexpr uint64_t sound_deadline_none = ~0ull;

struct SoundBoard {
    const uint8_t* rom;           // 0x0000 the 64 KB sound program; null reads 0
    uint8_t ram[0x2000];          // 0x0008 physical 0x1F0000-0x1F1FFF
    SoundCpu cpu;                 // 0x2008
    FmChip fm;                    // 0x2050
    AdpcmChip adpcm[2];           // 0x30A8, 0x3130
    uint8_t latch;                // 0x31B8 last command byte from the main CPU
    uint8_t pad_31b9[7];          // 0x31B9
    uint64_t cycles_run;          // 0x31C0 sound-CPU cycles since the last reset
    uint64_t timer_deadline[2];   // 0x31C8 clock of FM timer A / B expiry; all ones = off
    uint64_t fm_busy_until;       // 0x31D8
    uint64_t out_samples;         // 0x31E0 output pairs produced
    uint64_t adpcm_samples[2];    // 0x31E8 samples taken from ADPCM chips 1 and 2
    double adpcm_prev[2];         // 0x31F8 the older of each chip's two latest samples
    double adpcm_cur[2];          // 0x3208 each chip's latest sample
    void* user;                   // 0x3218 handed to the sink and the hooks
    SoundSampleSink sample_sink;  // 0x3220
    SoundFmWriteHook fm_write_hook;       // 0x3228
    SoundAdpcmWriteHook adpcm_write_hook; // 0x3230
};

static_assert(sizeof(SoundBoard) == 12856);
static_assert(offsetof(SoundBoard, ram) == 0x0008);
static_assert(offsetof(SoundBoard, cpu) == 0x2008);
static_assert(offsetof(SoundBoard, fm) == 0x2050);
static_assert(offsetof(SoundBoard, adpcm) == 0x30A8);
static_assert(offsetof(SoundBoard, latch) == 0x31B8);
static_assert(offsetof(SoundBoard, cycles_run) == 0x31C0);
static_assert(offsetof(SoundBoard, timer_deadline) == 0x31C8);
static_assert(offsetof(SoundBoard, fm_busy_until) == 0x31D8);
static_assert(offsetof(SoundBoard, out_samples) == 0x31E0);
static_assert(offsetof(SoundBoard, adpcm_prev) == 0x31F8);
static_assert(offsetof(SoundBoard, adpcm_cur) == 0x3208);
static_assert(offsetof(SoundBoard, user) == 0x3218);
static_assert(offsetof(SoundBoard, sample_sink) == 0x3220);
static_assert(offsetof(SoundBoard, adpcm_write_hook) == 0x3230);

void soundboard_init(SoundBoard* board, const SoundRegions* regions);
void soundboard_reset(SoundBoard* board);
// Runs the sound CPU (in slices split at FM timer expiries) and the mixer up to sound-CPU
// time t.
// At an address with no code the program ends (h6280_unreached), unless the state's data
// still leads the board (soundboard_led_by_state): it led the sound program there, so the
// board is reset at its own clock (the clock and the mixer's counts go on), a message names
// the address on standard error, the notice set for it is given, and the run goes on to t.
void soundboard_run_until(SoundBoard* board, uint64_t t);
// The sound board's clock at a main-CPU instant: x 537 / 2800, truncated.
inline uint64_t soundboard_clock_at(uint64_t main_cycle) { return main_cycle * 537 / 2800; }
// The same catch-up, which at an address with no code stops the sound CPU there and returns
// false at once (nothing more runs or is mixed).
bool soundboard_run_to_stop(SoundBoard* board, uint64_t t);
// Catches up to the main-CPU instant (x 537 / 2800, truncated), latches the byte and raises
// the sound CPU's IRQ1.
void soundboard_write_latch(SoundBoard* board, uint8_t value, uint64_t main_cycle);
// Null when every index field of a state image is in range and its sound CPU holds what a run
// can leave there, else the reason it is refused.
const char* soundboard_validate(const SoundBoard* board);
// The state image of a live board: the record as it is, with every host pointer zeroed.
void soundboard_save_image(const SoundBoard* live, SoundBoard* image);
// Validates a state image and copies it over the live board, which keeps its own host
// pointers. On refusal (the reason is returned) the live board is left as it was.
const char* soundboard_load_image(SoundBoard* live, const SoundBoard* image);
// Marks `board` as holding an image from a state file (the load does): the state's data leads
// its sound program until every track the image plays has stopped or been started anew by a
// sound (with none playing, until the end of the first run after the load), or until the
// board's next reset or set-up.
void soundboard_note_loaded(const SoundBoard* board);
// True while the data of a state loaded into `board` leads its sound program.
[[nodiscard]] bool soundboard_led_by_state(const SoundBoard* board);
// The notice given after each reset that a loaded state's data led to (null: none); it runs
// where the board runs, on the game task among others, and must not yield.
void soundboard_set_reset_after_load_notice(void (*notice)());
// Runs a validated state image on a scratch board over the live board's ROMs for `cycles`
// sound-CPU cycles, with no command written to its latch: null when the sound program stays
// on its translated code throughout, else the reason the image is refused (its stack or its
// data led it to an address with no code). An image with an active track whose sequence
// pointer, or a loop or call entry of its stack, names no sequence data of the sound ROM
// under the page registers the driver steps the tracks with, is refused before the run: the
// track's next step, which a long wait can put past any trial, would lead the program off its
// code. Neither the live board nor the image changes.
const char* soundboard_trial_run(const SoundBoard* live, const SoundBoard* image,
                                 uint64_t cycles);

// The sound CPU's memory callbacks (board.cpp).
uint8_t soundboard_read(void* board, uint32_t physical);
void soundboard_write(void* board, uint32_t physical, uint8_t value);
// The FM chip's callbacks; `board` is the SoundBoard.
void soundboard_fm_set_timer(void* board, int index, int32_t clocks);
void soundboard_fm_irq(void* board, int state);
void soundboard_fm_port(void* board, uint8_t value);
void soundboard_fm_set_busy(void* board, int32_t clocks);
bool soundboard_fm_busy(void* board);
// The mixer (mixer.cpp): every output pair before t, then both ADPCM chips up to t.
void soundboard_mix_until(SoundBoard* board, uint64_t t);
// One output pair from the FM pair and the two interpolated ADPCM values.
void soundboard_mix_pair(int32_t fm_left, int32_t fm_right, double a1, double a2, int16_t out[2]);
