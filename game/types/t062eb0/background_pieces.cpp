// The background pieces 0x065AD2, 0x065BD6 and 0x065CEA and the steps the pieces share: the
// set-up that stamps the footprint and clears the event words, the target steps with their
// colour flash, the break-up into six children and the finish that reports to the stage.
#include "game/routine.h"
#include "game/objects/port_guards.h"
#include "game/types/t062eb0/pieces_local.h"

using namespace rt;
using namespace background_pieces;

namespace {

constexpr uint32_t table_065AD2 = 0x065AC2;       // ROM, four longs by the state word
constexpr uint32_t table_065BD6 = 0x065BB6;       // ROM, five longs
constexpr uint32_t table_065CEA = 0x065CD6;       // ROM, five longs
constexpr uint32_t break_offset_table = 0x065BCA; // ROM, six signed words: children's x
constexpr uint16_t second_record = 0x3EE0;

constexpr Flash flash_065AD2 = {0x380780, 0x065A7A, 0x05E74A};
constexpr Flash flash_065CEA = {0x380700, 0x065C92, 0x05E72E};

bool release_signal() {
    // tst.w abs.l (ram_word's)
    return !beq_s(ram_word(flow::stage_event_word_2) == 0);
}

// 0x065AF6: on the release signal, clears it and spawns both children, or none: a second child that
// finds no room takes the first one back out, so the next signal makes no duplicate
void release_065AD2(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!release_signal()) return done();
    set_word(flow::stage_event_word_2, 0);
    if (!spawn_offset(r, release_child, -16, 0)) return done();
    uint32_t first = r.a[1];
    put_address(a0, first_child, first);
    if (!spawn_offset(r, second_record, -12, 8)) {
        // The board's program leaves the first child and spawns it again on the next signal;
        // the port takes it back out with its stored address: writes of the port's, no
        // instruction of the board's, charging nothing.
        port_guards::port_free_slot(first);
        object_write32(a0, first_child, 0);
        return done();
    }
    put_address(a0, second_child, r.a[1]);
    set_state(a0, 8);
    done();
}

// 0x065B30: takes counted hits with a colour flash; destroyed, frees its children, spawns the
// debris and 0x29A0 and goes to its removal
void take_hits_065AD2(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = counted_hitter<Rule::odd_up_to_3>(r, &flash_065AD2);
    if (p == 0) return done();
    if (!take_counted_hit(r, p, Damage::one)) {
        register_steps::copy_colours(r, flash_065AD2.hit, flash_065AD2.destination);
        return done();
    }
    spawn_record_untested(r, debris);
    free_child(a0, first_child, release_child);
    free_child(a0, second_child, second_record);
    set_state(a0, 12);
    put16(a0, slot::sprite_code, 0);
    spawn_record_untested(r, 0x29A0);
    register_steps::copy_colours(r, flash_065AD2.normal, flash_065AD2.destination);
    done();
}

// 0x065BA2: leaves the grid, frees its slot, reports to the stage and erases its tile block
void remove_065AD2(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    grid_remove(a0);
    free_slot(a0);
    report_done();
    erase_block(r, 0xF4);
    done();
}

// 0x065BE4: on the release signal (left set), blanks its sprite, spawns the debris and breaks up
void release_065BD6(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!release_signal()) return done();
    set_state(a0, 8);
    put16(a0, slot::sprite_code, 0);
    spawn_record_untested(r, debris);
    done();
}

// 0x065CF8: on the release signal, spawns its child and then clears the signal
void release_065CEA(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!release_signal()) return done();
    if (!spawn(r, release_child)) return done();
    set_word(flow::stage_event_word_2, 0);
    put_address(a0, first_child, r.a[1]);
    set_state(a0, 8);
    done();
}

// 0x065D1C: takes counted hits with a colour flash; destroyed, pays out, frees its child, spawns
// the debris and breaks up
void take_hits_065CEA(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = counted_hitter<Rule::up_to_1>(r, &flash_065CEA);
    if (p == 0) return done();
    if (!take_counted_hit(r, p, Damage::partner)) {
        register_steps::copy_colours(r, flash_065CEA.hit, flash_065CEA.destination);
        return done();
    }
    pay(r);
    put16(a0, slot::sprite_code, 0);
    free_child(a0, first_child, release_child);
    set_state(a0, 12);
    spawn_record_untested(r, debris);
    done();
}

