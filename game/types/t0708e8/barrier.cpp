// The breakable barrier 0x0708E8: it blocks the way with its footprint, wakes when the camera
// reaches the trigger line of its spawn record, places a marker above itself and takes hits of
// hit class 3 or less. When its 12 hit points are spent it breaks up, one sprite step every
// third call, clears its footprint at sprite code 0x1048, flips stage_event_word and leaves an
// effect; once every player is in play more than 64 below it, it sets the players' entry line,
// closes behind them with its footprint restored and idles. In every state it frees itself
// once the camera has moved 96 past it.
#include "game/routine.h"
#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t0708e8/launch_demo_local.h"

using namespace rt;
using namespace launch_demo;

namespace {

constexpr uint32_t state_table = 0x0708CC; // ROM, 7 longs by the state word +0x30
constexpr uint32_t trigger_line = slot::state; // word: the camera_y at which it wakes
constexpr uint32_t countdown = 0x32;       // word: the animations' frame countdown
constexpr uint32_t immunity = 0x36;        // word: set to 4 after a hit
constexpr uint32_t marker = 0x4C;          // long: the marker object
constexpr uint8_t full_hit_points = 12;
constexpr uint16_t marker_record = 0x29B0, debris_record = 0x2730;
constexpr uint16_t open_record = 0x2980, closed_record = 0x3080;
constexpr uint16_t first_code = 0x1040, open_code = 0x1048, last_code = 0x1050;
constexpr uint16_t closing_code = 0x104F;
constexpr uint16_t special_x = 0x1700, special_y = 0x05C0, special_footprint = 0x0290;

// The low five bits of sprite_attr set to `bits`, bits 5-7 kept.
void set_attr_low(uint32_t a0, rt::Imm8 bits) {
    object_write8(a0, slot::sprite_attr,
                  uint8_t((object_read8(a0, slot::sprite_attr) & 0xE0) | bits.value));
    charge(20 + 20); // andi.b #$E0,$14(a0); ori.b #bits,$14(a0)
}

// 0x0708FE: the hit points, the stage event word cleared and the footprint stamped.
void launcher_c_setup_0708FE(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::hit_points, full_hit_points);
    put16(a0, state_30, 4);
    store_word(flow::stage_event_word, 0);
    grid_add(a0);
    done();
}

// 0x07091A: the marker placed above it once the camera reaches the trigger line.
void launcher_c_wait_camera_07091A(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    int16_t line = int16_t(get16(a0, trigger_line));
    charge(16 + 4); // move.w camera_y,d1; cmp.w d0,d1
    if (blt_s(rt::lt_w(read16(camera::camera_y), line))) return done();
    if (!spawn_offset(r, marker_record, 0, -8)) return done();
    put_address(a0, marker, r.a[1]);
    put16(a0, state_30, 8);
    done();
}

// 0x07094A: hits of class 3 or less take hit points; the last one breaks the barrier.
void launcher_c_take_hits_07094A(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_jsr_abs_l();
    tick_hit_immunity(a0);
    set_attr_low(a0, 0x1B);
    uint32_t a1 = partner(r);
    if (a1 == 0) return done();
    charge(12 + 8); // move.b 6(a1),d0; cmpi.b #3,d0
    if (bgt_s(rt::gt_b(object_read8(a1, slot::hit_class), 3))) return done();
    put16(a0, immunity, 4);
    set_attr_low(a0, 0x05);
    take_damage(a0, a1);
    charge(12); // tst.b $11(a0)
    if (bpl_s(rt::tst_b(object_read8(a0, slot::hit_points)))) return done(); // bpl.s
    set_attr_low(a0, 0x1B);
    put16(a0, countdown, 2);
    put16(a0, state_30, 12);
    free_slot(get32(a0, marker));
    sound(r, 0x37);
    spawn_offset_untested(r, debris_record, 0, 18);
    done();
}

