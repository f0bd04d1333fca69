// Stage placement: the entries of the stage's placement list are spawned at their world
// positions as the camera reaches their trigger positions.
#include "game/objects/objects.h"
#include "game/objects/services_local.h"
#include "game/routine.h"
#include "game/playfield/playfield.h"
#include "game/flow/flow.h"

using rt::charge;
using namespace services;

namespace {

constexpr uint32_t trigger_y_rising = 0x00143C;
constexpr uint32_t trigger_x_falling = 0x001460;
constexpr uint32_t trigger_x_rising = 0x001484;
constexpr uint32_t returns_at_once = 0x0015F4;

// The trigger test of one routine on the entry under the list pointer; charges the routine up
// to its decision. True when the entry is due.
bool entry_due(uint32_t routine, uint32_t& entry) {
    entry = ram_read32(placement_list_ptr) & 0xFFFFFF;
    uint16_t trigger = rt::read16(entry);
    charge(20 + 8); // movea.l placement_list_ptr,a1; move.w (a1),d0
    if (bmi_s((trigger & 0x8000) != 0)) return false; // bmi.s hold
    bool x_axis = routine != trigger_y_rising;
    charge(10); // btst #14,d0
    if (bne_s(((trigger & 0x4000) != 0) != x_axis)) return false;
    uint16_t position = trigger & 0x3FFF;
    uint16_t camera = ram_read16(x_axis ? camera::camera_x : camera::camera_y);
    charge(8 + 16); // andi.w #$3FFF,d0; cmp.w camera,d0
    // Not yet due: bcs.s for a falling trigger, bhi.s for the others.
    bool waits = routine == trigger_x_falling ? bcs_s(position < camera) : bhi_s(position > camera);
    return !waits;
}

// The spawn of spawn_placement_entry up to its pointer step. True when the pointer moved on,
// so that placement runs again; false when the entry waits for a free slot.
bool place_entry(uint32_t entry) {
    uint32_t a2 = 0, a3 = 0, d1 = 0;
    uint32_t type = service_steps::locate_pool(entry, a2, a3, true);
    uint8_t direction = rt::read8(entry + 0x0A);
    charge(16); // btst #0,$A(a1)
    const bool downward = bne_s(rt::btst_flag(direction & 1));
    uint32_t slot = service_steps::search_pool(a3, downward, d1);
    if (slot != 0) {
        uint16_t x_word = rt::read16(entry + 2);
        uint16_t y_word = rt::read16(entry + 4);
        charge(12 + 12); // move.w 2(a2),d0; move.w 4(a2),d1
        service_steps::fill_slot(service_steps::SpawnForm::at_view, slot, entry, type, 0, 0, x_word,
                                 y_word);
        charge_bsr_w();
        finish_spawn(slot);
    } else {
        uint16_t pool_offset = ram_read16(spawn_pool_offset);
        charge(16 + 8); // move.w spawn_pool_offset,d1; cmpi.w #16,d1
        bool dropped = beq_s(pool_offset == 2 * 8);
        if (!dropped) {
            charge(8); // cmpi.w #$100,d1
            dropped = beq_s(pool_offset == 2 * 0x80);
        }
        if (!dropped) return false;
    }
    ram_write32(placement_list_ptr, ram_read32(placement_list_ptr) + 16);
    charge(36); // addi.l #16,abs.l
    return true;
}

// The trigger routine at `routine` on the entry under the list pointer.
bool run_trigger(uint32_t routine) {
    uint32_t entry = 0;
    if (!entry_due(routine, entry)) {
        cycle_charge_return();
        return false;
    }
    charge_bra(); // bra spawn_placement_entry
    return spawn_placement_entry(entry);
}

} // namespace

// 0x00143C: spawns the entry under the list pointer once the camera y has risen to it
bool placement_trigger_y_rising() { return run_trigger(trigger_y_rising); }
// 0x001460: spawns the entry under the list pointer once the camera x has fallen to it
bool placement_trigger_x_falling() { return run_trigger(trigger_x_falling); }
// 0x001484: spawns the entry under the list pointer once the camera x has risen to it
bool placement_trigger_x_rising() { return run_trigger(trigger_x_rising); }

bool spawn_placement_entry(uint32_t a1) {
    if (!place_entry(a1 & 0xFFFFFF)) {
        cycle_charge_return();
        return false;
    }
    charge_bsr_w(); // bsr run_stage_placement
    return true;
}

void run_stage_placement() {
    // Each placed entry calls placement again from within spawn_placement_entry; the calls are
    // charged as they happen and their returns once the last trigger finds nothing due.
    uint32_t levels = 0;
    for (;;) {
        uint32_t index = ram_read8(flow::auto_scroll_mode) & 0x0C;
        uint32_t routine = rt::data32(placement_trigger_table + index);
        bool (*trigger)() = routine == trigger_y_rising    ? placement_trigger_y_rising
                            : routine == trigger_x_falling ? placement_trigger_x_falling
                            : routine == trigger_x_rising  ? placement_trigger_x_rising
                                                           : nullptr;
        if (!trigger && routine != returns_at_once) { // no routine there: nothing runs
            // moveq #0,d0; move.b auto_scroll_mode,d0; andi.w #$C,d0; lea table,a1;
            // movea.l 0(a1,d0.w),a1
            charge(4 + 16 + 8 + 12 + 18);
            break;
        }
        // moveq #0,d0; move.b auto_scroll_mode,d0; andi.w #$C,d0; lea table,a1;
        // movea.l 0(a1,d0.w),a1; jmp (a1)
        charge(4 + 16 + 8 + 12 + 18 + 8);
        if (!trigger) {
            cycle_charge_return();
            break;
        }
        if (!trigger()) break;
        ++levels;
    }
    for (uint32_t i = 0; i < levels; ++i) cycle_charge_return();
}