// One child of a break-up step: at the table's x offset and 16 lower. True when it came.
[[nodiscard]] bool break_child(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, debris)) return false;
    uint32_t c = r.a[1];
    uint16_t dx = table_word(break_offset_table, get16(a0, break_index));
    object_write16(c, slot::x, uint16_t(object_read16(c, slot::x) + dx));
    charge(16); // add.w d0,8(a1)
    add16(c, slot::y, 16);
    add16(a0, break_index, 2);
    return true;
}

// 0x065C00, 0x065D84: break-up of 0x065BD6 and of 0x065CEA: two children every fourth call until
// six are placed, then the end step (they differ in the end step's tile block and state).
template <bool Cea> void break_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(8); // subi.w #12,d0; bmi.s
    if (!bmi_s(int16_t(uint16_t(get16(a0, break_index) - 12)) < 0)) {
        if (Cea) {
            erase_block(r, 0x108);
            set_state(a0, 16);
        } else {
            set_state(a0, 12);
            draw_block(r, 0x13C);
        }
        grid_remove(a0);
        return done();
    }
    if (!count_below_zero(a0, break_timer)) return done();
    put16(a0, break_timer, 3);
    if (!break_child(r)) return done();
    charge(16); // cmpi.w #12,$30(a0); bcc.s
    if (bcc_s(object_read16(a0, break_index) >= 12)) return done();
    // The step's last spawn: its beq.s, like the fall-through, goes to the rts.
    if (!break_child(r)) return done();
    done();
}

// 0x065C8A: stamps its footprint and frees its slot: the footprint stays
void stamp_and_free(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    grid_add(a0);
    free_slot(a0);
    done();
}

const uint32_t addresses_065AD2[] = {0x065AE0, 0x065AF6, 0x065B30, 0x065BA2};
const M68kCallSet set_065AD2 = m68k_call_set(addresses_065AD2);
const uint32_t addresses_065BD6[] = {0x065AE0, 0x065BE4,
                                     0x065C00,           0x065C70, 0x065C8A};
const M68kCallSet set_065BD6 = m68k_call_set(addresses_065BD6);
const uint32_t addresses_065CEA[] = {0x065AE0, 0x065C70,
                                     0x065CF8,           0x065D1C, 0x065D84};
const M68kCallSet set_065CEA = m68k_call_set(addresses_065CEA);

void run(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, slot::state, table, set);
    done();
}

// subq.w #1,$36(a0) (16); bpl.s: true when the decremented hit flash countdown is negative.
// At its lowest value (0x8000) the countdown stays there, where the subtraction would wrap it
// to 32,767 and turn hits away for the next 32,768 calls (about nine minutes).
bool flash_countdown_below_zero(uint32_t a0) {
    const bool lowest = port_guards::port_read16(a0, hit_flash_countdown) == 0x8000;
    uint16_t v = object_read16(a0, hit_flash_countdown);
    // Held at its lowest value: the port's own guard `lowest`, charging nothing.
    if (!lowest) v = uint16_t(v - 1);
    object_write16(a0, hit_flash_countdown, v);
    rt::charge(16); // subq.w #1,$36(a0)
    return !bpl_s(int16_t(v) >= 0);
}

} // namespace

namespace background_pieces {

// 0x065AE0: set-up shared by the pieces: clears both stage event words and stamps the footprint
void background_piece_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_state(a0, 4);
    set_word(flow::stage_event_word, 0);
    set_word(flow::stage_event_word_2, 0);
    grid_add(a0);
    done();
}

// 0x065C70: after its wait, spawns the 0x2980 object, frees its slot and reports to the stage; a
// full pool tries again on the next call
void background_piece_finish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, break_index)) return done();
    if (!spawn(r, 0x2980)) return done();
    free_slot(a0);
    report_done();
    done();
}

