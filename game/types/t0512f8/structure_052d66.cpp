// The multi-part structure 0x052D66: the build of a parent and its two or three pieces, the
// damage step, the hit states, the ends of plain structures and the wreck display. The
// re-arming kinds' down and waiting routines are in structure_052d66_rearm.cpp.
#include "game/objects/port_guards.h"
#include "game/objects/runners.h"
#include "game/types/t0512f8/structure_local.h"

using namespace rt;
using namespace t0512f8_steps;
using namespace structure_052D66;

namespace {

constexpr uint32_t state_table = 0x052D7E;  // ROM longs by state
constexpr uint32_t mask_table = 0x052F5C;   // ROM bytes by (S - 4) / 4
constexpr uint32_t record_table = 0x052F6C; // ROM bytes by (S - 4) / 4
constexpr uint32_t list_table = 0x052F8C;   // ROM longs by S

// structure_052D66_apply_hit: the score, the sound, the flash and the damage; true when it
// destroyed the part.
bool apply_hit(M68kRegs& r, uint32_t h) {
    uint32_t a0 = r.a[0];
    pay(r);
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    object_write16(a0, slot::flash_code, object_read16(a0, flash_frame));
    charge(20); // move.w $30(a0),$22(a0)
    if (!take_damage(a0, h)) return false;
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, 0);
    sound(r, 0x3F);
    add_state(a0, 0xC0);
    return true;
}

// structure_052D66_check_hit: the cooldown and the partner, then the hit.
bool check_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    bool destroyed = false;
    if (count_wrapped(a0, slot::hit_cooldown)) {
        put16(a0, slot::hit_cooldown, 0);
        put16(a0, slot::flash_code, 0);
        uint32_t h = partner(r);
        // h is 0 where partner's beq.s was taken (the high word of the partner is 0): the port's
        // own guard `port_guards::port_read16(a0, slot::hit_partner) != 0`, no branch of the
        // board's.
        if (port_guards::port_read16(a0, slot::hit_partner) != 0 &&
            !beq_s(get8(h, slot::hit_class) == 0)) {
            charge_bsr_w();
            destroyed = apply_hit(r, h);
            done();
        }
    }
    // Each way out loads its answer into d0 before its rts, the form of the structure 01E710's
    // damage step.
    r.d[0] = destroyed ? 0xFFFFFFFFu : 0;
    charge(4); // moveq #-1,d0 / moveq #0,d0
    done();
    charge(4); // tst.w d0
    return !beq_s(rt::tst_w(r.d[0]));
}

// One piece of the build: spawned from the structure's piece record (in d2), placed 24k pixels
// below the parent and given the parent's values. The board's program does not look at the
// spawn's result; a full pool skips the piece's steps, which have no object to act on.
// Each piece is its own run of instructions, with its own addi.w #dy and addi.w #n.
template <uint16_t K> void build_piece(M68kRegs& r, uint16_t record, uint16_t s, uint32_t list) {
    static_assert(K >= 1 && K <= 3);
    constexpr uint16_t k = K;
    uint32_t a0 = r.a[0];
    uint32_t a1 = register_steps::spawn_from_register_untested(r, record); // move.w d2,d0
    // A piece that found no slot: the port's own guard `a1 == 0`.
    if (a1 == 0) return;
    object_write32(a1, slot::link, a0);
    object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + 24 * k));
    object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
    object_write16(a1, slot::state, uint16_t(4 * s + 0x30 + 4 * k));
    object_write16(a1, rebuilds_left, object_read16(a0, rebuilds_left));
    object_write16(a1, flash_frame, object_read16(a0, flash_frame));
    object_write16(a1, colour_group, data16(list + 2 * k) & 0x0FFF);
    object_write8(a1, slot::hit_points, object_read8(a0, slot::hit_points));
    // move.l a0,$40(a1); move.w $C(a0),d0; addi.w #dy,d0; move.w d0,$C(a1); move.w $26(a0),$26(a1);
    // move.w d4,d0; lsl.w #2,d0; addi.w #n,d0; move.w d0,$20(a1); move.w 2(a0),2(a1);
    // move.w $30(a0),$30(a1); move.w 2k(a2),d0; andi.w #$FFF,d0; move.w d0,$34(a1);
    // move.b $11(a0),$11(a1)
    charge(16 + 12 + 8 + 12 + 20 + 4 + 10 + 8 + 12 + 20 + 20 + 12 + 8 + 12 + 20);
    exchange();
    grid_add(a1);
    key_from_y(r, a1);
    exchange();
}

