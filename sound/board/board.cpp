// The sound board: the sound CPU's address map, the latch, the FM chip's callbacks and the
// catch-up that keeps the CPU, the FM timers and the mixer on one time line.
#include <cstdio>
#include <cstring>

#include "sound/driver/memory.h"
#include "sound/soundboard.h"

namespace {

SoundBoard* board_of(void* user) { return static_cast<SoundBoard*>(user); }

// One CPU run is at most this many cycles.
constexpr uint64_t run_cap = 0x100000;

// Fires every FM timer whose deadline the CPU has reached, earliest first, timer A on a tie.
void fire_expired_timers(SoundBoard* board) {
    for (;;) {
        uint64_t a = board->timer_deadline[0];
        uint64_t b = board->timer_deadline[1];
        int index;
        if (a <= board->cycles_run && (a <= b || b > board->cycles_run))
            index = 0;
        else if (b <= board->cycles_run)
            index = 1;
        else
            return;
        uint64_t deadline = board->timer_deadline[index];
        soundboard_mix_until(board, deadline);
        board->timer_deadline[index] = sound_deadline_none;
        uint64_t saved = board->cpu.clock;
        board->cpu.clock = deadline;
        fm_timer_expired(&board->fm, index);
        board->cpu.clock = saved;
    }
}

// The board whose image came from a state file, if any, while the state's own data still
// leads its sound program: from the load until every track the image played has stopped or
// been started anew by a sound (bit t of `tracks_from_state`: track t still plays the
// sequence the state brought), or until the board's next reset or set-up; with no track
// playing, until the end of the first run after the load. Each step of a track reads on from
// where its last one left the pointer, and takes loop and return entries from the stack the
// state brought, so every step up to then reads what the state's data led it to: a pointer
// just before the driver's page reads the driver's code at its second step, one into the
// middle of a sequence reads its operands as commands. The track's end, a stop, and a sound's
// start, which first stops the sounds that own the tracks it takes, clear the track's active
// flag; a track whose flag is never cleared (one no sound owns) leaves the mark on.
const SoundBoard* board_from_state = nullptr;
uint16_t tracks_from_state = 0;

// Sound RAM offset of the tracks' flags (track t at + t).
constexpr uint32_t flags_at = TrackRecord::flags - 0x2000u;

// Takes track t off the tracks the state's data still leads once it has stopped.
void note_track_write(uint32_t offset, uint8_t value) {
    if (offset - flags_at < 16 && !(value & track_active))
        tracks_from_state &= uint16_t(~(1u << (offset - flags_at)));
}

void forget_state(const SoundBoard* board) {
    if (board != board_from_state) return;
    board_from_state = nullptr;
    tracks_from_state = 0;
}

// Said after each reset that a state's data led to (null: nothing more).
void (*reset_after_load_notice)() = nullptr;

// The board's reset at its own clock: the chips and the sound program start again while the
// clock and the mixer's counts go on, as the host's frames do.
void reset_in_time(SoundBoard* board) {
    uint64_t clock = board->cpu.clock > board->cycles_run ? board->cpu.clock : board->cycles_run;
    uint64_t out_samples = board->out_samples;
    uint64_t adpcm_samples[2] = {board->adpcm_samples[0], board->adpcm_samples[1]};
    soundboard_reset(board);
    board->cycles_run = board->cpu.clock = clock;
    board->out_samples = out_samples;
    board->adpcm_samples[0] = adpcm_samples[0];
    board->adpcm_samples[1] = adpcm_samples[1];
}

} // namespace

void soundboard_note_loaded(const SoundBoard* board) {
    board_from_state = board;
    tracks_from_state = 0;
    for (uint32_t t = 0; t < 16; ++t)
        if (board->ram[flags_at + t] & track_active) tracks_from_state |= uint16_t(1u << t);
}

bool soundboard_led_by_state(const SoundBoard* board) { return board == board_from_state; }

void soundboard_set_reset_after_load_notice(void (*notice)()) { reset_after_load_notice = notice; }

void soundboard_init(SoundBoard* board, const SoundRegions* regions) {
    forget_state(board);
    std::memset(board, 0, sizeof(*board));
    board->rom = regions ? regions->sound_program : nullptr;
    adpcm_init(&board->adpcm[0], regions ? regions->adpcm_1 : nullptr, sound_sample_rom_size);
    adpcm_init(&board->adpcm[1], regions ? regions->adpcm_2 : nullptr, sound_sample_rom_size);
    FmCallbacks callbacks = {board,
                             soundboard_fm_set_timer,
                             soundboard_fm_irq,
                             soundboard_fm_port,
                             soundboard_fm_set_busy,
                             soundboard_fm_busy};
    fm_init(&board->fm, &callbacks);
    h6280_init(&board->cpu, board, soundboard_read, soundboard_write);
    soundboard_reset(board);
}

void soundboard_reset(SoundBoard* board) {
    forget_state(board);
    std::memset(board->ram, 0, sizeof(board->ram));
    board->latch = 0;
    board->cycles_run = 0;
    board->timer_deadline[0] = board->timer_deadline[1] = sound_deadline_none;
    board->fm_busy_until = 0;
    board->out_samples = 0;
    board->adpcm_samples[0] = board->adpcm_samples[1] = 0;
    board->adpcm_prev[0] = board->adpcm_prev[1] = 0.0;
    board->adpcm_cur[0] = board->adpcm_cur[1] = 0.0;
    for (AdpcmChip& chip : board->adpcm) {
        adpcm_stop_all(&chip);
        adpcm_set_bank(&chip, 0);
    }
    fm_reset(&board->fm);
    h6280_reset(&board->cpu);
}

