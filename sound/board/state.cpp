// State images: the board record stored raw with its host pointers zeroed, loaded back over a
// live board that keeps its own pointers, and run on trial before that.
#include <cstring>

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

} // namespace

const char* soundboard_trial_run(const SoundBoard* live, const SoundBoard* image,
                                 uint64_t cycles) {
    if (const char* error = soundboard_validate(image)) return error;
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
