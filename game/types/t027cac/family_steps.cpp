// Field instructions and service calls shared by the family's routines.
#include "game/types/t027cac/family_steps.h"

#include "game/objects/objects.h"
#include "game/routine.h"

using namespace rt;

namespace t027cac_steps {

void or8(uint32_t a, uint32_t field, Imm8 mask) {
    object_write8(a, field, uint8_t(object_read8(a, field) | mask.value));
    charge(20); // ori.b #mask,field(a0)
}
// The mask names the bits to keep, so a caller clears bit 6 by passing the complement 0xBF, as
// catch_by does.
void and8(uint32_t a, uint32_t field, Imm8 mask) {
    object_write8(a, field, uint8_t(object_read8(a, field) & mask.value));
    charge(20); // andi.b #mask,field(a0)
}

void velocity(M68kRegs& r, uint8_t dir, uint8_t speed_byte, bool boosted) {
    r.d[0] = set_low_byte(r.d[0], dir);
    // The speed byte is stored as a whole word, so nothing stale stays in bits 8 to 15 of d1.
    r.d[1] = set_low_word(r.d[1], speed_byte);
    uint32_t x = 0;
    charge_jsr_abs_l();
    if (boosted) velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    else velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
}

Flags free_slots(M68kRegs& r, Imm16 record, Imm16 needed) {
    r.d[0] = set_low_word(r.d[0], record.value);
    charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    // d0 carries the record in and the count out, so the comparison must come after this call.
    count_free_spawn_slots(r.d[0], r.a[2], r.a[3]);
    charge(8); // cmpi.w #n,d0
    // With 2 slots free and 3 needed the subtraction borrows, so carry is set and a bcs is taken.
    return cmp_w(r.d[0], needed.value);
}

} // namespace t027cac_steps