bool soundboard_run_to_stop(SoundBoard* board, uint64_t t) {
    while (board->cycles_run < t) {
        uint64_t end = t;
        if (board->timer_deadline[0] < end) end = board->timer_deadline[0];
        if (board->timer_deadline[1] < end) end = board->timer_deadline[1];
        if (end > board->cycles_run) {
            uint64_t n = end - board->cycles_run;
            if (n > run_cap) n = run_cap;
            int32_t ran;
            if (!h6280_run_to_stop(&board->cpu, static_cast<int32_t>(n), ran))
                return false;
            board->cycles_run += static_cast<uint64_t>(ran > 0 ? ran : 0);
        }
        fire_expired_timers(board);
    }
    soundboard_mix_until(board, t);
    return true;
}

void soundboard_run_until(SoundBoard* board, uint64_t t) {
    while (!soundboard_run_to_stop(board, t)) {
        if (board != board_from_state) h6280_unreached(&board->cpu);
        std::fprintf(stderr,
                     "vorlane: the loaded state's sound program left its code at $%04X "
                     "(physical 0x%05X): the sound board was reset\n",
                     board->cpu.pc, h6280_physical(&board->cpu, board->cpu.pc));
        reset_in_time(board);
        if (reset_after_load_notice) reset_after_load_notice();
    }
    if (board == board_from_state && !tracks_from_state) forget_state(board);
}

void soundboard_write_latch(SoundBoard* board, uint8_t value, uint64_t main_cycle) {
    soundboard_run_until(board, soundboard_clock_at(main_cycle));
    board->latch = value;
    h6280_set_line(&board->cpu, 0, 1);
}

uint8_t soundboard_read(void* user, uint32_t physical) {
    SoundBoard* board = board_of(user);
    physical &= 0x1FFFFF;
    if (physical < sound_program_size) return board->rom ? board->rom[physical] : 0;
    if (physical >= 0x1F0000 && physical <= 0x1F1FFF) return board->ram[physical - 0x1F0000];
    switch (physical) {
    case 0x110000:
    case 0x110001:
        soundboard_mix_until(board, board->cpu.clock);
        return fm_read_status(&board->fm, static_cast<int>(physical & 1));
    case 0x120000:
    case 0x120001:
        soundboard_mix_until(board, board->cpu.clock);
        return adpcm_status(&board->adpcm[0]);
    case 0x130000:
    case 0x130001:
        soundboard_mix_until(board, board->cpu.clock);
        return adpcm_status(&board->adpcm[1]);
    case 0x140000:
        h6280_set_line(&board->cpu, 0, 0);
        return board->latch;
    default:
        return 0;
    }
}

void soundboard_write(void* user, uint32_t physical, uint8_t value) {
    SoundBoard* board = board_of(user);
    physical &= 0x1FFFFF;
    if (physical >= 0x1F0000 && physical <= 0x1F1FFF) {
        board->ram[physical - 0x1F0000] = value;
        if (board == board_from_state) note_track_write(physical - 0x1F0000, value);
        return;
    }
    switch (physical) {
    case 0x110000:
    case 0x110001:
        soundboard_mix_until(board, board->cpu.clock);
        fm_write(&board->fm, static_cast<int>(physical & 1), value);
        if (board->fm_write_hook)
            board->fm_write_hook(board->user, board->cpu.clock, physical & 1, value);
        break;
    case 0x120000:
    case 0x120001:
    case 0x130000:
    case 0x130001: {
        uint32_t k = physical >= 0x130000 ? 1 : 0;
        soundboard_mix_until(board, board->cpu.clock);
        adpcm_write_command(&board->adpcm[k], value);
        if (board->adpcm_write_hook)
            board->adpcm_write_hook(board->user, board->cpu.clock, k, value);
        break;
    }
    default:
        break; // ROM and unfitted pages ignore writes
    }
}

void soundboard_fm_set_timer(void* user, int index, int32_t clocks) {
    SoundBoard* board = board_of(user);
    if (index < 0 || index > 1) return;
    if (clocks < 0) {
        board->timer_deadline[index] = sound_deadline_none;
        return;
    }
    uint64_t delay = static_cast<uint64_t>(clocks) * 3 / 4;
    board->timer_deadline[index] = board->cpu.clock + delay;
    if (board->cpu.budget > 0 && delay < static_cast<uint64_t>(board->cpu.budget))
        board->cpu.budget = static_cast<int32_t>(delay);
}

void soundboard_fm_irq(void* user, int state) { h6280_set_line(&board_of(user)->cpu, 1, state); }

void soundboard_fm_port(void* user, uint8_t value) {
    SoundBoard* board = board_of(user);
    soundboard_mix_until(board, board->cpu.clock);
    adpcm_set_bank(&board->adpcm[0], value & 1);
    adpcm_set_bank(&board->adpcm[1], (value >> 1) & 1);
}

void soundboard_fm_set_busy(void* user, int32_t clocks) {
    SoundBoard* board = board_of(user);
    uint64_t delay = clocks > 0 ? static_cast<uint64_t>(clocks) * 3 / 4 : 0;
    board->fm_busy_until = board->cpu.clock + delay;
}

bool soundboard_fm_busy(void* user) {
    SoundBoard* board = board_of(user);
    return board->cpu.clock < board->fm_busy_until;
}
