// The movers' two scripts: the movement script of 8-byte entries that set or bend the
// velocity for a number of frames, and the action script of 2-byte steps that show frames,
// turn the mover, cut a movement entry short, throw bursts of four objects and play sounds.
#include "game/types/t02df28/local.h"

using namespace rt;
using namespace t02df28_steps;

namespace mover {

namespace {

constexpr uint16_t leave_unchanged = 0xFFFF;

} // namespace

// Registers: a1 the script, a2 the current entry, d0 the entry offset, d1/d2 the x and y values.
void run_movement_script(M68kRegs& r, uint32_t script) {
    uint32_t a0 = r.a[0];
    r.a[1] = script;
    charge(12); // lea script,a1 (by the caller)
    uint8_t flags = object_read8(a0, move_flags);
    object_write8(a0, move_flags, uint8_t(flags | 1));
    charge(20); // bset #0,$4F(a0)
    uint8_t index = object_read8(a0, move_index);
    r.d[0] = uint32_t(index) << 3;
    uint32_t entry = script + r.d[0];
    r.a[2] = entry;
    charge(4 + 12 + 12 + 12); // moveq #0,d0; move.b $4D(a0),d0; lsl.w #3,d0; lea (a1,d0.w),a2
    if (!bne_s((flags & 1) != 0)) { // bne.s count: the entry is loaded
        object_write8(a0, move_count, data8(entry + 1));
        uint16_t x = data16(entry + 2);
        uint16_t y = data16(entry + 4);
        charge(20 + 12 + 12); // move.b 1(a2),$4C(a0); move.w 2(a2),d1; move.w 4(a2),d2
        charge(16); // btst #2,$4F(a0); beq.s
        if (!beq_s(btst_flag(flags & 4))) {
            charge(8); // cmpi.w #-1,d1; beq.s
            if (!beq_s(x == leave_unchanged)) {
                x = uint16_t(-x);
                charge(4); // neg.w d1
            }
        }
        r.d[1] = set_low_word(r.d[1], x);
        r.d[2] = set_low_word(r.d[2], y);
        charge(12); // btst #0,(a2); beq.s velocity
        if (!beq_s(btst_flag(data8(entry) & 1))) {
            object_write8(a0, move_flags, uint8_t(object_read8(a0, move_flags) | 2));
            charge(20 + 8); // bset #1,$4F(a0); cmpi.w #-1,d1; beq.s
            if (!beq_s(x == leave_unchanged)) put16_reg(a0, accel_x, x); // move.w d1
            charge(8); // cmpi.w #-1,d2
            if (!beq_s(y == leave_unchanged)) put16_reg(a0, accel_y, y);
            charge_bra(); // bra.s count
        } else {
            charge(8); // cmpi.w #-1,d1; beq.s
            if (!beq_s(x == leave_unchanged)) {
                object_write32(a0, slot::vel_x, sign_extend16(x) << 8);
                charge(4 + 24 + 16); // ext.l d1; asl.l #8,d1; move.l d1,$28(a0)
            }
            charge(8); // cmpi.w #-1,d2
            if (!beq_s(y == leave_unchanged)) {
                object_write32(a0, slot::vel_y, sign_extend16(y) << 8);
                charge(4 + 24 + 16); // ext.l d2; asl.l #8,d2; move.l d2,$2C(a0)
            }
            object_write8(a0, move_flags, uint8_t(object_read8(a0, move_flags) & ~2));
            charge(20); // bclr #1,$4F(a0)
        }
    }
    // The count: the entry ends when the count was 1.
    uint8_t count = object_read8(a0, move_count);
    object_write8(a0, move_count, uint8_t(count - 1));
    charge(16); // subq.b #1,$4C(a0)
    if (!bne_s(count != 1)) { // bne.s
        object_write8(a0, move_count, 0);
        uint8_t step = data8(entry + 7);
        object_write8(a0, move_index, uint8_t(object_read8(a0, move_index) + step));
        object_write8(a0, move_flags, uint8_t(object_read8(a0, move_flags) & ~1));
        r.d[0] = set_low_byte(r.d[0], step);
        // clr.b $4C(a0); move.b 7(a2),d0; add.b d0,$4D(a0); bclr #0,$4F(a0)
        charge(16 + 12 + 16 + 20);
        return cycle_charge_return();
    }
    charge(16); // btst #1,$4F(a0); beq.s
    if (!beq_s(btst_flag(object_read8(a0, move_flags) & 2))) {
        uint32_t ax = sign_extend16(object_read16(a0, accel_x));
        uint32_t ay = sign_extend16(object_read16(a0, accel_y));
        object_write32(a0, slot::vel_x, object_read32(a0, slot::vel_x) + ax);
        object_write32(a0, slot::vel_y, object_read32(a0, slot::vel_y) + ay);
        r.d[1] = ax;
        r.d[2] = ay;
        // move.w $48(a0),d1; ext.l d1; add.l d1,$28(a0); the same for y
        charge(2 * (12 + 4 + 24));
    }
    cycle_charge_return();
}

// Registers: a1 the script, d0 the step offset, d1 the command and then the frame, d2 the burst
// record; a new slot in a1 during the burst.
void run_action_script(M68kRegs& r, const ActionScript& copy) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, mover_timer)) return cycle_charge_return(); // subq.b #1,$32(a0); bcc.s
    r.a[1] = copy.script;
    uint16_t offset = object_read16(a0, action_offset);
    r.d[0] = set_low_word(r.d[0], offset);
    uint8_t command = data8(copy.script + sign_extend16(offset));
    r.d[1] = set_low_byte(r.d[1], command);
    charge(12 + 12 + 14); // lea script,a1; move.w $34(a0),d0; move.b (a1,d0.w),d1; beq.w
    if (beq_w(command == 0)) {
        put16(a0, mover_state, 0x18);
        put8(a0, mover_timer, 0);
        put8(a0, mover_done, 1);
        put8(a0, mover_frame, 0);
        return cycle_charge_return();
    }
    if (!bpl_s((command & 0x80) == 0)) put8(a0, move_count, 1); // bpl.s; move.b #1
    charge(10); // btst #6,d1; beq.s
    if (!beq_s((command & 0x40) == 0)) {
        object_write8(a0, slot::spawn_param, uint8_t(object_read8(a0, slot::spawn_param) ^ 0x80));
        object_write8(a0, mover_facing, uint8_t(object_read8(a0, mover_facing) ^ 1));
        charge(20 + 20); // bchg #7,$10(a0); bchg #0,$36(a0)
    }
    charge(10); // btst #5,d1; beq.s
    if (!beq_s((command & 0x20) == 0)) {
        put8(a0, burst_count, 3);
        bool full = false;
        for (;;) {
            uint16_t record = uint16_t(0x25B0 - (uint16_t(object_read8(a0, burst_select)) << 4));
            r.d[2] = uint32_t(object_read8(a0, burst_select)) << 4;
            // moveq #0,d2; move.b $37(a0),d2; lsl.w #4,d2; move.w #$25B0,d0; sub.w d2,d0
            charge(4 + 12 + 14 + 8 + 4);
            uint32_t z = 0;
            r.d[0] = set_low_word(r.d[0], record);
            charge_jsr_abs_l();
            spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
            if (beq_s(rt::z_word(z))) { // beq.s: no slot, the burst ends without a sound
                full = true;
                break;
            }
            uint32_t a1 = r.a[1];
            put_address(a1, thrown_by, a0);
            put16(a1, thrown_param_a, 0x20);
            object_write16(a1, slot::y, uint16_t(object_read16(a1, slot::y) + 0x20));
            charge(20); // addi.w #$20,$C(a1)
            put16(a1, thrown_param_b, 8); // move.w #8,$4A(a1)
            if (count_wrapped8(a0, burst_count)) break; // subq.b #1,$38(a0); bcc.s loop
        }
        if (!full) sound(r, 0x3A);
        // The spawn and the sound left d0, d1 and a1 changed: reload them.
        r.a[1] = copy.script;
        offset = object_read16(a0, action_offset);
        r.d[0] = set_low_word(r.d[0], offset);
        r.d[1] = set_low_byte(r.d[1], command);
        charge(12 + 12 + 14); // lea script,a1; move.w $34(a0),d0; move.b (a1,d0.w),d1
    }
    object_write8(a0, mover_timer, command & 0x0F);
    charge(4 + 8 + 12); // move.b d1,d2; andi.b #$0F,d2; move.b d2,$32(a0)
    uint8_t frame = data8(copy.script + sign_extend16(offset) + 1);
    r.d[1] = set_low_byte(r.d[1], frame);
    charge(14 + 8); // move.b 1(a1,d0.w),d1; cmpi.b #20,d1; bne.s
    if (!bne_s(frame != 20)) {
        sound(r, 0x6A);
        r.d[1] = set_low_byte(r.d[1], frame);
        charge(14); // move.b 1(a1,d0.w),d1
    }
    charge(16); // btst #0,$36(a0); beq.s
    bool facing = !beq_s(btst_flag(object_read8(a0, mover_facing) & 1));
    uint16_t base = facing ? copy.base_facing : copy.base_plain;
    if (!facing) charge_bra();
    object_write16(a0, slot::sprite_code, uint16_t(frame + base));
    charge(8 + 8 + 4 + 12); // move.w #base,d2; andi.w #$FF,d1; add.w d1,d2; move.w d2,$26(a0)
    object_write16(a0, action_offset, uint16_t(object_read16(a0, action_offset) + 2));
    charge(16); // addq.w #2,$34(a0)
    cycle_charge_return();
}

} // namespace mover