// 0x053712: structure_052D66_build.
void build(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t s = get16(a0, slot::state);
    field_steps::put_address(a0, slot::link, a0);
    object_write16(a0, flash_frame, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    charge(12 + 4 + 12); // move.w $26(a0),d1; addq.w #1,d1; move.w d1,$30(a0)
    put16(a0, rebuilds_left, 5);
    grid_add(a0);
    key_from_y(r, a0);
    uint32_t index = uint16_t(s - 4) >> 2;
    uint16_t record = uint16_t(0x2DB0 + data8(record_table + index));
    uint32_t list = data32(list_table + sign_extend16(s));
    charge(4 + 4 + 10 + 12); // move.w d0,d1; subq.w #4,d1; lsr.w #2,d1; lea record_table,a1
    charge(4 + 14 + 8); // moveq #0,d2; move.b (a1,d1.w),d2; addi.w #$2DB0,d2
    charge(12 + 18); // lea list_table,a2; movea.l (a2,d0.w),a2
    build_piece<1>(r, record, s, list);
    build_piece<2>(r, record, s, list);
    uint8_t mask = data8(mask_table + index);
    object_write8(a0, parts_mask, mask);
    // lea mask_table,a1; move.b (a1,d1.w),d3; move.b d3,$44(a0); cmpi.b #7,d3
    charge(12 + 14 + 12 + 8);
    if (!beq_s(mask == 0x07)) build_piece<3>(r, record, s, list);
    object_write16(a0, colour_group, data16(list) & 0x0FFF);
    charge(8 + 8 + 12); // move.w (a2),d0; andi.w #$FFF,d0; move.w d0,$34(a0)
    palette_list_hi<register_steps::ListLoad::register_>(r, list);
    object_write16(a0, build_state, s);
    put16_reg(a0, slot::state, uint16_t(4 * s + 0x30));
    charge(12 + 4 + 4 + 8); // move.w d4,$36(a0); add.w d4,d4; add.w d4,d4; addi.w #$30,d4
    notify(r);
    done();
}

// The hit states: the damage step, the list-3 colour, the part's mask bit and the report.
template <bool ParentOfFlagKind, uint8_t Bit> void hit_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!drawn(a0)) return done();
    if (ParentOfFlagKind) put8(a0, drawn_mark, 0);
    if (!check_hit(r)) return done();
    colour(r, 0xC000);
    uint32_t parent = a0;
    if (Bit != 0) {
        parent = get32(a0, slot::link);
        r.a[1] = parent;
    }
    clear_bits(parent, parts_mask, uint8_t(1u << Bit));
    notify_hit(r);
    done();
}

// 0x053A1E: structure_052D66_parent_down.
void parent_down(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    colour(r, 0x8000);
    set_state(a0, 0x3C);
    grid_remove(a0);
    done();
}

// structure_052D66_leave: the slot is freed first; the follow-up is spawned at its position.
void leave(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    key_max(r, a0);
    free_slot(a0);
    uint8_t allowance = get8(a0, slot::heading);
    charge(8); // cmpi.b #$FF,d0
    if (beq_s(allowance == 0xFF)) return done();
    if (spawn(r, 0x3000)) {
        object_write16(r.a[1], slot::state, object_read16(a0, build_state));
        charge(20); // move.w $36(a0),$20(a1)
    }
    done();
}

