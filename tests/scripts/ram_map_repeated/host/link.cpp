// The host naming a game address of its own.
#include <cstdint>
namespace {
constexpr uint32_t hud_requests{0xFF2D58u};
constexpr uint32_t rom_copy = 0x0006A2;
}
