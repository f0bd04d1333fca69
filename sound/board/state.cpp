// State images: the board record stored raw with its host pointers zeroed, loaded back over a
// live board that keeps its own pointers, and run on trial before that.
#include <cstdio>
#include <cstring>

#include "sound/driver/memory.h"
#include "sound/soundboard.h"

namespace {

// Copies every host pointer of `from` into `to`.
void copy_host_pointers(SoundBoard* to, const SoundBoard* from) {
    to->rom = from->rom;
    to->cpu.user = from->cpu.user;
    to->cpu.read = from->cpu.read;
    to->cpu.write = from->cpu.write;
    to->fm.callbacks = from->fm.callbacks;
    to->adpcm[0].sample_rom = from->adpcm[0].sample_rom;
    to->adpcm[1].sample_rom = from->adpcm[1].sample_rom;
    to->user = from->user;
    to->sample_sink = from->sample_sink;
    to->fm_write_hook = from->fm_write_hook;
    to->adpcm_write_hook = from->adpcm_write_hook;
}

} // namespace

void soundboard_save_image(const SoundBoard* live, SoundBoard* image) {
    std::memcpy(image, live, sizeof(*image));
    SoundBoard none;
    std::memset(&none, 0, sizeof(none));
    copy_host_pointers(image, &none);
}

namespace {

// The scratch board of a trial run (outside the stack: 12,856 bytes).
SoundBoard trial_board;

// A byte of sound RAM by its logical address ($2000-$3FFF).
uint8_t sound_ram(const SoundBoard& board, uint16_t logical) {
    return board.ram[(logical - 0x2000u) & 0x1FFFu];
}

// A byte of the sound ROM at logical $E000-$FFFF, the driver's own page (ROM page 0).
uint8_t driver_page_byte(const uint8_t* rom, uint16_t logical) {
    return rom ? rom[logical & 0x1FFFu] : 0xFF;
}

// The page register a track step reads logical `logical` under. The tracks step only in the
// FM-timer interrupt, which maps MPR5-MPR6 from the ROM's bytes at $E2D3-$E2D4 and interrupts
// only the idle loop, whose other pages are the reset's: the device page at $0000, MPR1-MPR4
// from the bytes at $E2CF-$E2D2 and the driver's own page 0 at $E000. The bank service maps
// other banks for a moment, with interrupts disabled, and puts these back before any step.
uint8_t step_page_register(const uint8_t* rom, uint16_t logical) {
    int page = logical >> 13;
    if (page == 0) return 0xFF;
    if (page == 7) return 0x00;
    if (page >= 5) return driver_page_byte(rom, uint16_t(snd_irq_mpr_bytes + page - 5));
    return driver_page_byte(rom, uint16_t(snd_mpr_bytes + page));
}

// Sequence data lies in the sound ROM outside the sound program's code: the driver's page 0
// ($E000-$FFFF) and ROM page 6's library (0xC200-0xC5CC, at $4200-$45CC) hold code, the pages
// past the ROM nothing. A pointer elsewhere (the device page, the sound RAM) reads bytes no
// sequence holds.
bool names_sequence_data(const uint8_t* rom, uint16_t logical) {
    uint8_t page = step_page_register(rom, logical);
    if (page == 0 || page >= sound_program_size >> 13) return false;
    uint32_t physical = static_cast<uint32_t>(page) << 13 | (logical & 0x1FFFu);
    return physical < 0xC200 || physical >= h6280_bank6_base + h6280_bank6_table_size;
}

// A byte a track step reads at `logical`: sound RAM, the sound ROM, else none (-1).
int step_read(const SoundBoard& board, const uint8_t* rom, uint16_t logical) {
    uint32_t physical =
        static_cast<uint32_t>(step_page_register(rom, logical)) << 13 | (logical & 0x1FFFu);
    if (physical >= 0x1F0000 && physical <= 0x1F1FFF) return board.ram[physical - 0x1F0000];
    if (physical < sound_program_size && rom) return rom[physical];
    return -1;
}

// True when the `depth` bytes of a track's loop/call stack from `base` split, from the bottom
// up, into loop entries (pointer high, low, repeat count) and call entries (pointer high,
// low) that all name sequence data: the entries a loop end or a return takes the pointer from.
// The stack does not record which entry is which, so any such split will do; a state the
// program saved has its own. A loop start or a call in the track's step stores the new depth
// before the entry's bytes: with `pushing` the top entry may be one still being written.
bool stack_entries_fit(const SoundBoard& board, const uint8_t* rom, uint16_t base,
                       uint8_t depth, bool pushing) {
    bool split[256 + 1] = {true};
    for (int end = 2; end <= depth; ++end) {
        for (int size : {2, 3}) {
            int at = end - size;
            if (at < 0 || !split[at]) continue;
            int hi = step_read(board, rom, uint16_t(base + at));
            int lo = step_read(board, rom, uint16_t(base + at + 1));
            if (hi < 0 || lo < 0) continue;
            if (names_sequence_data(rom, uint16_t(lo | hi << 8))) split[end] = true;
        }
    }
    return split[depth] || (pushing && ((depth >= 2 && split[depth - 2]) ||
                                        (depth >= 3 && split[depth - 3])));
}

// Every active track reads its next step from the sequence data, and a loop end or a return
// from the entries on its loop/call stack. A pointer that names no sequence data reads bytes
// whose commands lead the sound program off its code at the track's next step, which a long
// wait puts past the trial run. What the check cannot see (a return the sequence makes from
// an empty stack) the sound board meets by its reset after a load.
const char* check_track_pointers(const SoundBoard& board, const uint8_t* rom) {
    static char refusal[96];
    for (int t = 0; t < 16; ++t) {
        if (!(sound_ram(board, uint16_t(TrackRecord::flags + t)) & track_active)) continue;
        uint16_t pointer = uint16_t(sound_ram(board, uint16_t(TrackRecord::seq_ptr_lo + t)) |
                                    sound_ram(board, uint16_t(TrackRecord::seq_ptr_hi + t)) << 8);
        if (!names_sequence_data(rom, pointer)) {
            snprintf(refusal, sizeof refusal,
                     "sound track %d's sequence pointer names no sequence data of the sound ROM",
                     t);
            return refusal;
        }
        uint16_t base = uint16_t(driver_page_byte(rom, uint16_t(snd_stack_table_lo + t)) |
                                 driver_page_byte(rom, uint16_t(snd_stack_table_hi + t)) << 8);
        uint8_t depth = sound_ram(board, uint16_t(TrackRecord::stack_depth + t));
        // The heartbeat's sequencer (interrupt mask 0xF9) steps the current track.
        bool stepping = board.cpu.irq_mask == (0xF9 & 7) && board.ram[snd_current_track] == t;
        if (!stack_entries_fit(board, rom, base, depth, stepping)) {
            snprintf(refusal, sizeof refusal,
                     "sound track %d's loop and call stack names no sequence data of the sound "
                     "ROM",
                     t);
            return refusal;
        }
    }
    return nullptr;
}

} // namespace

