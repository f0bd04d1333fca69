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

// The page register a track's sequence byte at `logical` is read under: the tracks step in the
// FM-timer interrupt, which maps the I/O page at $0000 and MPR5-MPR6 from the ROM's bytes at
// $E2D3-$E2D4; the other pages keep the program's own registers.
uint8_t sequence_page_register(const SoundBoard& board, const uint8_t* rom, uint16_t logical) {
    int page = logical >> 13;
    if (page == 0) return 0xFF;
    if (page != 5 && page != 6) return board.cpu.mpr[page];
    uint32_t physical = h6280_physical(&board.cpu, uint16_t(snd_irq_mpr_bytes + page - 5));
    return physical < sound_program_size && rom ? rom[physical] : 0xFF;
}

// Every active track reads its next step from the sequence data, which lies in the sound ROM.
// A pointer elsewhere (the I/O page, the sound RAM, an unfitted page) reads bytes no sequence
// holds, whose commands lead the sound program off its code at the track's next step, which
// a long wait puts past the trial run.
const char* check_track_pointers(const SoundBoard& board, const uint8_t* rom) {
    static char refusal[96];
    for (int t = 0; t < 16; ++t) {
        if (!(sound_ram(board, uint16_t(TrackRecord::flags + t)) & track_active)) continue;
        uint16_t pointer = uint16_t(sound_ram(board, uint16_t(TrackRecord::seq_ptr_lo + t)) |
                                    sound_ram(board, uint16_t(TrackRecord::seq_ptr_hi + t)) << 8);
        uint32_t physical = uint32_t(sequence_page_register(board, rom, pointer)) << 13;
        if (physical < sound_program_size) continue;
        snprintf(refusal, sizeof refusal,
                 "sound track %d's sequence pointer names no sequence data of the sound ROM", t);
        return refusal;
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
    return nullptr;
}
