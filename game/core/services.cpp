// Services shared by object handlers and scene set-ups: moving an object into another pool,
// the background from the fixed start map, a player's three-letter code, the pulsing glow
// colours and the unpacking of stored texts.
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/players/player_record.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;

namespace {

constexpr uint32_t pulse_phase = 0x30; // word of the glowing object: its high byte the direction
constexpr uint32_t pool_table = 0x01004E;              // ROM: first slot, count - 1, stride
constexpr uint32_t fixed_map_a = 0x0C0000;             // ROM
constexpr uint32_t fixed_map_b = 0x0C0680;             // ROM
constexpr uint32_t code_positions_3p = 0x06A416;       // ROM: row, column words per player
constexpr uint32_t code_positions_2p = 0x06A422;
constexpr uint32_t code_letters = 0x06A42A;            // ROM: big-font character per code

} // namespace

void move_object_to_pool(uint32_t& d0, uint32_t a0, uint32_t& a1) {
    uint16_t d = uint16_t(d0 + d0);
    d0 = (d0 & 0xFFFF0000u) | d;
    charge(4); // add.w d0,d0
    uint32_t descriptor = pool_table + sign_extend16(d);
    charge(12); // lea pool_table,a2
    uint32_t slot = read32(descriptor);
    charge(18); // movea.l 0(a2,d0.w),a1
    uint32_t count = read16(descriptor + 4);
    charge(14); // move.w 4(a2,d0.w),d1
    uint16_t stride = read16(descriptor + 6);
    charge(14); // move.w 6(a2,d0.w),d2
    bool found = false;
    do {
        uint16_t id = read16(slot);
        charge(8); // tst.w (a1)
        if (beq_s(id == 0)) {
            found = true;
            break;
        }
        slot += sign_extend16(stride);
        charge(8); // adda.w d2,a1
    } while (charge_dbcc(count));
    if (!found) {
        d0 = 0;
        charge(4); // moveq #0,d0
        a1 = a0;
        charge(4); // movea.l a0,a1
        return cycle_charge_return();
    }
    charge(4); // movea.l a0,a2
    charge(4); // move.w d2,d1
    charge(4); // subq.w #1,d1
    uint32_t left = uint16_t(stride - 1);
    // Byte by byte in ascending order; the source is freed only after the whole copy.
    for (uint32_t i = 0; i < stride; ++i) {
        write8(slot + i, read8(a0 + i));
        charge(12); // move.b (a2)+,(a1)+
        if (!charge_dbcc(left)) break;
    }
    write16(a0, 0);
    charge(12); // clr.w (a0)
    a1 = slot;
    charge(8); // suba.w d2,a1
    d0 = 0xFFFFFFFFu;
    charge(4); // moveq #-1,d0
    cycle_charge_return();
}

void draw_background_from_fixed_map() {
    ram_write8(tilemap_stream::playfield_scroll_flags, 0x0B);
    charge(20); // move.b #$B,playfield_scroll_flags
    ram_write32(tilemap_stream::bg_map_ptr_a, fixed_map_a);
    charge(28); // move.l #fixed_map_a,bg_map_ptr_a
    ram_write32(tilemap_stream::bg_map_ptr_b, fixed_map_b);
    charge(28); // move.l #fixed_map_b,bg_map_ptr_b
    // Nothing streams meanwhile.
    ram_write8(tilemap_stream::playfield_scroll_flags,
               ram_read8(tilemap_stream::playfield_scroll_flags) & 0xF7);
    charge(24); // andi.b #$F7,playfield_scroll_flags
    charge_jsr_abs_l();
    redraw_playfield_layer_a();
    charge_jsr_abs_l();
    redraw_playfield_layer_b();
    ram_write8(tilemap_stream::playfield_scroll_flags,
               ram_read8(tilemap_stream::playfield_scroll_flags) | 0x08);
    charge(24); // ori.b #8,playfield_scroll_flags
    cycle_charge_return();
}

