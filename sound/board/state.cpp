// State images: the board record stored raw with its host pointers zeroed, and loaded back
// over a live board that keeps its own pointers.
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

const char* soundboard_load_image(SoundBoard* live, const SoundBoard* image) {
    if (const char* error = soundboard_validate(image)) return error;
    SoundBoard kept;
    std::memcpy(&kept, live, sizeof(kept));
    std::memcpy(live, image, sizeof(*live));
    copy_host_pointers(live, &kept);
    return nullptr;
}
