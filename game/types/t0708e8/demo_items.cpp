// The item demonstration of the how-to-play scene. The item prints its caption in a box, rises
// until its y is below 313 and hands player 1 what it stands for: four weapons (kinds 2 to 5),
// each followed by a sink and a burst of shot presses, then a ball, after which it presses the
// ball button itself and frees itself. The burst object answers each request with four shot
// presses ten calls apart; the box frame object redraws the item box's frame and places a
// sprite under it in every second call while its own sprite code is 0.
#include <utility>

#include "game/routine.h"
#include "game/types/t0708e8/launch_demo_local.h"

using namespace rt;
using namespace launch_demo;

namespace {

// The item.
constexpr uint32_t item_table = 0x0719D4;    // ROM, 13 longs by the state word +0x30
constexpr uint32_t caption_table = 0x071A08; // ROM, 5 longs by the item index
constexpr uint32_t rising_sprites = 0x071A1C; // ROM words by item index / 2
constexpr uint32_t handed_sprites = 0x071A24; // ROM words by item index / 2
constexpr uint32_t panel_counts = 0x01B970;  // ROM words by item index
constexpr uint32_t countdown = 0x32;         // word
constexpr uint32_t item_index = 0x34;        // word: 0, 4, 8, 12, then 16 for the ball
constexpr uint32_t ball_timer = 0x36;        // word
constexpr uint16_t ball_index = 16;
constexpr uint16_t first_ball_sprite = 2034, end_ball_sprite = 2037;
constexpr int16_t hand_over_line = 313, sunk_line = 336;
constexpr uint16_t start_y = 368;
constexpr uint16_t box_tile = 0x0187;

constexpr uint32_t player_1 = player_slots;
constexpr uint32_t player_1_record = players::player_records;

// The burst object.
constexpr uint32_t burst_table = 0x071D5A; // ROM, 3 longs by the state word
constexpr uint32_t press_timer = 0x30;     // word
constexpr uint32_t press_count = 0x32;     // word, kept modulo 4

// The box frame object.
constexpr uint32_t toggle = 0x4E; // word
constexpr uint16_t box_child_record = 0x3C20;
constexpr uint16_t box_child_sprite = 0x1321;

constexpr uint16_t no_input = 0xFFFF;

void force(rt::Imm16 word) { store_word(core::forced_input_words, word); }

// subq.w #1,field(a0); bpl.s: true when the count has turned negative.
bool counted_out(uint32_t a0, uint32_t field) {
    uint16_t v = add16(a0, field, -1);
    return !bpl_s(rt::tst_w(v)); // bpl.s
}

// bset #0 then bset #1 of a press flag byte.
void flag_press(uint32_t flags) {
    write8(flags, uint8_t(read8(flags) | 0x01));
    charge(24); // bset #0,demo_press_flags
    write8(flags, uint8_t(read8(flags) | 0x02));
    charge(24); // bset #1,demo_press_flags
}

// subq.w #1,$C(a0); cmpi.w #313,$C(a0); bge.s: true once the item's y is below the line.
bool rise(uint32_t a0) {
    uint16_t y = add16(a0, slot::y, -1);
    charge(16); // cmpi.w #313,$C(a0)
    return !bge_s(rt::ge_w(y, hand_over_line));
}

// The ball sprite's step: 2034, 2035, 2036 in turn, every second call.
void animate_ball(uint32_t a0) {
    if (!counted_out(a0, ball_timer)) return;
    put16(a0, ball_timer, 1);
    uint16_t code = add16(a0, slot::sprite_code, 1);
    charge(16); // cmpi.w #2037,$26(a0)
    if (!bcs_s(code < end_ball_sprite))
        put16(a0, slot::sprite_code, first_ball_sprite);
}

// The routine's end: the draw key at its maximum, then the return.
void key_and_return(M68kRegs& r) {
    key_max(r, r.a[0]);
    done();
}

void draw_demo_item_box() {
    set_cursor(19, 5);
    fill_at_cursor(11, 7, box_tile);
    set_cursor(19, 5);
    draw_frame(11, 7);
    cycle_charge_return();
}

// The caption routines differ only in the big texts they print and where, as the program's
// copies do.

// 0x071C9A: the caption of text 0x071C30
void caption_071C9A(M68kRegs&) {
    print_big_at(20, 8, 0x071C30);
    done();
}
// 0x071CB2: the caption of texts 0x071C3A and 0x071C42
void caption_071CB2(M68kRegs&) {
    print_big_at(20, 9, 0x071C3A);
    print_big_at(22, 7, 0x071C42);
    done();
}
// 0x071CE2: the caption of texts 0x071C4C and 0x071C58
void caption_071CE2(M68kRegs&) {
    print_big_at(20, 9, 0x071C4C);
    print_big_at(24, 7, 0x071C58);
    done();
}
// 0x071D12: the caption of text 0x071C60
void caption_071D12(M68kRegs&) {
    print_big_at(20, 8, 0x071C60);
    done();
}
// 0x071D2A: the caption of texts 0x071C6C and 0x071C76
void caption_071D2A(M68kRegs&) {
    print_big_at(20, 9, 0x071C6C);
    print_big_at(20, 7, 0x071C76);
    done();
}

const uint32_t caption_addresses[] = {0x071C9A, 0x071CB2, 0x071CE2, 0x071D12, 0x071D2A};
const M68kCallSet caption_set = {caption_addresses, 5};

// 0x071A3A: the set-up, 65 calls before the first burst request.
void item_setup(M68kRegs& r) {
    put16(r.a[0], state_30, 4);
    put16(r.a[0], countdown, 64);
    key_and_return(r);
}

// 0x071A4A: the first burst asked for.
void item_first_burst(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (counted_out(a0, countdown)) {
        store_word(demo::demo_burst_done, 0);
        store_word(demo::demo_burst_request, 0xFFFF);
        put16(a0, state_30, 8);
    }
    key_and_return(r);
}

// 0x071A68: the end of a burst awaited.
void item_wait_burst(M68kRegs& r) {
    if (!beq_s(ram_word(demo::demo_burst_done) == 0)) {
        store_word(demo::demo_burst_done, 0);
        put16(r.a[0], state_30, 12);
    }
    key_and_return(r);
}

// 0x071A80: the box, the caption of the item and its sprite.
void item_caption(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    draw_demo_item_box();
    uint16_t index = get16(a0, item_index);
    uint32_t caption = data32(caption_table + sign_extend16(index));
    charge(12 + 18); // lea caption_table,a1; movea.l 0(a1,d0.w),a1
    charge_jsr_ind();
    m68k_call_known(caption_set, caption, r);
    index = get16(a0, item_index);
    charge(8); // cmpi.w #16,d0
    if (!bge_s(rt::ge_w(index, ball_index))) {
        uint16_t code = data16(rising_sprites + (index >> 1));
        charge(8 + 8 + 14); // lsr.w #1,d0; lea rising_sprites(pc),a1; move.w 0(a1,d0.w),d0
        put16_reg(a0, slot::sprite_code, code);
        put16(a0, state_30, 16);
        charge_bra(); // bra.s past the ball's caption
    } else {
        charge_bsr_w();
        caption_071D2A(r);
        put16(a0, slot::sprite_code, first_ball_sprite);
        put16(a0, state_30, 32);
    }
    put16(a0, countdown, 32);
    key_and_return(r);
}

// 0x071AD2: 33 calls of the rising sprite before the rise.
void item_pause(M68kRegs& r) {
    if (counted_out(r.a[0], countdown)) put16(r.a[0], state_30, 20);
    key_and_return(r);
}

// 0x071AE2: the rise and the weapon hand-over.
void item_rise(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (rise(a0)) {
        uint16_t i = get16(a0, item_index);
        write16(player_1_record + player_record::panel_count,
                data16(word_indexed(panel_counts, i)));
        charge(12 + 26); // lea panel_counts,a1; move.w 0(a1,d0.w),panel_count
        store_word(player_1_record + player_record::panel_tick, 58);
        uint16_t code = data16(handed_sprites + (i >> 1));
        // move.w d0,d1; lsr.w #1,d1; lea handed_sprites(pc),a1; move.w 0(a1,d1.w),d1
        charge(4 + 8 + 8 + 14);
        put16_reg(a0, slot::sprite_code, code);
        write16(player_1 + player_slot::weapon_kind, uint16_t(i / 4 + 2));
        charge(10 + 4 + 16); // lsr.w #2,d0; addq.w #2,d0; move.w d0,weapon_kind
        put16(a0, state_30, 24);
    }
    key_and_return(r);
}

// 0x071B28: the sink; at 336 the item goes back to 368 and asks for a burst with the weapon.
void item_sink(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write32(a0, slot::y, object_read32(a0, slot::y) + 0x8000);
    charge(32); // addi.l #$8000,$C(a0)
    uint16_t y = get16(a0, slot::y);
    charge(8); // cmpi.w #336,d0
    if (!blt_s(rt::lt_w(y, sunk_line))) {
        store_word(demo::demo_burst_request, 0xFFFF);
        store_word(demo::demo_burst_done, 0);
        put16(a0, slot::y, start_y);
        put16(a0, slot::sprite_code, 0);
        add16(a0, item_index, 4);
        put16(a0, state_30, 8);
    }
    key_clear(r, a0);
    done();
}

// 0x071B5E: 33 calls of the animated ball before its rise.
void ball_pause(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animate_ball(a0);
    if (counted_out(a0, countdown)) put16(a0, state_30, 36);
    key_and_return(r);
}

// 0x071B8C: the ball's rise and hand-over.
void ball_rise(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animate_ball(a0);
    if (rise(a0)) {
        write16(player_1 + player_slot::ball_stock,
                uint16_t(read16(player_1 + player_slot::ball_stock) + 1));
        charge(20); // addq.w #1,ball_stock
        put16(a0, slot::sprite_code, 0);
        put16(a0, state_30, 40);
        put16(a0, countdown, 32);
    }
    key_and_return(r);
}

// 0x071BD0: the ball button pressed 33 calls later.
void ball_press(M68kRegs& r) {
    if (counted_out(r.a[0], countdown)) {
        put16(r.a[0], state_30, 44);
        force(0xFF20);
        flag_press(demo::demo_ball_press_flags);
    }
    key_and_return(r);
}

// 0x071BF8: the button released.
void ball_release(M68kRegs& r) {
    force(no_input);
    put16(r.a[0], state_30, 48);
    put16(r.a[0], countdown, 96);
    key_and_return(r);
}

// 0x071C10: 97 calls later the slot freed and the done word set.
void item_end(M68kRegs& r) {
    if (counted_out(r.a[0], countdown)) {
        free_slot(r.a[0]);
        store_word(demo::demo_message_a_done, 0xFFFF);
    }
    key_and_return(r);
}

const uint32_t item_addresses[] = {0x071A3A, 0x071A4A, 0x071A68, 0x071A80, 0x071AD2, 0x071AE2,
                                   0x071B28, 0x071B5E, 0x071B8C, 0x071BD0, 0x071BF8, 0x071C10};
const M68kCallSet item_set = {item_addresses, 12};

// 0x071D74: a request made before this call is dropped.
void burst_setup(M68kRegs& r) {
    store_word(demo::demo_burst_request, 0);
    set_state(r.a[0], 4);
    done();
}

// 0x071D82: a request taken.
void burst_wait(M68kRegs& r) {
    if (beq_s(ram_word(demo::demo_burst_request) == 0)) return done();
    store_word(demo::demo_burst_request, 0);
    store_word(demo::demo_burst_done, 0);
    set_state(r.a[0], 8);
    done();
}

// 0x071D9E: a shot press every ten calls; the fourth ends the burst.
void burst_press(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    force(no_input);
    uint16_t timer = add16(a0, press_timer, -1);
    if (bgt_s(int16_t(timer) > 0)) return done();
    put16(a0, press_timer, 10);
    force(0xFF10);
    flag_press(demo::demo_shot_press_flags);
    uint16_t count = uint16_t((object_read16(a0, press_count) + 1) & 3);
    object_write16(a0, press_count, count);
    charge(12 + 4 + 8 + 12); // move.w $32(a0),d0; addq.w #1,d0; andi.w #3,d0; move.w d0,$32(a0)
    if (bne_s(count != 0)) return done();
    store_word(demo::demo_burst_done, 0xFFFF);
    set_state(a0, 4);
    force(no_input);
    done();
}

const uint32_t burst_addresses[] = {0x071D74, 0x071D82, 0x071D9E};
const M68kCallSet burst_set = {burst_addresses, 3};

} // namespace

