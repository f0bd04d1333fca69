// libFuzzer target: the replay reader on any file. Every event it takes has a kind of 1-15
// characters without spaces, and the events written back as the program writes them read back
// as the same events. The file is then loaded as the host loads a replay and played from a
// board reset on the program's board, its vertical blank and the sound program's dispatch
// included, past its last event by a few frames (at most fuzz_replay_frames_most in all).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/m68k.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "tests/fuzz/fuzz_file.h"
#include "tests/fuzz/fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFile file;
    ReplayEvents list;
    if (replay_file_read(file.hold(data, size), list)) abort(); // the file opens: it is read
    if (list.count < 0 || list.count > list.capacity || (list.count && !list.events)) abort();
    int64_t last_frame = -1;
    for (int32_t i = 0; i < list.count; ++i) {
        const ReplayEvent& e = list.events[i];
        last_frame = std::max<int64_t>(last_frame, e.frame);
        size_t length = strnlen(e.kind, sizeof e.kind);
        if (length == 0 || length == sizeof e.kind) abort();
        for (size_t c = 0; c < length; ++c)
            if (strchr(" \t\r\n\v\f", e.kind[c])) abort();
    }

    std::string again = file.again();
    FILE* out = fopen(again.c_str(), "wb");
    if (!out) abort();
    for (int32_t i = 0; i < list.count; ++i) {
        const ReplayEvent& e = list.events[i];
        if (!replay_write_event(out, e.frame, e.kind, e.value)) abort();
    }
    if (fclose(out) != 0) abort();
    ReplayEvents back;
    if (replay_file_read(again.c_str(), back) || back.count != list.count) abort();
    for (int32_t i = 0; i < list.count; ++i) {
        const ReplayEvent &a = list.events[i], &b = back.events[i];
        if (a.frame != b.frame || a.value != b.value || strcmp(a.kind, b.kind) != 0) abort();
    }
    free(list.events);
    free(back.events);

    fuzz_program_setup();
    if (replay_read(file.path()) || !host.replay_loaded) abort(); // it read the file before
    fuzz_program_reset();
    replay_apply_leading_events();
    input_log_restart(input_log, board_state.dsw_word);
    uint64_t frames = uint64_t(last_frame + 1) + fuzz_frames_after_load;
    fuzz_program_frames(std::min(frames, fuzz_replay_frames_most), replay_apply_due_events);
    replay_drop_loaded();
    return 0;
}
