// The two sprite lists: the pieces of every drawn object's frame as 8-byte entries, placed
// relative to the camera, in the order the objects are visited.
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

namespace {

constexpr uint32_t sprite_frame_table = 0x082E20;
constexpr uint32_t list_bytes = 0x800;
constexpr uint16_t empty_entry[4] = {0x0100, 0x0000, 0xFF00, 0x0000};

void write_empty(uint32_t at) {
    for (uint32_t w = 0; w < 4; ++w) {
        bus_write16(at + 2 * w, empty_entry[w]);
        cycle_charge_plain(12); // move.w #imm,(a0)+
    }
}

// Appends every piece of `code`'s frame for the slot. The half-step rule moves each piece
// back by half the object's velocity.
// Registers: a3 the piece, d7 the count, d2 and d3 the screen position (whole part in the low
// word, fraction in the high word), d4 spawn_param in its high byte, d5 sprite_attr; a4 and a5
// the list pointers. The piece's select byte chooses between two copies of the entry code, one
// for each list; list A's copy ends with a bra.s past list B's.
void emit_frame(uint32_t s, uint32_t code, bool half_step, uint32_t& pa, uint32_t& pb) {
    uint32_t frame = rom_read32(sprite_frame_table + 4 * (code & 0x1FFF));
    // andi.w #$1FFF,d0; add.w d0,d0; add.w d0,d0; lea sprite_frame_table,a3;
    // movea.l 0(a3,d0.w),a3
    cycle_charge_plain(8 + 4 + 4 + 12 + 18);
    uint32_t count = m68k_data_read16(frame);
    cycle_charge_plain(8); // move.w (a3)+,d7
    uint32_t piece = frame + 2;
    uint32_t rel_x = m68k_read32(s + slot::x) - ram_read32(camera::camera_x);
    uint32_t rel_y = m68k_read32(s + slot::y) - ram_read32(camera::camera_y);
    // move.l 8(a0),d2; sub.l camera_x,d2; swap d2; move.l $C(a0),d3; sub.l camera_y,d3;
    // swap d3
    cycle_charge_plain(16 + 22 + 4 + 16 + 22 + 4);
    uint8_t param = m68k_read8(s + slot::spawn_param);
    uint8_t attr = m68k_read8(s + slot::sprite_attr);
    cycle_charge_plain(12 + 22 + 12); // move.b $10(a0),d4; lsl.w #8,d4; move.b $14(a0),d5
    for (;;) {
        uint8_t piece_flags = *m68k_data_pointer(piece);
        uint8_t select = *m68k_data_pointer(piece + 1);
        cycle_charge_plain(8 + 4); // move.w (a3),d1; tst.b d1
        bool to_b = bne_s(select != 0);
        uint8_t size = *m68k_data_pointer(piece + 2);
        uint8_t colour = *m68k_data_pointer(piece + 3);
        uint16_t tile = m68k_data_read16(piece + 4);
        uint16_t off_x = m68k_data_read16(piece + 6);
        uint16_t off_y = m68k_data_read16(piece + 8);
        uint16_t sx = uint16_t(playfield_steps::whole(rel_x) + off_x);
        uint16_t sy = uint16_t(playfield_steps::whole(rel_y) + off_y);
        // move.w 8(a3),d0; add.w d3,d0; move.w 6(a3),d6; add.w d2,d6
        cycle_charge_plain(12 + 4 + 12 + 4);
        if (half_step) {
            // The half-step rule, tested for every piece.
            uint8_t flags = m68k_read8(s + slot::flags);
            cycle_charge_plain(16); // btst #1,$24(a0)
            bool shift = !beq_s((flags & slot_flag::half_step) == 0);
            if (shift) {
                uint16_t mode = m68k_read16(s + slot::mode_word);
                cycle_charge_plain(12); // tst.w $1E(a0)
                shift = !bne_s(mode != 0);
            }
            if (shift) {
                // The y word in d0 and the x word in d6 moved back by half the velocity, each
                // through the other register.
                uint32_t back_y = uint32_t(int32_t(m68k_read32(s + slot::vel_y)) >> 1);
                sy = playfield_steps::whole((uint32_t(sy) << 16 | (rel_y & 0xFFFF)) - back_y);
                // move.l d3,d1; move.w d0,d1; swap d1; move.l $2C(a0),d0; asr.l #1,d0;
                // sub.l d0,d1; swap d1; move.w d1,d0
                cycle_charge_plain(4 + 4 + 4 + 16 + 10 + 8 + 4 + 4);
                uint32_t back_x = uint32_t(int32_t(m68k_read32(s + slot::vel_x)) >> 1);
                sx = playfield_steps::whole((uint32_t(sx) << 16 | (rel_x & 0xFFFF)) - back_x);
                // move.l d2,d1; move.w d6,d1; swap d1; move.l $28(a0),d6; asr.l #1,d6;
                // sub.l d6,d1; swap d1; move.w d1,d6; move.w (a3),d1
                cycle_charge_plain(4 + 4 + 4 + 16 + 10 + 8 + 4 + 4 + 8);
            }
        }
        uint32_t& p = to_b ? pb : pa;
        bus_write16(p + 2, sy);
        cycle_charge_plain(12); // move.w d0,2(a4) (a5 for list B, as below)
        uint16_t w0 = uint16_t(((piece_flags ^ param) & 0xC0) << 8);
        if ((piece_flags | param) & 0x20) w0 |= 0x2000;
        w0 |= sx & 0x1FF;
        bus_write16(p, w0);
        // move.w d1,d0; eor.w d4,d1; andi.w #$C000,d1; or.w d4,d0; andi.w #$2000,d0;
        // or.w d0,d1; andi.w #$1FF,d6; or.w d6,d1; move.w d1,(a4)
        cycle_charge_plain(4 + 4 + 8 + 4 + 8 + 4 + 8 + 4 + 8);
        uint16_t w2 = uint16_t(size << 8 | (colour ? colour : attr) | (attr & 0xE0));
        cycle_charge_plain(12 + 4); // move.w 2(a3),d0; tst.b d0
        if (!bne_s(colour != 0)) cycle_charge_plain(4); // move.b d5,d0
        bus_write16(p + 4, w2);
        // move.b d5,d6; andi.b #$E0,d6; or.b d6,d0; move.w d0,4(a4)
        cycle_charge_plain(4 + 8 + 4 + 12);
        bus_write16(p + 6, tile);
        p += 8;
        cycle_charge_plain(20 + 8); // move.w 4(a3),6(a4); addq.l #8,a4
        if (!to_b) charge_bra();
        piece += 10;
        cycle_charge_plain(8); // lea 10(a3),a3
        if (!charge_dbcc(count)) break;
    }
}

// |view_centre - whole| below extent + base, the visibility test of one axis.
bool within_view(uint32_t centre, uint32_t s, uint32_t field, uint32_t extent_field,
                 rt::Imm16 base) {
    uint16_t d = uint16_t(ram_read16(centre) - m68k_read16(s + field));
    cycle_charge_plain(16 + 12); // move.w centre,d0; sub.w field(a0),d0
    if (!bpl_s(rt::tst_w(d))) { // bpl.s
        d = uint16_t(-d);
        cycle_charge_plain(4); // neg.w d0
    }
    uint16_t limit = uint16_t(m68k_read8(s + extent_field) + base.value);
    cycle_charge_plain(4 + 12); // moveq #0,d1; move.b extent(a0),d1
    if (base.quick) cycle_charge_plain(4); // addq.w #base,d1
    else cycle_charge_plain(8);            // addi.w #base,d1
    cycle_charge_plain(4);                 // cmp.w d1,d0
    return !bcc_s(d >= limit); // bcc.s: outside the view
}

void draw_slot(uint32_t piece_size, uint32_t s, bool half_step, uint32_t& pa, uint32_t& pb) {
    (void)piece_size;
    uint8_t f = m68k_read8(s + slot::flags);
    m68k_write8(s + slot::flags, uint8_t(f & ~slot_flag::drawn));
    cycle_charge_plain(20); // bclr #0,$24(a0)
    uint16_t code = m68k_read16(s + slot::sprite_code);
    cycle_charge_plain(12); // move.w $26(a0),d0
    if (beq_s(code == 0)) {
        cycle_charge_return();
        return;
    }
    m68k_write8(s + slot::flags, uint8_t(f | slot_flag::drawn));
    cycle_charge_plain(20); // bset #0,$24(a0)
    emit_frame(s, code, half_step, pa, pb);
    cycle_charge_return();
}

void close_list(uint32_t end_variable, uint32_t pointer) {
    uint32_t old = ram_read32(end_variable);
    cycle_charge_plain(20); // move.l end,a1
    ram_write32(end_variable, pointer);
    cycle_charge_plain(20); // move.l a0,end
    do {
        write_empty(pointer);
        pointer += 8;
        cycle_charge_plain(6); // cmpa.l a1,a0
    } while (bcs_s(pointer < old));
}

void build(bool half_step) {
    bus_write16(sprite_build_mark, 0);
    cycle_charge_plain(20); // move.w #0,mark
    uint32_t pa = sprite_list_a;
    uint32_t pb = sprite_list_b;
    cycle_charge_plain(12 + 12); // lea sprite_list_a,a4; lea sprite_list_b,a5
    // half_step is the entry's own (build_sprite_lists or build_sprite_lists_half_step), each
    // calling its own draw routine: the board decides nothing here.
    void (*draw)(uint32_t, uint32_t, uint32_t&, uint32_t&) =
        half_step ? draw_object_sprites_half_step : draw_object_sprites;
    const ObjectGroup g8 = object_groups[8];
    const ObjectGroup g9 = object_groups[9];
    // A pool walk: lea first,a0 before the first slot; after each slot, whichever way it was
    // left, lea $60(a0),a0; cmpa.l #end,a0; bcs.s (the lists' writers hold every data register).
    auto walk = [](const ObjectGroup& g, auto&& visit) {
        uint32_t s = g.first;
        const uint32_t end = g.first + object_slot_size * g.count;
        cycle_charge_plain(12); // lea first,a0
        do {
            visit(s);
            s += object_slot_size;
            cycle_charge_plain(8 + 14); // lea $60(a0),a0; cmpa.l #end,a0
        } while (bcs_s(s < end));
    };
    walk(g8, [&](uint32_t s) { // group 8, early pass
        cycle_charge_plain(8); // tst.w (a0)
        if (beq_s(m68k_read16(s + slot::handler_id) == 0)) return;
        cycle_charge_plain(16); // btst #4,$10(a0)
        if (bne_s((m68k_read8(s + slot::spawn_param) & 0x10) != 0)) return;
        charge_bsr_w();
        draw(10, s, pa, pb);
    });
    // The draw order table: lea draw_order_table,a2 before the first entry; after each entry
    // cmpa.l #end,a2; bcs.s.
    auto draw_entry = [&](uint32_t s) {
        m68k_write8(s + slot::flags, uint8_t(m68k_read8(s + slot::flags) & ~slot_flag::drawn));
        cycle_charge_plain(20); // bclr #0,$24(a0)
        cycle_charge_plain(8);  // tst.w (a0)
        if (beq_s(m68k_read16(s + slot::handler_id) == 0)) return;
        uint16_t code = 0;
        if (!half_step) {
            code = m68k_read16(s + slot::flash_code);
            cycle_charge_plain(12); // move.w $22(a0),d0
            if (!bne_s(code != 0)) {
                code = m68k_read16(s + slot::sprite_code);
                cycle_charge_plain(12); // move.w $26(a0),d0
            }
        } else {
            code = m68k_read16(s + slot::sprite_code);
            cycle_charge_plain(12); // move.w $26(a0),d0
        }
        if (beq_s(code == 0)) return;
        if (!within_view(camera::view_centre_y, s, slot::y, slot::view_extent_y, 160)) return;
        if (!within_view(camera::view_centre_x, s, slot::x, slot::view_extent_x, 128)) return;
        m68k_write8(s + slot::flags, uint8_t(m68k_read8(s + slot::flags) | slot_flag::drawn));
        cycle_charge_plain(20); // bset #0,$24(a0)
        emit_frame(s, code, half_step, pa, pb);
    };
    cycle_charge_plain(12); // lea draw_order_table,a2
    uint32_t i = 0;
    do {
        uint32_t s = ram_read32(draw_order_table + 4 * i);
        cycle_charge_plain(12); // move.l (a2)+,a0
        draw_entry(s);
        ++i;
        cycle_charge_plain(14); // cmpa.l #end,a2
    } while (bcs_s(i < draw_order_count));
    walk(g8, [&](uint32_t s) { // group 8, late pass
        cycle_charge_plain(8); // tst.w (a0)
        if (beq_s(m68k_read16(s + slot::handler_id) == 0)) return;
        cycle_charge_plain(16); // btst #4,$10(a0)
        if (beq_s((m68k_read8(s + slot::spawn_param) & 0x10) == 0)) return;
        charge_bsr_w();
        draw(10, s, pa, pb);
    });
    walk(g9, [&](uint32_t s) { // group 9
        cycle_charge_plain(8); // tst.w (a0)
        if (beq_s(m68k_read16(s + slot::handler_id) == 0)) return;
        charge_bsr_w();
        draw(10, s, pa, pb);
    });
    const ObjectGroup fixed = {fixed_slots, fixed_slot_count};
    walk(fixed, [&](uint32_t s) { // the fixed slots: a vertical test only
        cycle_charge_plain(8); // tst.w (a0)
        if (beq_s(m68k_read16(s + slot::handler_id) == 0)) return;
        if (!within_view(camera::view_centre_y, s, slot::y, slot::view_extent_y, 160)) return;
        charge_bsr_w();
        draw(10, s, pa, pb);
    });
    close_list(sprite_list_end_a, pa);
    close_list(sprite_list_end_b, pb);
    bus_write16(sprite_build_mark, 3);
    cycle_charge_plain(20); // move.w #3,sprite_build_mark
    cycle_charge_return();
}

} // namespace

