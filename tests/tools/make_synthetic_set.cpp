// make_synthetic_set: writes a complete synthetic ROM set that matches the compiled-in image
// table, for whole-program tests. See tests/support/synthetic_set.h.
//
//   make_synthetic_set [options] FOLDER
//     --layout archives|set-folders|flat   (default archives: vorlane.zip and skyrondo.zip)
//     --compression stored|deflated|mixed  (default mixed)
//     --seed N                             (default 1)
//     --omit ROW                           leave an image out (repeatable)
//     --upper-case                         upper-case archive, folder and member names
//     --program FILE                       a 1 MB program ROM image to cut rows 0-5 from
//     --idle-sound                         the synthetic sound program, on which the sound
//                                          driver resets and idles (the default, so the
//                                          program runs on a plain set)
//     --readable                           a program and font whose boot page and title
//                                          screen can be read (tests/support/readable_set.h)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "romset/romset.h"
#include "tests/support/synthetic_set.h"

namespace {

int usage() {
    fprintf(stderr, "usage: make_synthetic_set [--layout archives|set-folders|flat] "
                    "[--compression stored|deflated|mixed] [--seed N] [--omit ROW]... "
                    "[--upper-case] [--program FILE] [--idle-sound] [--readable] FOLDER\n");
    return 2;
}

bool parse_number(const char* text, unsigned long max, unsigned long& value) {
    char* end = nullptr;
    value = strtoul(text, &end, 0);
    return end && end != text && !*end && value <= max;
}

} // namespace

int main(int argc, char** argv) {
    SyntheticSetOptions options;
    options.regions[rom_region_sound_program] = idle_sound_program();
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        unsigned long n = 0;
        if (a == "--layout" && has_value) {
            std::string v = argv[++i];
            if (v == "archives")
                options.layout = SyntheticLayout::archives;
            else if (v == "set-folders")
                options.layout = SyntheticLayout::set_folders;
            else if (v == "flat")
                options.layout = SyntheticLayout::flat;
            else
                return usage();
        } else if (a == "--compression" && has_value) {
            std::string v = argv[++i];
            if (v == "stored")
                options.compression = SyntheticCompression::stored;
            else if (v == "deflated")
                options.compression = SyntheticCompression::deflated;
            else if (v == "mixed")
                options.compression = SyntheticCompression::mixed;
            else
                return usage();
        } else if (a == "--seed" && has_value) {
            if (!parse_number(argv[++i], 0xFFFFFFFFul, n)) return usage();
            options.seed = uint32_t(n);
        } else if (a == "--omit" && has_value) {
            if (!parse_number(argv[++i], rom_image_count - 1, n)) return usage();
            options.omit_rows |= 1u << n;
        } else if (a == "--idle-sound") {
            options.regions[rom_region_sound_program] = idle_sound_program();
        } else if (a == "--readable") {
            options.readable = true;
        } else if (a == "--upper-case") {
            options.upper_case = true;
        } else if (a == "--program" && has_value) {
            uint64_t size = 0;
            const char* path = argv[++i];
            uint8_t* data = read_whole_file(path, 0x100000, &size);
            if (!data || size != 0x100000) {
                free(data);
                fprintf(stderr, "make_synthetic_set: %s is not a 1 MB file\n", path);
                return 1;
            }
            options.regions[rom_region_program].assign(data, data + size);
            free(data);
        } else if (a.size() > 1 && a[0] == '-') {
            return usage();
        } else if (!folder) {
            folder = argv[i];
        } else {
            return usage();
        }
    }
    if (!folder) return usage();
    std::string error = write_synthetic_set(folder, options);
    if (!error.empty()) {
        fprintf(stderr, "make_synthetic_set: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
