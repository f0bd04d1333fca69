// Three types that lean on the object their spawner names in +0x4C: 0x07503A keeps its x equal
// to the followed object's; 0x075054 keeps its x 48 to the followed object's right while it
// counts its sprite code up to 4584 and back down to 4581, then ends; 0x0750D0 plays its
// sprite-code lists, moving to the next list when the followed object's word +0x30 reaches 8
// and later 36. None checks that the followed object is still alive.
#include <utility>

#include "game/routine.h"
#include "game/types/t0708e8/exit_local.h"

using namespace rt;
using namespace exit_steps;

namespace {

constexpr uint32_t followed = 0x4C;     // long: the followed object's slot
constexpr uint32_t step_timer = 0x20;   // word of 0x075054: calls to the next sprite step
constexpr uint32_t frame_timer = 0x32;  // word of 0x0750D0
constexpr uint32_t frame_offset = 0x40; // word of 0x0750D0: offset into the current list

constexpr uint32_t count_table = 0x075048;  // ROM, 3 longs
constexpr uint32_t player_table = 0x0750BC; // ROM, 5 longs
constexpr uint32_t list_table = 0x075184;   // ROM, 5 longs: sprite-code word lists

// movea.l $4C(a0),a1.
uint32_t followed_object(uint32_t a0) { return get32(a0, followed); }

// subq.w #1,field(a0); bpl.s; move.w #reload,field(a0): true when the step runs.
bool count_down(uint32_t a0, uint32_t field, Imm16 reload) {
    if (!count_below_zero(a0, field)) return false;
    put16(a0, field, reload);
    return true;
}

// cmpi.w #n,field(a); blt.s: true when the word has reached n (signed).
bool reaches(uint32_t a, uint32_t field, rt::Imm16 n) {
    charge(16); // cmpi.w #n,field(a0)
    return !blt_s(rt::lt_w(object_read16(a, field), n.value));
}

// 0x075072: object_075054_setup_075072.
void count_setup(M68kRegs& r) {
    put16(r.a[0], step_timer, 3);
    put16(r.a[0], state_30, 4);
    done();
}

// 0x075080: object_075054_count_up_075080.
void count_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_down(a0, step_timer, 3)) {
        add16(a0, slot::sprite_code, 1);
        if (reaches(a0, slot::sprite_code, 0x11E8)) put16(a0, state_30, 8);
    }
    done();
}

// 0x0750A0: object_075054_count_down_0750A0.
void count_down_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_down(a0, step_timer, 3)) {
        add16(a0, slot::sprite_code, -1);
        charge(16); // cmpi.w #$11E5,$26(a0); bgt.s
        if (!bgt_s(rt::gt_w(object_read16(a0, slot::sprite_code), 0x11E5)))
            free_slot(a0);
    }
    done();
}

// move.w $40(a0),d0; addq.w #2,d0; andi.w #2,d0; move.w d0,$40(a0): the first two codes in turn.
void alternate(uint32_t a0) {
    object_write16(a0, frame_offset, uint16_t((object_read16(a0, frame_offset) + 2) & 2));
    charge(12 + 4 + 8 + 12); // move.w $40(a0),d0; addq.w #2,d0; andi.w #2,d0; move.w d0,$40(a0)
}

// 0x0750E2: object_0750D0_idle_0750E2.
void idle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_down(a0, frame_timer, 2)) {
        alternate(a0);
        r.a[1] = followed_object(a0);
        if (reaches(r.a[1], state_30, 8)) {
            put16(a0, state_30, 4);
            put16(a0, frame_offset, 0);
        }
    }
    done();
}

// The list passes of 0x075110 and 0x075148: one code per three calls up to `end`, then the
// next state.
template <int16_t End, uint16_t Next> void play(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_down(a0, frame_timer, 2)) {
        add16(a0, frame_offset, 2);
        if (reaches(a0, frame_offset, End)) {
            put16(a0, frame_offset, 0);
            put16(a0, state_30, Next);
        }
    }
    done();
}

// 0x075134: object_0750D0_wait_075134.
void wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    r.a[1] = followed_object(a0);
    if (reaches(r.a[1], state_30, 36)) put16(a0, state_30, 12);
    done();
}

// 0x07516C: object_0750D0_loop_07516C.
void loop(M68kRegs& r) {
    if (count_down(r.a[0], frame_timer, 2)) alternate(r.a[0]);
    done();
}

const uint32_t count_addresses[] = {0x075072, 0x075080, 0x0750A0};
const M68kCallSet count_set = {count_addresses, 3};
const uint32_t player_addresses[] = {0x0750E2, 0x075110, 0x075134, 0x075148, 0x07516C};
const M68kCallSet player_set = {player_addresses, 5};

} // namespace

// 0x07503A: keeps its x equal to the followed object's, the highest draw key
void follow_position_update(uint32_t a0) {
    M68kRegs r{};
    r.a[1] = followed_object(a0);
    object_write32(a0, slot::x, object_read32(r.a[1], slot::x));
    charge(28); // move.l 8(a1),8(a0)
    key_max(r, a0);
    done();
}

// 0x075054: keeps its x 48 to the followed object's right and runs its counting state
void object_075054_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    r.a[1] = followed_object(a0);
    uint16_t x = uint16_t(object_read16(r.a[1], slot::x) + 48);
    r.d[0] = set_low_word(r.d[0], x);
    object_write16(a0, slot::x, x);
    charge(12 + 8 + 12); // move.w $08(a1),d0; addi.w #48,d0; move.w d0,$08(a0)
    register_steps::dispatch_on(r, state_30, count_table, count_set);
    done();
}

// 0x0750D0: runs its state routine by word +0x30, then the sprite code of its list and frame
void object_0750D0_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, state_30, player_table, player_set);
    uint32_t list = data32(list_table + sign_extend16(object_read16(a0, state_30)));
    uint16_t code = data16(list + sign_extend16(object_read16(a0, frame_offset)));
    r.a[1] = list;
    r.d[0] = set_low_word(r.d[0], object_read16(a0, frame_offset));
    object_write16(a0, slot::sprite_code, code);
    // move.w $30(a0),d0; lea lists,a1; movea.l (a1,d0.w),a1; move.w $40(a0),d0;
    // move.w (a1,d0.w),$26(a0)
    charge(12 + 12 + 18 + 12 + 22);
    done();
}

M68K_ROUTINE(0x07503A, follow_position_update);
M68K_ROUTINE(0x075054, object_075054_update);
M68K_ROUTINE(0x0750D0, object_0750D0_update);
M68K_ROUTINE(0x075072, count_setup);
M68K_ROUTINE(0x075080, count_up);
M68K_ROUTINE(0x0750A0, count_down_state);
M68K_ROUTINE(0x0750E2, idle);
M68K_ROUTINE(0x075110, (play<38, 8>));
M68K_ROUTINE(0x075134, wait);
M68K_ROUTINE(0x075148, (play<24, 16>));
M68K_ROUTINE(0x07516C, loop);
