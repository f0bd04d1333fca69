// The port's own looks at the board: reads that no instruction of the board's program makes,
// for the port's own guards alone (a mend of a fault of the board's program: a body that is
// not advanced twice, a stored address that is not written through once its slot holds another
// object). Each charges nothing, and a decision made on one is marked "the port's own guard"
// and listed in scripts/charge_timing/guard_markers.txt. A read the board makes goes through
// the field and call steps (field_steps.h), charged, and its decision through the branch of its
// mnemonic. Every access goes through object_read*, so address 0 reads ROM.
//
// The time of a mend: a guarded path takes exactly the board's time. The guard charges nothing,
// and what it keeps from the board is the effect of an instruction, never its time: a write it
// skips is still charged, for the board runs that instruction. The usual form sends the board's
// instructions through the address 0 instead of the slot, so they run and are charged as the
// board runs them and their writes land in ROM, where they are dropped; reads the board's own
// branches decide on still read the address the board reads. A write of the port's own (a
// stored address cleared once its object is freed) is no instruction of the board's and charges
// nothing. Two guards end a step instead, on paths that have no board time to keep: where the
// board would go on to decide on what another object now holds (a hit taken from a stale
// carrier's hitter), and after a spawn the board does not test that found no slot
// (spawn_record_untested), whose a1 holds no object, so the writes through it are left out.
#pragma once

#include <cstdint>

#include "game/objects/field_steps.h"
#include "game/objects/object_slot.h"
#include "game/objects/runners.h"

namespace port_guards {

// A field of the object at `a`, as it stands (no cycles).
inline uint8_t port_read8(uint32_t a, uint32_t field) { return object_read8(a, field); }
inline uint16_t port_read16(uint32_t a, uint32_t field) { return object_read16(a, field); }
inline uint32_t port_read32(uint32_t a, uint32_t field) { return object_read32(a, field); }

// True while the slot at `address` still holds the type that spawn record `record` made
// (no cycles; address 0 holds none), for a stored address the board's program writes through
// unchecked.
inline bool port_holds_record_type(uint32_t address, uint16_t record) {
    return address != 0 &&
           object_read16(address, slot::handler_id) == field_steps::record_type(record);
}

// True while the slot at `address` holds an object whose handler id names the handler at
// `handler` (no cycles; address 0 and handler id 0 hold none).
inline bool port_holds_handler(uint32_t address, uint32_t handler) {
    if (address == 0) return false;
    uint16_t id = object_read16(address, slot::handler_id);
    return id != 0 &&
           rt::data32(runner::object_handler_table + sign_extend16(id)) == handler;
}

// Frees the slot at `a` (no cycles): the port's own undoing of a set-up that could not finish,
// which no instruction of the board's program makes.
inline void port_free_slot(uint32_t a) { object_write16(a, slot::handler_id, 0); }

} // namespace port_guards
