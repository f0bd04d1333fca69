// The port's own looks at the board: reads that no instruction of the board's program makes,
// for the port's own guards alone (a mend of a fault of the board's program: a body that is
// not advanced twice, a stored address that is not written through once its slot holds another
// object). Each charges nothing, so every path the board takes keeps the board's time; a
// decision made on one is marked "the port's own guard" and listed in
// scripts/charge_timing/guard_markers.txt. A read the board makes goes through the field and
// call steps (field_steps.h), charged, and its decision through the branch of its mnemonic.
// Every access goes through object_read*, so address 0 reads ROM.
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
// (no cycles; address 0 holds none): the port's own form of field_steps::holds_record_type,
// for a stored address the board's program writes through unchecked.
inline bool port_holds_record_type(uint32_t address, uint16_t record) {
    return address != 0 &&
           object_read16(address, slot::handler_id) == field_steps::record_type(record);
}

// True while the slot at `address` holds an object whose handler id names the handler at
// `handler` (no cycles; address 0 and handler id 0 hold none): the port's own form of
// field_steps::holds_handler.
inline bool port_holds_handler(uint32_t address, uint32_t handler) {
    if (address == 0) return false;
    uint16_t id = object_read16(address, slot::handler_id);
    return id != 0 &&
           rt::data32(runner::object_handler_table + sign_extend16(id)) == handler;
}

} // namespace port_guards
