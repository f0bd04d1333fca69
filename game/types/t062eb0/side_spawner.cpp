// The timed side spawner 0x067532: while a timed event counts, an object of record 0x3610 every
// 21 updates from a random side of the view at the next height of its list; the first one gets
// a companion linked to it. It clears the event's kill count at the start and ends with the
// event. Nothing runs while the objects are frozen.
#include "game/routine.h"
#include "game/core/core.h"
#include "game/objects/runners.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;
using side_spawner::last_spawned_object;

namespace {

constexpr uint32_t state_table = 0x06752A;  // ROM longs by state
constexpr uint32_t height_table = 0x06751A; // ROM, eight y offsets from the camera
constexpr uint32_t companion_sent = 0x02;   // byte: bit 7
constexpr uint32_t spawned_word_34 = 0x34;  // word of a spawned object's type: 16
constexpr uint32_t timer = 0x30;            // word
constexpr uint32_t height_index = 0x32;     // word: byte offset into the heights

// 0x06754A: waits for an event to count (its tick at most 58), then clears the event's goal word
// and starts spawning
void wait_event(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(20); // cmpi.w #58,event_tick; bgt.s
    if (bgt_s(rt::gt_w(ram_read16(flow::event_tick), 58))) return done();
    set_word(flow::event_goal_reached, 0);
    set_bits(a0, slot::sprite_attr, 0x20);
    set_state(a0, 4);
    done();
}

// 0x067568: while the event counts, every 21 updates an object of record 0x3610 from a random side
// of the view at the next height of its list; the first one gets a companion linked to it; frees
// itself when the event ends
void spawn_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bmi_s(int16_t(ram_word(text::event_seconds)) < 0)) {
        free_slot(a0);
        return done();
    }
    if (!count_below_zero(a0, timer)) return done();
    uint16_t i = uint16_t((object_read16(a0, height_index) + 2) & 0x0E);
    object_write16(a0, height_index, i);
    charge(12 + 4 + 8 + 12); // move.w $32(a0),d0; addq.w #2,d0; andi.w #$E,d0; move.w d0,$32(a0)
    put16(a0, timer, 20);
    const ZFlag bit = rt::btst_flag(random(r) & 1);
    charge(10); // btst #0,d0
    // Each side's beq.s path loads the side's values: x in d1, the new object's heading in d4
    // and its spawn_param bit in d5, which outlast the spawn (it uses d0 to d3 and a1 to a3);
    // the left side's loads jump past the right side's with bra.s, as the side part at 0x036F0E
    // loads its side's values before its shot's spawn. After the spawn, or.b d5 sets the bit
    // on the left side and leaves it on the right.
    uint16_t camera_x = ram_read16(camera::camera_x);
    if (beq_s(bit)) {
        r.d[1] = set_low_word(r.d[1], uint16_t(camera_x + 288));
        r.d[4] = set_low_byte(r.d[4], 0xC0);
        r.d[5] = 0;
        // move.w camera_x,d1; addi.w #288,d1; move.b #$C0,d4; moveq #0,d5
        charge(16 + 8 + 8 + 4);
    } else {
        r.d[1] = set_low_word(r.d[1], uint16_t(camera_x - 32));
        r.d[4] = set_low_byte(r.d[4], 0x40);
        r.d[5] = sign_extend8(0x80);
        // move.w camera_x,d1; subi.w #32,d1; move.b #$40,d4; moveq #-128,d5
        charge(16 + 8 + 8 + 4);
        charge_bra(); // bra.s past the right side's loads
    }
    uint16_t y = uint16_t(ram_read16(camera::camera_y) + data16(height_table + i));
    charge(16 + 12 + 14); // move.w camera_y,d2; lea height_table,a1; add.w (a1,d0.w),d2
    const uint16_t x = uint16_t(r.d[1]);
    if (!register_steps::spawn_at<register_steps::PointLoad::registers>(r, 0x3610, x, y))
        return done();
    uint32_t a1 = r.a[1];
    ram_write32(last_spawned_object, a1);
    object_write8(a1, slot::heading, uint8_t(r.d[4]));
    object_write16(a1, spawned_word_34, 16);
    object_write8(a1, slot::spawn_param, uint8_t(object_read8(a1, slot::spawn_param) | r.d[5]));
    // move.l a1,last_spawned_object; move.b d4,$25(a1); move.w #16,$34(a1); or.b d5,$10(a1)
    charge(20 + 12 + 16 + 16);
    const ZFlag sent = rt::btst_flag(object_read8(a0, companion_sent) & 0x80);
    object_write8(a0, companion_sent, uint8_t(object_read8(a0, companion_sent) | 0x80));
    charge(20); // bset #7,2(a0); bne.s
    if (bne_s(sent)) return done();
    if (!spawn(r, 0x3EC0)) return done();
    a1 = r.a[1];
    uint32_t led = ram_read32(last_spawned_object);
    object_write32(a1, spawned_leader, led);
    object_write32(a1, slot::x, object_read32(led, slot::x));
    object_write32(a1, slot::y, object_read32(led, slot::y));
    object_write16(a1, slot::y, uint16_t(object_read16(a1, slot::y) + 32));
    // movea.l last_spawned_object,a2; move.l a2,$4C(a1); move.l 8(a2),8(a1); move.l $C(a2),$C(a1);
    // addi.w #32,$C(a1)
    charge(20 + 16 + 28 + 28 + 20);
    done();
}

const uint32_t state_addresses[] = {0x06754A, 0x067568};
const M68kCallSet state_set = {state_addresses, 2};

} // namespace

// 0x067532: timed side spawner handler: runs its state unless the objects are frozen
void object_067532_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    if (!beq_s(ram_word(core::object_freeze) == 0)) return cycle_charge_return();
    jump(r, state_table, state_set);
}

M68K_ROUTINE(0x067532, object_067532_update);
M68K_ROUTINE(0x06754A, wait_event);
M68K_ROUTINE(0x067568, spawn_step);