void draw_object_sprites(uint32_t piece_size, uint32_t s, uint32_t& pa, uint32_t& pb) {
    draw_slot(piece_size, s, false, pa, pb);
}

void draw_object_sprites_half_step(uint32_t piece_size, uint32_t s, uint32_t& pa, uint32_t& pb) {
    draw_slot(piece_size, s, true, pa, pb);
}

void build_sprite_lists() {
    build(false);
}

void build_sprite_lists_half_step() {
    build(true);
}

void clear_sprite_lists() {
    bus_write16(sprite_build_mark, 0);
    cycle_charge_plain(20); // move.w #0,sprite_build_mark
    const uint32_t lists[2] = {sprite_list_a, sprite_list_b};
    const uint32_t ends[2] = {sprite_list_end_a, sprite_list_end_b};
    for (int l = 0; l < 2; ++l) {
        uint32_t counter = 255;
        cycle_charge_plain(12); // lea list,a0
        uint32_t p = lists[l];
        do {
            write_empty(p);
            p += 8;
        } while (charge_dbcc(counter));
        ram_write32(ends[l], lists[l] + list_bytes);
        cycle_charge_plain(20); // move.l a0,end
    }
    bus_write16(sprite_build_mark, 3);
    cycle_charge_plain(20); // move.w #3,sprite_build_mark
    cycle_charge_return();
}
