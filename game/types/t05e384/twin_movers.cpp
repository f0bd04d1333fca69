// The twin movers 0x05F7DE: an animated object that waits its start delay, slides left or
// right for 64 runs and frees itself, and that goes at once when the object it is linked to
// is gone. The state byte picks the left or the right state for the object's life.
#include <utility>

#include "game/types/t05e384/target_local.h"

namespace t05e384_steps {

using namespace target;

namespace {

constexpr uint32_t state_table = 0x05F7F8; // ROM longs by state byte & 0x3F
constexpr uint32_t start_delay = 0x31;     // byte: runs left to wait, then to slide

const uint32_t state_addresses[] = {0x05F800, 0x05F866};
const M68kCallSet state_set = {state_addresses, 2};
const uint32_t left_addresses[] = {0x05F83C, 0x05F8CE};
const M68kCallSet left_set = {left_addresses, 2};
const uint32_t right_addresses[] = {0x05F8A4, 0x05F8CE};
const M68kCallSet right_set = {right_addresses, 2};

void start_sliding(uint32_t a0, Imm32 velocity) {
    if (count_to_zero8(a0, start_delay)) {
        put32(a0, slot::vel_x, velocity);
        put8(a0, start_delay, 0x40);
        add8(a0, sub_state, 1);
    }
    cycle_charge_return();
}

void object_05F7DE_follow_link(uint32_t a0) {
    uint32_t linked_slot = get32(a0, slot::link);
    charge(8); // tst.w (a1)
    if (!bne_s(object_read16(linked_slot, slot::handler_id) != 0)) free_slot(a0);
    cycle_charge_return();
}

} // namespace

// 0x05F800: left state: runs the sub-state routine and animates the left-sliding list
void object_05F7DE_left(uint32_t a0) {
    call_by_byte(a0, 0x05F826, sub_state, left_set);
    animate(a0, 0x05F82E, 3);
    cycle_charge_return();
}

// 0x05F866: right state: runs the sub-state routine and animates the right-sliding list
void object_05F7DE_right(uint32_t a0) {
    call_by_byte(a0, 0x05F88E, sub_state, right_set);
    animate(a0, 0x05F896, 3);
    cycle_charge_return();
}

// 0x05F83C: counts the start delay down; when it ends, starts sliding left
void object_05F7DE_start_left(uint32_t a0) { start_sliding(a0, 0xFFFF0000); }
// 0x05F8A4: counts the start delay down; when it ends, starts sliding right
void object_05F7DE_start_right(uint32_t a0) { start_sliding(a0, 0x00010000); }

// 0x05F8CE: counts the 64 sliding runs down and frees the object at the end
void object_05F7DE_expire(uint32_t a0) {
    if (count_to_zero8(a0, start_delay)) free_slot(a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x05F800, t05e384_steps::object_05F7DE_left);
M68K_ROUTINE(0x05F866, t05e384_steps::object_05F7DE_right);
M68K_ROUTINE(0x05F83C, t05e384_steps::object_05F7DE_start_left);
M68K_ROUTINE(0x05F8A4, t05e384_steps::object_05F7DE_start_right);
M68K_ROUTINE(0x05F8CE, t05e384_steps::object_05F7DE_expire);

// 0x05F7DE: twin mover handler: runs the left or right state, then frees the object once its
// linked object is gone
void object_05F7DE_update(uint32_t a0) {
    using namespace t05e384_steps;
    call_by_byte<0x3F>(a0, state_table, target::state_byte, state_set);
    charge_bsr_w();
    object_05F7DE_follow_link(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x05F7DE, object_05F7DE_update);