// 0x071A2C: the item's handler: runs its state routine by word +0x30
void demo_message_a_update(uint32_t a0) {
    run_state_on(a0, state_30, item_table, item_set);
}

// 0x071D66: the burst object's handler: runs its state routine
void demo_sync_update(uint32_t a0) {
    run_state_on(a0, slot::state, burst_table, burst_set);
}

// 0x07195A: the box frame object: while its sprite code is 0, every second call redraws the
// item box's frame and places a sprite 96 below the camera under it
void demo_panel_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    if (bne_s(get16(a0, slot::sprite_code) != 0)) return done();
    uint16_t t = uint16_t(~object_read16(a0, toggle));
    object_write16(a0, toggle, t);
    charge(16); // not.w $4E(a0)
    if (bne_s(t != 0)) return done();
    set_cursor(19, 5);
    draw_frame(11, 7);
    if (!spawn_at_view(r, box_child_record)) return done();
    uint32_t a1 = r.a[1];
    put16(a1, slot::sprite_code, box_child_sprite);
    object_write16(a1, slot::x, read16(camera::view_centre_x));
    charge(24); // move.w view_centre_x,8(a1)
    object_write16(a1, slot::y, uint16_t(read16(camera::camera_y) + 96));
    charge(16 + 8 + 12); // move.w camera_y,d0; addi.w #96,d0; move.w d0,$C(a1)
    done();
}

