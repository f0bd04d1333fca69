// The timed removal with a companion: the object lingers for the steps its word +0x4A counts,
// then frees the companion named by its link (only while that slot still holds the companion's
// type, a look that charges nothing), hides itself and frees its own slot.
#include "game/objects/port_guards.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

// 0x04F37C, 0x04F4DC, 0x04F610, 0x04F744, 0x051C06, 0x051D66: the timed removal's body, run by
// each of these routines with its own companion record
void free_with_link_on_timeout(M68kRegs& r, uint16_t companion_record) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::hit_cooldown)) { // subq.w #1,$4A(a0); bcc.s
        uint32_t c = r.a[1] = get32(a0, slot::link); // movea.l $40(a0),a1
        // The port's own guard `port_guards::port_holds_record_type(c, companion_record)`: the
        // board writes through the link unchecked; the look charges nothing.
        if (port_guards::port_holds_record_type(c, companion_record))
            object_write16(c, slot::handler_id, 0);
        charge(12); // clr.w (a1)
        key_max(r, a0);
        free_slot(a0);
    }
    cycle_charge_return();
}

// The emitters' end states; their companion is spawn record 0x2CF0.
namespace {
// 0x04F37C, 0x04F4DC, 0x04F610, 0x04F744: the emitters' end state: after the countdown in +0x4A
// frees the companion of record 0x2CF0 and its own slot
void free_emitter_on_timeout(M68kRegs& r) { free_with_link_on_timeout(r, 0x2CF0); }
} // namespace
M68K_ROUTINE(0x04F37C, free_emitter_on_timeout);
M68K_ROUTINE(0x04F4DC, free_emitter_on_timeout);
M68K_ROUTINE(0x04F610, free_emitter_on_timeout);
M68K_ROUTINE(0x04F744, free_emitter_on_timeout);