// 0x053ABA: structure_052D66_wait_cleared.
void wait_cleared(M68kRegs& r) {
    if (!beq_s(get8(r.a[0], parts_mask) == 0)) return done();
    charge_bsr_w();
    leave(r);
    done();
}

// 0x053A42, 0x053A72, 0x053A96: structure_052D66_piece_vanish and structure_052D66_piece_rubble.
void piece_vanish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    colour(r, 0x8000);
    grid_remove(a0);
    key_max(r, a0);
    free_slot(a0);
    done();
}
// 0x053AFE, 0x053B30, 0x053B58: a destroyed piece left as rubble: its lit colour, out of the
// grid, the rubble sprite 0x0FE7 and state 0
void piece_rubble(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    colour(r, 0x8000);
    grid_remove(a0);
    put16(a0, slot::sprite_code, 0x0FE7);
    set_state(a0, 0);
    done();
}

// 0x052F4E: structure_052D66_wreck_display: the wreck's group word as it stands.
void wreck_display(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    palette_hi<handler_steps::GroupLoad::field>(r, object_read16(a0, flash_frame));
    key_from_y(r, a0);
    done();
}

const uint32_t state_addresses[] = {
    0x052D7C, 0x052F4E, 0x053022, 0x05305C, 0x05308A, 0x0530E6, 0x053132, 0x05317E,
    0x053216, 0x053286, 0x0532CE, 0x053314, 0x0533A0, 0x0533CE, 0x0533FC, 0x053458, 0x0534A4,
    0x0534F0, 0x053588, 0x0535F8, 0x053640, 0x053686, 0x053712, 0x05395E, 0x053994, 0x0539C2,
    0x0539F0, 0x053A1E, 0x053A42, 0x053A72, 0x053A96, 0x053ABA, 0x053AFE, 0x053B30, 0x053B58,
};
constexpr size_t state_count = sizeof state_addresses / sizeof state_addresses[0];
static_assert(state_count == 35);
const M68kCallSet state_set = {state_addresses, state_count};

} // namespace

// 0x052D66: multi-part structure: runs the routine of its state table for the object's state
void multipart_structure_052D66_update(uint32_t& a0) {
    M68kRegs r{};
    r.a[0] = a0;
    jump(r, state_table, state_set);
    a0 = r.a[0];
}

M68K_ROUTINE(0x052D66, multipart_structure_052D66_update);
M68K_ROUTINE(0x052F4E, wreck_display);
M68K_ROUTINE(0x053712, build);
M68K_ROUTINE(0x053022, (hit_state<true, 0>));
M68K_ROUTINE(0x0533A0, (hit_state<true, 0>));
M68K_ROUTINE(0x05395E, (hit_state<false, 0>));
M68K_ROUTINE(0x05305C, (hit_state<false, 1>));
M68K_ROUTINE(0x0533CE, (hit_state<false, 1>));
M68K_ROUTINE(0x053994, (hit_state<false, 1>));
M68K_ROUTINE(0x05308A, (hit_state<false, 2>));
M68K_ROUTINE(0x0533FC, (hit_state<false, 2>));
M68K_ROUTINE(0x0539C2, (hit_state<false, 2>));
M68K_ROUTINE(0x0539F0, (hit_state<false, 3>));
M68K_ROUTINE(0x053A1E, parent_down);
M68K_ROUTINE(0x053ABA, wait_cleared);
M68K_ROUTINE(0x053A42, piece_vanish);
M68K_ROUTINE(0x053A72, piece_vanish);
M68K_ROUTINE(0x053A96, piece_vanish);
M68K_ROUTINE(0x053AFE, piece_rubble);
M68K_ROUTINE(0x053B30, piece_rubble);
M68K_ROUTINE(0x053B58, piece_rubble);
