// The column and pair groups of the composite enemy 0x0598C2: the builders that make the object
// the parent of a group, the column pieces that wait for their turn, the member states that
// report a destroyed member to the parent, and the expiry that lifts a member's footprint.
#include "game/types/t0598c2/local.h"

using namespace rt;
using namespace composite;

namespace {

constexpr uint16_t piece_record = 0x3DB0, companion_record = 0x3D60;
constexpr uint16_t member_footprint = 0x00E0;

// 0x059AFE: the parent in state 0x40 with its footprint, and three waiting pieces 16, 32 and 48
// pixels below it.
void build_column(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    found_group(r, 0x0F);
    flash_from_sprite(a0);
    set_state(a0, 0x40);
    stamp_footprint(r, a0, member_footprint);
    key_from_y(r, a0);
    for (uint32_t k = 1; k <= 3; ++k) {
        if (!spawn(r, piece_record)) continue;
        uint32_t a1 = r.a[1];
        join_group(a0, a1);
        object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + 16 * k));
        charge(12 + 8 + 12); // move.w $C(a0),d0; addi.w #16*k,d0; move.w d0,$C(a1)
        put16_reg(a1, slot::state, uint16_t(0x1A0 + 4 * k));
        put16(a1, slot::sprite_code, 0x0DF3);
        exchange();
        key_from_y(r, a1);
        exchange();
    }
    done();
}

// 0x059DEA and 0x059F68: a companion 40 pixels to the side, then the parent and two pieces on
// the diagonal 16 and 32 pixels out and down. No companion, no group: the step runs again.
template <int side, uint16_t companion_sprite, uint8_t bits, uint16_t parent_state>
void build_pair(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, companion_record)) return done();
    uint32_t c = r.a[1];
    add16(c, slot::x, 40 * side);
    put_address(c, slot::link, a0);
    put16(c, slot::flash_source, companion_sprite);
    put16(c, slot::sprite_code, companion_sprite);
    put16(c, slot::state, 0x50);
    found_group(r, bits);
    flash_from_sprite(a0);
    set_state(a0, parent_state);
    key_from_y(r, a0);
    for (uint32_t k = 1; k <= 2; ++k) {
        if (!spawn(r, piece_record)) continue;
        uint32_t a1 = r.a[1];
        join_group(a0, a1);
        object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + side * 16 * int(k)));
        object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + 16 * k));
        object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
        charge(12 + 8 + 12); // move.w 8(a0),d0; addi.w #dx,d0; move.w d0,8(a1)
        charge(12 + 8 + 12); // move.w $C(a0),d0; addi.w #16*k,d0; move.w d0,$C(a1)
        charge(20); // move.w $26(a0),$26(a1)
        put16_reg(a1, slot::state, uint16_t(parent_state + 4 * k));
        exchange();
        key_from_y(r, a1);
        exchange();
    }
    done();
}

// 0x059C0C, 0x059C40 and 0x059C74: a column piece waits until member `bit` of its group is
// gone, then stands in the grid with sprite 0xDF2 and enters its member state.
template <uint8_t bit> void wait_turn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t parent = register_steps::parent_of(r);
    if (!beq_s(test_bits(parent, member_bits, bit))) return done();
    stamp_footprint(r, a0, member_footprint);
    put16(a0, slot::sprite_code, 0x0DF2);
    put16(a0, composite_hit_cooldown, 1);
    add_state(a0, -0x160);
    done();
}

// 0x059D40, 0x059D66, 0x059D8A and 0x059DAE: on the call that finds the timer at 0, the wreck
// sprite, the footprint lifted and the final state (`at` keeps each routine its own).
template <uint32_t at, uint16_t final_state> void member_expire(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, state_timer)) {
        add16(a0, slot::sprite_code, 1);
        set_state(a0, final_state);
        clear_footprint(r, a0, member_footprint);
    }
    done();
}

constexpr auto& hit_step = composite_enemy_0598C2_take_hit;

// 0x059CA8, 0x059CCC, 0x059CF4, 0x059D1A, 0x059EC2, 0x059EDC, 0x059EFA, 0x05A040, 0x05A05A,
// 0x05A078, 0x05A1E8, 0x05A202, 0x05A220: the member states of bit `bit`; `at` keeps each of
// the thirteen 68000 routines its own native routine.
template <uint32_t at, uint32_t bit> void member_hit_at(M68kRegs& r) {
    member_hit<hit_step, bit, true>(r);
}

} // namespace

M68K_ROUTINE(0x059AFE, build_column);
M68K_ROUTINE(0x059DEA, (build_pair<1, 0x1268, 0x07, 0x60>));
M68K_ROUTINE(0x059F68, (build_pair<-1, 0x1270, 0x0F, 0x70>));
M68K_ROUTINE(0x059C0C, wait_turn<0x01>);
M68K_ROUTINE(0x059C40, wait_turn<0x02>);
M68K_ROUTINE(0x059C74, wait_turn<0x04>);
M68K_ROUTINE(0x059CA8, (member_hit_at<0x059CA8, 0>));
M68K_ROUTINE(0x059CCC, (member_hit_at<0x059CCC, 1>));
M68K_ROUTINE(0x059CF4, (member_hit_at<0x059CF4, 2>));
M68K_ROUTINE(0x059D1A, (member_hit_at<0x059D1A, 3>));
M68K_ROUTINE(0x059EC2, (member_hit_at<0x059EC2, 0>));
M68K_ROUTINE(0x059EDC, (member_hit_at<0x059EDC, 1>));
M68K_ROUTINE(0x059EFA, (member_hit_at<0x059EFA, 2>));
M68K_ROUTINE(0x05A040, (member_hit_at<0x05A040, 0>));
M68K_ROUTINE(0x05A05A, (member_hit_at<0x05A05A, 1>));
M68K_ROUTINE(0x05A078, (member_hit_at<0x05A078, 2>));
M68K_ROUTINE(0x05A1E8, (member_hit_at<0x05A1E8, 0>));
M68K_ROUTINE(0x05A202, (member_hit_at<0x05A202, 1>));
M68K_ROUTINE(0x05A220, (member_hit_at<0x05A220, 2>));
M68K_ROUTINE(0x059D40, (member_expire<0x059D40, 0x100>));
M68K_ROUTINE(0x059D66, (member_expire<0x059D66, 0>));
M68K_ROUTINE(0x059D8A, (member_expire<0x059D8A, 0>));
M68K_ROUTINE(0x059DAE, (member_expire<0x059DAE, 0>));