const char* soundboard_trial_run(const SoundBoard* live, const SoundBoard* image,
                                 uint64_t cycles) {
    if (const char* error = soundboard_validate(image)) return error;
    if (const char* error = check_track_pointers(*image, live->rom)) return error;
    SoundBoard& t = trial_board;
    std::memcpy(&t, image, sizeof t);
    // The live board's ROMs, and the callbacks soundboard_init gives a board, on this one;
    // nothing is heard and nothing is observed.
    t.rom = live->rom;
    t.adpcm[0].sample_rom = live->adpcm[0].sample_rom;
    t.adpcm[1].sample_rom = live->adpcm[1].sample_rom;
    t.cpu.user = &t;
    t.cpu.read = soundboard_read;
    t.cpu.write = soundboard_write;
    t.fm.callbacks = {&t,
                      soundboard_fm_set_timer,
                      soundboard_fm_irq,
                      soundboard_fm_port,
                      soundboard_fm_set_busy,
                      soundboard_fm_busy};
    t.user = nullptr;
    t.sample_sink = nullptr;
    t.fm_write_hook = nullptr;
    t.adpcm_write_hook = nullptr;
    if (!soundboard_run_to_stop(&t, t.cycles_run + cycles))
        return "sound program runs into an address with no code from this state";
    return nullptr;
}

const char* soundboard_load_image(SoundBoard* live, const SoundBoard* image) {
    if (const char* error = soundboard_validate(image)) return error;
    SoundBoard kept;
    std::memcpy(&kept, live, sizeof(kept));
    std::memcpy(live, image, sizeof(*live));
    copy_host_pointers(live, &kept);
    soundboard_note_loaded(live);
    return nullptr;
}
