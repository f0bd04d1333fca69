// The sound driver naming a buffer of its map again.
#include <cstdint>
namespace {
constexpr uint16_t request_fifo = 0x2410;
}