template <Rule R> uint32_t counted_hitter(M68kRegs& r, const Flash* flash) {
    uint32_t a0 = r.a[0];
    if (!flash_countdown_below_zero(a0)) {
        if (flash) register_steps::copy_colours(r, flash->normal, flash->destination);
        return 0;
    }
    uint32_t p = partner(r);
    if (p == 0) return 0;
    int8_t c = int8_t(get8(p, slot::hit_class));
    constexpr int8_t limit = R == Rule::up_to_1 ? 1 : 3; // the cmpi.b immediate
    charge(8); // cmpi.b #limit,d0; bgt.s
    if (bgt_s(c > limit)) return 0;
    if constexpr (R == Rule::odd_up_to_3) {
        charge(10); // btst #0,d0; beq.s
        if (beq_s((c & 1) == 0)) return 0;
    }
    r.a[1] = p;
    return p;
}
template uint32_t counted_hitter<Rule::up_to_1>(M68kRegs& r, const Flash* flash);
template uint32_t counted_hitter<Rule::odd_up_to_3>(M68kRegs& r, const Flash* flash);

bool take_counted_hit(M68kRegs& r, uint32_t hitter, Damage damage) {
    uint32_t a0 = r.a[0];
    put16(a0, hit_flash_countdown, 4);
    uint8_t d = 1;
    if (damage == Damage::partner) d = get8(hitter, slot::hit_points);
    uint8_t left = uint8_t(object_read8(a0, slot::hit_points) - d);
    object_write8(a0, slot::hit_points, left);
    if (damage == Damage::one) {
        charge(16); // subq.b #1,$11(a0)
    } else {
        charge(16); // sub.b d0,$11(a0)
    }
    // Destroyed when the result has bit 7 set: a sign test, which differs from a signed
    // compare of the two bytes when the subtraction overflows.
    return bmi_s(int8_t(left) < 0); // destroyed
}

void free_child(uint32_t a0, uint32_t field, uint16_t record) {
    uint32_t c = get32(a0, field);
    // The board's program clears the handler word at the recorded address whatever the slot
    // holds by then: the port's own guard `port_guards::port_holds_record_type(c, record)`
    // sends the clr.w (a1) through address 0 (ROM, where it is dropped) once another type has
    // taken the slot again; the look charges nothing and the clr.w is charged on both paths.
    uint32_t held = port_guards::port_holds_record_type(c, record) ? c : 0;
    free_slot(held);
    // The port clears the address it freed, charging nothing (the port's own guard
    // `held != 0`).
    if (held != 0) object_write32(a0, field, 0);
}

void report_done() {
    ram_write16(flow::stage_event_word, uint16_t(~ram_read16(flow::stage_event_word)));
    charge(20); // not.w abs.l
}

void draw_block(M68kRegs& r, rt::Imm16 block) {
    r.d[0] = set_low_word(r.d[0], block.value);
    charge(8); // move.w #block,d0
    charge_jsr_abs_l();
    draw_tile_block_pf1(r.d[0], r.a[3]);
}

void erase_block(M68kRegs& r, rt::Imm16 block) {
    r.d[0] = set_low_word(r.d[0], block.value);
    charge(8); // move.w #block,d0
    charge_jsr_abs_l();
    erase_tile_block_pf1(r.d[0], r.a[3]);
}

} // namespace background_pieces

// 0x065AD2: background piece handler: a target with two children released on the stage's signal
void object_065AD2_update(uint32_t a0) {
    run(a0, table_065AD2, set_065AD2);
}

// 0x065BD6: background piece handler: breaks up into six children on the stage's signal and leaves
// its footprint
void object_065BD6_update(uint32_t a0) {
    run(a0, table_065BD6, set_065BD6);
}

// 0x065CEA: background piece handler: a target with a child released on the stage's signal,
// breaking up into six children
void object_065CEA_update(uint32_t a0) {
    run(a0, table_065CEA, set_065CEA);
}

M68K_ROUTINE(0x065AD2, object_065AD2_update);
M68K_ROUTINE(0x065BD6, object_065BD6_update);
M68K_ROUTINE(0x065CEA, object_065CEA_update);
M68K_ROUTINE(0x065AE0, background_piece_setup);
M68K_ROUTINE(0x065C70, background_piece_finish);
M68K_ROUTINE(0x065AF6, release_065AD2);
M68K_ROUTINE(0x065B30, take_hits_065AD2);
M68K_ROUTINE(0x065BA2, remove_065AD2);
M68K_ROUTINE(0x065BE4, release_065BD6);
M68K_ROUTINE(0x065C00, break_up<false>);
M68K_ROUTINE(0x065C8A, stamp_and_free);
M68K_ROUTINE(0x065CF8, release_065CEA);
M68K_ROUTINE(0x065D1C, take_hits_065CEA);
M68K_ROUTINE(0x065D84, break_up<true>);