void print_player_code_text(uint32_t a0, uint32_t a1) {
    uint8_t three = ram_read8(three_player_cabinet);
    charge(16); // tst.b three_player_cabinet
    uint32_t table = code_positions_2p;
    if (!beq_s(three == 0)) {
        table = code_positions_3p;
        charge(12); // lea code_positions_3p,a2
        charge_bra();
    } else {
        charge(12); // lea code_positions_2p,a2
    }
    uint16_t entry = uint16_t(read16(a0 + slot::aux_word) - 4);
    charge(12); // move.w 2(a0),d0
    charge(4); // subq.w #4,d0
    ram_write16(text::text_cursor_row, read16(table + sign_extend16(entry)));
    charge(26); // move.w 0(a2,d0.w),text_cursor_row
    ram_write16(text::text_cursor_col, read16(table + sign_extend16(entry) + 2));
    charge(26); // move.w 2(a2,d0.w),text_cursor_col
    charge(12 + 8); // lea code_letters,a2; lea $44(a1),a3
    for (uint32_t i = 0; i < 3; ++i) {
        uint8_t code = read8(a1 + player_record::entry_codes + i);
        charge(4); // moveq #0,d0
        charge(12); // move.b $56(a1),d0 (then $57 and $58)
        uint8_t letter = read8(code_letters + code);
        charge(14); // move.b 0(a2,d0.w),d0
        write16(a1 + player_record::entry_name + 2 * i, uint16_t(0x2000 + letter));
        charge(8); // addi.w #$2000,d0
        charge(8); // move.w d0,(a3)+
    }
    write16(a1 + player_record::entry_name + 6, 0); // the name's end word
    charge(16); // clr.w $4A(a1)
    charge(8); // lea $44(a1),a0
    charge_jsr_abs_l();
    text_print_big_c(a1 + player_record::entry_name);
    cycle_charge_return();
}

// 0x0612E6, 0x068294: two identical copies, a state routine: steps the object's glow phase and
// sets the six glow colours from the Y velocity of its direction
void pulse_glow_colours(uint32_t a0, uint32_t& d3) {
    uint32_t d0 = read8(a0 + pulse_phase);
    charge(12); // move.b $30(a0),d0
    write16(a0 + pulse_phase, uint16_t(read16(a0 + pulse_phase) + 0x200));
    charge(20); // addi.w #$200,$30(a0)
    uint32_t d1 = 0xFFFFFFB8u, d2 = 0, a1 = 0, x = 0; // the speed byte $B8
    charge(4); // moveq #-$48,d1
    charge_jsr_abs_l();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    int8_t b = int8_t(uint8_t(d2 >> 16));
    charge(4); // moveq #0,d0
    charge(4); // swap d2
    charge(4); // move.b d2,d0
    if (!bpl_s(b >= 0)) {
        b = int8_t(-b);
        charge(4); // neg.b d0
    }
    uint8_t v = uint8_t(b + 32);
    charge(8 + 12); // addi.b #32,d0; lea glow_colours,a1
    for (uint32_t i = 0; i < 6; ++i) {
        bus_write32(glow_colours + 4 * i, uint8_t(v + 8 * i));
        charge(12); // move.l d0,(a1)+
        charge(4); // addq.b #8,d0
    }
    cycle_charge_return();
}

void fill_ffa000_table(uint32_t a0) {
    charge(12); // lea text_unpack_buffer,a1
    charge(4); // moveq #63,d7
    uint32_t d7 = 63;
    for (uint32_t k = 0; k < 64; ++k) {
        uint16_t w = uint16_t(read16(a0 + 2 * k) - stored_text_offset);
        charge(8); // move.w (a0)+,d0
        charge(8); // subi.w #stored_text_offset,d0
        charge(4); // move.w d0,d1
        uint16_t out = uint16_t((w & 0xF000) | ((w >> 4) & 0x00FF));
        charge(8); // andi.w #$F000,d0
        charge(14); // lsr.w #4,d1
        charge(8); // andi.w #$FF,d1
        charge(4); // or.w d1,d0
        ram_write16(text_unpack_buffer + 2 * k, out);
        charge(8); // move.w d0,(a1)+
        if (!charge_dbcc(d7)) break;
    }
    cycle_charge_return();
}

namespace {
void pulse_glow_colours_thunk(M68kRegs& r) { pulse_glow_colours(r.a[0], r.d[3]); }
} // namespace
M68K_ROUTINE(0x0612E6, pulse_glow_colours_thunk);
M68K_ROUTINE(0x068294, pulse_glow_colours_thunk);
