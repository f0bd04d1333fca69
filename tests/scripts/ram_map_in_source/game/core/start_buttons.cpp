// A routine file defining addresses of its own: one alone, two in one declaration.
#include <cstdint>
namespace {
constexpr uint32_t start_buttons_locked = 0xFF2EDA; // word
constexpr uint32_t row_scroll_a = 0x20C000, row_scroll_b{0x20E000};
constexpr uint32_t locked_high = start_buttons_locked + 1; // named from another: not counted
}
