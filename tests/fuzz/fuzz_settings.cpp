// libFuzzer target: the settings reader on any file. Whatever the file holds, every field
// stays within its range, and the record written back reads back as the same record (its file
// written once more is the same file) from a file a later save may write over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>

#include "host/settings.h"
#include "tests/fuzz/fuzz_file.h"

namespace {

bool in_range(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

std::string contents(const std::string& path) {
    std::string text;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) abort();
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    fclose(f);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFile file;
    Settings s;
    settings_defaults(s);
    bool created = true;
    settings_load(s, file.hold(data, size), &created);
    if (created) abort(); // the file was there: nothing is written in its place
    bool ok = in_range(s.accuracy, 0, 1) && in_range(s.scale, 1, 8) && in_range(s.aspect, 0, 1) &&
              in_range(s.scaling, 0, 2) && in_range(s.crt, 0, 3) && in_range(s.recording, 0, 2) &&
              in_range(s.sync, 0, 1) && in_range(s.volume, 0, 100) &&
              in_range(s.latency, 15, 200) && in_range(s.stick_deadzone, 5, 80) &&
              s.state_slot == 1;
    for (const KeyBinding& k : s.keys)
        for (int32_t code : k.scancodes) ok = ok && in_range(code, 0, SDL_NUM_SCANCODES - 1);
    auto pad_ok = [](const PadBinding& p) {
        bool fine = true;
        for (const PadInput& in : p.inputs)
            fine = fine && in_range(in.kind, 0, 2) &&
                   (in.kind != 1 || in_range(in.code, 0, SDL_CONTROLLER_BUTTON_MAX - 1)) &&
                   (in.kind != 2 || in.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                    in.code == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        return fine;
    };
    for (const PadBinding& p : s.pads) ok = ok && pad_ok(p);
    ok = ok && pad_ok(s.menu_pad);
    if (!ok) abort();

    if (strnlen(s.rom_folder, sizeof s.rom_folder) == sizeof s.rom_folder) abort();

    // What the program writes it reads back unchanged: written again, the file is the same.
    // It is the program's own settings text, which a later save writes over also when it is
    // given with --settings.
    std::string again = file.again();
    if (settings_save(s, again.c_str())) abort();
    std::string first = contents(again);
    Settings back;
    settings_defaults(back);
    SettingsKept kept = {};
    if (settings_load(back, again.c_str(), nullptr, &kept)) abort();
    if (settings_save_refusal(kept.form, false)) abort();
    settings_kept_free(kept);
    if (settings_save(back, again.c_str())) abort();
    if (contents(again) != first) abort();
    return 0;
}