// 0x0709BA: one sprite step every third call; the way opens at 0x1048, the break ends at 0x1050.
void launcher_c_break_0709BA(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t left = add16(a0, countdown, -1);
    if (bpl_s(rt::tst_w(left))) return done(); // bpl.s
    put16(a0, countdown, 2);
    uint16_t code = add16(a0, slot::sprite_code, 1);
    charge(12 + 8); // move.w $26(a0),d0; cmpi.w #$1048,d0
    if (!bne_s(code != open_code)) grid_remove(a0);
    charge(8); // cmpi.w #$1050,d0
    if (bmi_s(rt::mi_w(code, last_code))) return done();
    put16(a0, slot::sprite_code, 0);
    put16(a0, state_30, 16);
    write16(flow::stage_event_word, uint16_t(~read16(flow::stage_event_word)));
    charge(20); // not.w stage_event_word
    if (bne_s(ram_word(flow::event_running) != 0)) return done();
    spawn_record_untested(r, open_record);
    done();
}

// 0x070A0C: once every player is in play more than 64 below, the entry line and the close.
void launcher_c_wait_players_070A0C(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t z = 0;
    charge_jsr_abs_l();
    count_players_below(r.d[0], r.d[1], a0, r.a[1], z);
    if (bne_s(rt::z_word(z))) return done();
    put16(a0, slot::sprite_code, closing_code);
    put16(a0, state_30, 20);
    put16(a0, countdown, 0);
    uint16_t y = object_read16(a0, slot::y);
    write16(camera::camera_y_reach, uint16_t(y + 64));
    charge(12 + 8 + 16); // move.w $C(a0),d0; addi.w #64,d0; move.w d0,camera_y_reach
    sound(r, 0x36);
    charge(20); // move.w 8(a0),d0; cmpi.w #$1700,d0
    if (!bne_s(cmp_w(object_read16(a0, slot::x), special_x))) { // bne.s to the plain stamp
        charge(20); // move.w $C(a0),d0; cmpi.w #$5C0,d0
        if (!bne_s(cmp_w(y, special_y))) { // bne.s to the plain stamp
            r.d[0] = rt::set_low_word(r.d[0], special_footprint);
            charge(8); // move.w #$290,d0
            charge_jsr_abs_l();
            grid_stamp_footprint(r.d[0], a0);
            return done();
        }
    }
    grid_add(a0);
    done();
}

// 0x070A62: one sprite step back every call until 0x1040.
void launcher_c_close_070A62(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t left = add16(a0, countdown, -1);
    if (bpl_s(rt::tst_w(left))) return done(); // bpl.s
    put16(a0, countdown, 0);
    uint16_t code = add16(a0, slot::sprite_code, -1);
    charge(16); // cmpi.w #$1040,$26(a0)
    if (bgt_s(rt::gt_w(code, first_code))) return done();
    put16(a0, state_30, 24);
    spawn_record_untested(r, closed_record);
    done();
}

const uint32_t state_addresses[] = {0x0708FE, 0x07091A, 0x07094A, 0x0709BA,
                                    0x070A0C, 0x070A62, 0x070A88};
const M68kCallSet state_set = {state_addresses, 7};

// The handler's tail: the slot freed once it lies 96 or more above camera_y.
void launcher_c_free_when_passed(uint32_t a0) {
    uint16_t d = uint16_t(read16(camera::camera_y) - 96 - object_read16(a0, slot::y));
    charge(16 + 8 + 12); // move.w camera_y,d0; subi.w #96,d0; sub.w $C(a0),d0
    if (bmi_s(rt::tst_w(d))) return; // bmi.s
    free_slot(a0);
}

} // namespace

// 0x0708E8: the barrier's handler: its state routine by word +0x30, the removal once the camera
// has passed it, and the highest draw key
void launcher_c_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, state_30, state_table, state_set);
    charge_bsr_w();
    launcher_c_free_when_passed(a0);
    cycle_charge_return();
    key_max(r, a0);
    done();
}

M68K_ROUTINE(0x0708E8, launcher_c_update);
M68K_ROUTINE(0x0708FE, launcher_c_setup_0708FE);
M68K_ROUTINE(0x07091A, launcher_c_wait_camera_07091A);
M68K_ROUTINE(0x07094A, launcher_c_take_hits_07094A);
M68K_ROUTINE(0x0709BA, launcher_c_break_0709BA);
M68K_ROUTINE(0x070A0C, launcher_c_wait_players_070A0C);
M68K_ROUTINE(0x070A62, launcher_c_close_070A62);
