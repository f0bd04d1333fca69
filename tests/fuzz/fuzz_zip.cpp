// libFuzzer target: the zip reader of rom_set_read_zip on any archive image in memory. The
// found flags are cleared for every input, so each one can store images again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "romset/internal.h"
#include "romset/romset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RomSet set{};
    static bool allocated = rom_set_alloc(set) == 0;
    if (!allocated) abort();
    memset(set.found, 0, sizeof set.found);
    int n = rom_set_read_zip_memory(set, data, size);
    if (n < 0 || n > rom_image_count) abort();
    return 0;
}
