// The closing playfield piece 0x07132C: draws its tile picture once the camera's x reaches
// 0x1558, brings its companion 48 pixels below itself at 0x15C0, waits until every present
// player (at least one) is more than 40 pixels to its right, becomes solid in the collision
// grid, plays its list of tile blocks one a call, then moves the players' entry line 48 pixels
// past itself, frees its slot and leaves a final object in its place.
#include "game/playfield/playfield.h"
#include "game/types/t0708e8/exit_local.h"

using namespace rt;
using namespace exit_steps;

namespace {

constexpr uint32_t step_timer = 0x32;   // word: lowered by 3 a call in the last state
constexpr uint32_t list_index = 0x34;   // word: offset into the block list
constexpr uint32_t passed_count = 0x40; // word: players right of the piece in this call

constexpr uint32_t state_table = 0x07131C; // ROM, 4 longs
constexpr uint32_t block_list = 0x07130A;  // ROM words, ended by one with bit 15 set
constexpr uint16_t picture_block = 636;
constexpr uint16_t companion_record = 0x29A0;
constexpr uint16_t final_record = 0x3080;

// move.w camera_x,d0; subi.w #limit,d0; bmi.s: true once the camera's x has reached `limit`.
bool camera_reached(rt::Imm16 limit) {
    uint16_t d = uint16_t(ram_read16(camera::camera_x) - limit.value);
    charge(16 + 8); // move.w camera_x,d0; subi.w #limit,d0
    return !bmi_s(int16_t(d) < 0);
}

// jsr draw_tile_block_pf1 with the block already in d0.
void draw_block_in_d0(M68kRegs& r, uint16_t block) {
    r.d[0] = set_low_word(r.d[0], block);
    charge_jsr_abs_l();
    draw_tile_block_pf1(r.d[0], r.a[3]);
}

// move.w #block,d0; jsr draw_tile_block_pf1.
void draw_block(M68kRegs& r, rt::Imm16 block) {
    charge(8); // move.w #block,d0
    draw_block_in_d0(r, block.value);
}

// 0x07133A: object_07132C_show_07133A.
void show(M68kRegs& r) {
    if (camera_reached(0x1558)) {
        set_state(r.a[0], 4);
        draw_block(r, picture_block);
    }
    done();
}

// 0x071354: object_07132C_spawn_071354.
void bring_companion(M68kRegs& r) {
    if (camera_reached(0x15C0)) {
        set_state(r.a[0], 8);
        spawn_offset_untested(r, companion_record, 0, 48);
    }
    done();
}

// players_passed_test: true when every present player, and at least one, is more than 40
// pixels right of the piece.
bool players_passed_test(uint32_t a0) {
    put16(a0, passed_count, 0);
    uint16_t limit = uint16_t(object_read16(a0, slot::x) + 40);
    charge(12 + 8); // move.w 8(a0),d1; addi.w #40,d1
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint32_t a1 = player_slot_at(i);
        if (!present(a1)) continue;
        uint16_t d = uint16_t(limit - object_read16(a1, slot::x));
        charge(4 + 12); // move.w d1,d0; sub.w 8(a1),d0
        if (!bpl_s(int16_t(d) >= 0)) add16(a0, passed_count, 1);
    }
    uint16_t passed = get16(a0, passed_count); // tst.w $40(a0)
    if (beq_s(passed == 0)) {     // beq.s
        done();
        return false;
    }
    uint16_t n = 0;
    charge(4); // moveq #0,d0
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint32_t a1 = player_slot_at(i);
        if (present(a1)) {
            ++n;
            charge(4); // addq.w #1,d0
        }
    }
    charge(12); // cmp.w $40(a0),d0; bne.s
    bool all = !bne_s(n != passed);
    done();
    return all;
}

// 0x071372: object_07132C_wait_players_071372.
void wait_players(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_s();
    if (players_passed_test(a0)) {
        set_state(a0, 12);
        grid_add(a0);
    }
    done();
}

// 0x071384: object_07132C_animate_071384.
void animate_blocks(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t t = uint16_t(object_read16(a0, step_timer) - 3);
    object_write16(a0, step_timer, t);
    charge(16); // subq.w #3,$32(a0); bpl.s
    if (bpl_s(int16_t(t) >= 0)) return done();
    put16(a0, step_timer, 1);
    uint16_t w = data16(block_list + sign_extend16(object_read16(a0, list_index)));
    r.a[1] = block_list;
    charge(12 + 12 + 14); // move.w $34(a0),d0; lea list,a1; move.w (a1,d0.w),d0
    if (!bmi_s(int16_t(w) < 0)) {
        add16(a0, list_index, 2);
        draw_block_in_d0(r, w);
        return done();
    }
    uint16_t line = uint16_t(object_read16(a0, slot::x) + 0x30);
    r.d[0] = set_low_word(r.d[0], line);
    ram_write16(camera::placement_min_x, line);
    charge(12 + 8 + 16); // move.w 8(a0),d0; addi.w #$30,d0; move.w d0,placement_min_x
    free_slot(a0);
    spawn_record_untested(r, final_record);
    done();
}

const uint32_t state_addresses[] = {0x07133A, 0x071354, 0x071372, 0x071384};
const M68kCallSet state_set = {state_addresses, 4};

} // namespace

// 0x07132C: the closing piece's handler: runs its state routine
void object_07132C_update(uint32_t a0) {
    run_state_on(a0, slot::state, state_table, state_set);
}

M68K_ROUTINE(0x07132C, object_07132C_update);
M68K_ROUTINE(0x07133A, show);
M68K_ROUTINE(0x071354, bring_companion);
M68K_ROUTINE(0x071372, wait_players);
M68K_ROUTINE(0x071384, animate_blocks);
