// The cut-scene's sliding pair and the carrier's companion. The piece 0x066C36 slides toward
// smaller x when the carrier asks the pair to open, reports when it is fully open, counts down
// after the close request and slides back, reporting that too; its partner 0x066CEE slides the
// other way and only moves. The companion 0x066BF4 follows the y of the object its link names.
#include "game/objects/runners.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t left_table = 0x066C22;  // ROM longs by state
constexpr uint32_t right_table = 0x066CDA; // ROM longs by state
constexpr uint32_t close_countdown = 0x11; // byte
constexpr uint32_t leader = 0x4C;          // long: the companion's leader

constexpr uint32_t slide_left = 0xFFFE0000;  // -2.0
constexpr uint32_t slide_right = 0x00020000; // +2.0

// move.w 8(a0),d0; cmpi.w #limit,d0: the flags of the whole x less the limit, for the caller's
// signed branch.
Flags whole_x(uint32_t a0, Imm16 limit) {
    charge(12 + 8); // move.w 8(a0),d0; cmpi.w #limit,d0
    return cmp_w(object_read16(a0, slot::x), limit.value);
}

// The countdown byte stepped (bpl.s): true once its result has its top bit set.
bool countdown_out(uint32_t a0) {
    uint8_t v = uint8_t(object_read8(a0, close_countdown) - 1);
    object_write8(a0, close_countdown, v);
    charge(16); // subq.b #1,$11(a0)
    return !bpl_s(rt::tst_b(v)); // bpl.s
}

// 0x066C48: on the open request, slides toward smaller x at 2.0 with sound 0x37
void left_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(ram_word(cutscene::open_request) == 0)) return done();
    set_state(a0, 4);
    put32(a0, slot::vel_x, slide_left);
    set_word(cutscene::sliding_back, 0);
    sound(r, 0x37);
    done();
}

// 0x066C6C: stops once at or below x 4304 and reports the pair fully open
void left_slide_out(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bgt_s(whole_x(a0, 4304))) return done();
    set_state(a0, 8);
    put32(a0, slot::vel_x, 0);
    set_word(cutscene::slid_open, 0xFFFF);
    done();
}

// 0x066C88: shared by both pieces: on the close request, clears the open report and counts down to
// the slide back
void wait_close_request(M68kRegs& r) {
    if (beq_s(ram_word(cutscene::close_request) == 0)) return done();
    set_word(cutscene::slid_open, 0);
    set_state(r.a[0], 0x0C);
    done();
}

// 0x066C9E: after its countdown slides back; at x 4336 it stops and clears the requests it served
void left_slide_back(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!countdown_out(a0)) return done();
    set_word(cutscene::sliding_back, 0xFFFF);
    put32(a0, slot::vel_x, slide_right);
    if (blt_s(whole_x(a0, 4336))) return done();
    set_word(cutscene::close_request, 0);
    put16(a0, slot::x, 4336);
    put32(a0, slot::vel_x, 0);
    set_state(a0, 0x10);
    set_word(cutscene::slid_open, 0);
    done();
}

// 0x066D00: on the open request, slides toward larger x at 2.0
void right_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(ram_word(cutscene::open_request) == 0)) return done();
    set_state(a0, 4);
    put32(a0, slot::vel_x, slide_right);
    done();
}

// 0x066D18: stops once at or past x 4400
void right_slide_out(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (blt_s(whole_x(a0, 4400))) return done();
    set_state(a0, 8);
    put32(a0, slot::vel_x, 0);
    done();
}

// 0x066D2C: after its countdown slides back and stops at x 4368
void right_slide_back(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!countdown_out(a0)) return done();
    put32(a0, slot::vel_x, slide_left);
    if (bgt_s(whole_x(a0, 4368))) return done();
    put16(a0, slot::x, 4368);
    put32(a0, slot::vel_x, 0);
    set_state(a0, 0x10);
    done();
}

const uint32_t left_addresses[] = {0x066C48, 0x066C6C, 0x066C88, 0x066C9E, 0x066CD8};
const M68kCallSet left_set = {left_addresses, 5};
const uint32_t right_addresses[] = {0x066C88, 0x066CD8, 0x066D00, 0x066D18, 0x066D2C};
const M68kCallSet right_set = {right_addresses, 5};

void run_piece(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, table, set);
    key_clear(r, a0);
    cycle_charge_return();
}

} // namespace

// 0x066C36: sliding piece handler (toward smaller x, reporting for the pair): runs its state and
// clears its draw key
void object_066C36_update(uint32_t a0) {
    run_piece(a0, left_table, left_set);
}

// 0x066CEE: sliding piece handler (toward larger x): runs its state and clears its draw key
void object_066CEE_update(uint32_t a0) {
    run_piece(a0, right_table, right_set);
}

// 0x066BF4: carrier's companion: takes the y of whatever object holds its link and a sprite by that
// y
void object_066BF4_update(uint32_t a0) {
    M68kRegs r{};
    r.a[1] = get32(a0, leader);
    object_write32(a0, slot::y, object_read32(r.a[1], slot::y));
    charge(28); // move.l $C(a1),$C(a0)
    int16_t y = int16_t(object_read16(a0, slot::y));
    uint16_t code = 3484;
    charge(12 + 8 + 8); // move.w $C(a0),d0; move.w #3484,d1; cmpi.w #3456,d0
    if (!blt_s(y < 3456)) {
        code = 3485;
        charge(8); // move.w #3485,d1
    }
    charge(8); // cmpi.w #3504,d0
    if (!blt_s(y < 3504)) {
        code = 0;
        charge(4); // moveq #0,d1
    }
    object_write16(a0, slot::sprite_code, code);
    charge(12); // move.w d1,$26(a0)
    key_from_y(r, a0);
    cycle_charge_return();
}

M68K_ROUTINE(0x066C36, object_066C36_update);
M68K_ROUTINE(0x066CEE, object_066CEE_update);
M68K_ROUTINE(0x066BF4, object_066BF4_update);
M68K_ROUTINE(0x066C48, left_start);
M68K_ROUTINE(0x066C6C, left_slide_out);
M68K_ROUTINE(0x066C88, wait_close_request);
M68K_ROUTINE(0x066C9E, left_slide_back);
M68K_ROUTINE(0x066D00, right_start);
M68K_ROUTINE(0x066D18, right_slide_out);
M68K_ROUTINE(0x066D2C, right_slide_back);