M68K_ROUTINE(0x071A2C, demo_message_a_update);
M68K_ROUTINE(0x071D66, demo_sync_update);
M68K_ROUTINE(0x07195A, demo_panel_update);
M68K_ROUTINE(0x071A3A, item_setup);
M68K_ROUTINE(0x071A4A, item_first_burst);
M68K_ROUTINE(0x071A68, item_wait_burst);
M68K_ROUTINE(0x071A80, item_caption);
M68K_ROUTINE(0x071AD2, item_pause);
M68K_ROUTINE(0x071AE2, item_rise);
M68K_ROUTINE(0x071B28, item_sink);
M68K_ROUTINE(0x071B5E, ball_pause);
M68K_ROUTINE(0x071B8C, ball_rise);
M68K_ROUTINE(0x071BD0, ball_press);
M68K_ROUTINE(0x071BF8, ball_release);
M68K_ROUTINE(0x071C10, item_end);
M68K_ROUTINE(0x071C9A, caption_071C9A);
M68K_ROUTINE(0x071CB2, caption_071CB2);
M68K_ROUTINE(0x071CE2, caption_071CE2);
M68K_ROUTINE(0x071D12, caption_071D12);
M68K_ROUTINE(0x071D2A, caption_071D2A);
M68K_ROUTINE(0x071D74, burst_setup);
M68K_ROUTINE(0x071D82, burst_wait);
M68K_ROUTINE(0x071D9E, burst_press);
