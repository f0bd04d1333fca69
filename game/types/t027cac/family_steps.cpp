// Field instructions and service calls shared by the family's routines.
#include "game/types/t027cac/family_steps.h"

#include "game/objects/objects.h"
#include "game/routine.h"

using namespace rt;

namespace family {

void put8(uint32_t a, uint32_t field, uint8_t v) {
    object_write8(a, field, v);
    charge(16);
}
void put16(uint32_t a, uint32_t field, uint16_t v) {
    object_write16(a, field, v);
    charge(16);
}
void put32(uint32_t a, uint32_t field, uint32_t v) {
    object_write32(a, field, v);
    charge(24);
}
void or8(uint32_t a, uint32_t field, uint8_t mask) {
    object_write8(a, field, uint8_t(object_read8(a, field) | mask));
    charge(20);
}
void and8(uint32_t a, uint32_t field, uint8_t mask) {
    object_write8(a, field, uint8_t(object_read8(a, field) & mask));
    charge(20);
}
bool count_down(uint32_t a, uint32_t field) {
    uint8_t v = object_read8(a, field);
    object_write8(a, field, uint8_t(v - 1));
    charge(16);
    return !charge_branch_byte(v != 0);
}
void free_slot(uint32_t a) {
    object_write16(a, slot::handler_id, 0);
    charge(12);
}
void stop(uint32_t a) {
    object_write32(a, slot::vel_x, 0);
    object_write32(a, slot::vel_y, 0);
    charge(24 + 24);
}

void velocity(M68kRegs& r, uint8_t dir, uint8_t speed_byte, bool boosted) {
    r.d[0] = set_low_byte(r.d[0], dir);
    r.d[1] = set_low_word(r.d[1], speed_byte);
    charge(4);
    uint32_t x = 0;
    charge_jsr_abs_l();
    if (boosted) velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    else velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
}
void store_velocity(M68kRegs& r) {
    object_write32(r.a[0], slot::vel_x, r.d[2]); // move.l d2,$28(a0); move.l d3,$2C(a0)
    object_write32(r.a[0], slot::vel_y, r.d[3]);
    charge(16 + 16);
}
void store_step(M68kRegs& r) {
    r.d[2] = r.d[2] << 16 | r.d[2] >> 16; // swap d2; move.b d2,$1C(a0)
    r.d[3] = r.d[3] << 16 | r.d[3] >> 16; // swap d3; move.b d3,$1D(a0)
    object_write8(r.a[0], slot::step_xy, uint8_t(r.d[2]));
    object_write8(r.a[0], slot::step_xy + 1, uint8_t(r.d[3]));
    charge(4 + 12 + 4 + 12);
}

uint32_t free_slots(M68kRegs& r, uint16_t record) {
    r.d[0] = set_low_word(r.d[0], record);
    charge(8);
    charge_jsr_abs_l();
    count_free_spawn_slots(r.d[0], r.a[2], r.a[3]);
    charge(8); // cmpi.w #n,d0
    return r.d[0];
}

} // namespace family
