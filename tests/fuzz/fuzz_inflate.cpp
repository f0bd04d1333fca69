// libFuzzer target: inflate_raw on any input. The first two bytes choose the capacity (0 to
// 1 MB); the output buffer is exactly that large, so any write past it is caught by ASan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "romset/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t capacity = (size_t(data[0]) | size_t(data[1]) << 8) * 16;
    uint8_t* out = static_cast<uint8_t*>(malloc(capacity ? capacity : 1));
    int n = inflate_raw(data + 2, size - 2, out, capacity);
    if (n < -1 || (n >= 0 && size_t(n) > capacity)) abort();
    free(out);
    return 0;
}
