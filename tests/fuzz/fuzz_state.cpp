// libFuzzer target: the state-file reader on any file. A file it takes is exactly as long as
// its header says, its entries come in frame order before the saved frame, its sound image
// passes the board's checks, and written back and read again it gives the same state. A file
// of a run no longer than fuzz_state_frames_loaded is then loaded as the host loads a slot, on
// the program's board (a load re-runs every saved frame); a load it takes puts the image back
// exactly, and the board runs a few frames on from it, its vertical blank and the sound
// program's dispatch included. Its seeds (tests/fuzz/fuzz_host_seeds.cpp) include states saved
// while a sound plays, whose active track the load judges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "host/replays.h"
#include "sound/driver/memory.h"
#include "tests/fuzz/fuzz_file.h"
#include "tests/fuzz/fuzz_host_seeds.h"
#include "tests/fuzz/fuzz_program.h"

namespace {

// The frames run after the load of an image with an active track: past the load's trial run.
constexpr uint64_t fuzz_state_frames_playing = 16;

SoundBoard image, image_again, image_live;

bool same(const StateFile& a, const StateFile& b) {
    if (a.frames != b.frames || a.accuracy != b.accuracy || a.dip_word != b.dip_word ||
        a.count != b.count)
        return false;
    for (uint64_t i = 0; i < a.count; ++i)
        if (a.entries[i].frame != b.entries[i].frame || a.entries[i].kind != b.entries[i].kind ||
            a.entries[i].value != b.entries[i].value)
            return false;
    return true;
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// Every other mutation of a file long enough to hold one changes only bytes of its sound image,
// in place: the header and the entries stay as the program wrote them, so the mutated image
// reaches the sound board's checks, the judge of its tracks and the frames after the load
// (where a sound program led off its code by what it loaded resets the sound board). The others
// are libFuzzer's own, over the whole file.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned seed) {
    if (seed % 2 == 0 && size >= state_header_size + state_sound_size) {
        LLVMFuzzerMutate(data + state_header_size, state_sound_size, state_sound_size);
        return size;
    }
    return LLVMFuzzerMutate(data, size, max_size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFile file;
    StateFile state;
    if (state_file_read(file.hold(data, size), fuzz_state_rom_crc, image, state)) {
        if (state.entries || state.count) abort(); // a refusal keeps nothing
        return 0;
    }
    if (size != state_header_size + state_sound_size + state.count * state_entry_size) abort();
    if (soundboard_validate(&image)) abort();
    for (uint64_t i = 0; i < state.count; ++i)
        if (state.entries[i].frame >= state.frames ||
            (i && state.entries[i].frame < state.entries[i - 1].frame))
            abort();

    InputLog log = {};
    log.dip_word = state.dip_word;
    log.entries = state.entries;
    log.count = log.capacity = state.count;
    std::string again = file.again();
    if (state_save(again.c_str(), log, image, state.frames, state.accuracy, fuzz_state_rom_crc))
        abort();
    StateFile back;
    if (state_file_read(again.c_str(), fuzz_state_rom_crc, image_again, back)) abort();
    if (!same(state, back)) abort();
    free(back.entries);
    if (state.frames > fuzz_state_frames_loaded) {
        free(state.entries);
        return 0;
    }

    fuzz_program_setup(true);
    uint64_t frames = 0;
    int32_t accuracy = 0;
    const char* error = state_load(file.path(), input_log, host.sound_board, frames, accuracy,
                                   fuzz_state_rom_crc);
    if (error) {
        free(state.entries);
        return 0;
    }
    // The live board keeps its own host pointers; the file's pointer words are not looked at.
    soundboard_save_image(&host.sound_board, &image_live);
    soundboard_save_image(&image, &image_again);
    bool same_image = memcmp(&image_live, &image_again, sizeof image) == 0;
    bool same_log = input_log.count == state.count && frames == state.frames &&
                    accuracy == state.accuracy && input_log.dip_word == state.dip_word;
    free(state.entries);
    if (!same_image || !same_log) abort();
    host.host_frame_counter = frames;
    // The load ran the sound board on trial for 8 frames from the image: a loaded track whose
    // sequence leads the sound program off its code later than that (a return from an empty
    // stack, read far on) is seen only by frames past them, where the sound board is reset.
    bool playing = false;
    for (int t = 0; t < 16; ++t)
        playing |= (image.ram[snd_ram_index(uint16_t(TrackRecord::flags + t))] & track_active) != 0;
    fuzz_program_frames(playing ? fuzz_state_frames_playing : fuzz_frames_after_load);
    return 0;
}
