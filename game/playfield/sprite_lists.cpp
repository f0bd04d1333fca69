// The two sprite lists: the pieces of every drawn object's frame as 8-byte entries, placed
// relative to the camera, in the order the objects are visited.
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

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
void emit_frame(uint32_t s, uint32_t code, bool half_step, uint32_t& pa, uint32_t& pb) {
    uint32_t frame = rom_read32(sprite_frame_table + 4 * (code & 0x1FFF));
    cycle_charge_plain(18); // move.l (a3,d0.w),a3
    uint32_t count = m68k_data_read16(frame);
    cycle_charge_plain(8); // move.w (a3)+,d7
    uint32_t piece = frame + 2;
    uint32_t rel_x = m68k_read32(s + slot::x) - ram_read32(cam::camera_x);
    uint32_t rel_y = m68k_read32(s + slot::y) - ram_read32(cam::camera_y);
    cycle_charge_plain(40); // two long subtractions of the camera and their swaps
    uint8_t param = m68k_read8(s + slot::spawn_param);
    uint8_t attr = m68k_read8(s + slot::sprite_attr);
    cycle_charge_plain(24);
    bool shift = half_step && (m68k_read8(s + slot::flags) & slot_flag::half_step) &&
                 m68k_read16(s + slot::mode_word) == 0;
    uint32_t back_x = uint32_t(int32_t(m68k_read32(s + slot::vel_x)) >> 1);
    uint32_t back_y = uint32_t(int32_t(m68k_read32(s + slot::vel_y)) >> 1);
    for (;;) {
        uint8_t piece_flags = *m68k_data_pointer(piece);
        uint8_t select = *m68k_data_pointer(piece + 1);
        uint8_t size = *m68k_data_pointer(piece + 2);
        uint8_t colour = *m68k_data_pointer(piece + 3);
        uint16_t tile = m68k_data_read16(piece + 4);
        uint16_t off_x = m68k_data_read16(piece + 6);
        uint16_t off_y = m68k_data_read16(piece + 8);
        cycle_charge_plain(8 + 8 + 8 + 8 + 8 + 8 + 8); // the piece's fields
        uint16_t sx = uint16_t(pf::whole(rel_x) + off_x);
        uint16_t sy = uint16_t(pf::whole(rel_y) + off_y);
        cycle_charge_plain(8); // two word additions
        if (shift) {
            cycle_charge_plain(4); // the half-step test
            sx = pf::whole((uint32_t(sx) << 16 | (rel_x & 0xFFFF)) - back_x);
            sy = pf::whole((uint32_t(sy) << 16 | (rel_y & 0xFFFF)) - back_y);
            cycle_charge_plain(36); // two 16.16 subtractions of the halved velocity
        } else if (half_step) {
            cycle_charge_plain(4);
        }
        uint16_t w0 = uint16_t(((piece_flags ^ param) & 0xC0) << 8);
        if ((piece_flags | param) & 0x20) w0 |= 0x2000;
        w0 |= sx & 0x1FF;
        uint16_t w2 = uint16_t(size << 8 | (colour ? colour : attr) | (attr & 0xE0));
        cycle_charge_plain(36); // the flip, blink and colour bits
        uint32_t& p = select == 0 ? pa : pb;
        cycle_charge_plain(10); // the list choice
        bus_write16(p, w0);
        bus_write16(p + 2, sy);
        bus_write16(p + 4, w2);
        bus_write16(p + 6, tile);
        cycle_charge_plain(32); // four word writes
        p += 8;
        piece += 10;
        cycle_charge_plain(8); // adda.w d6,a3
        if (!charge_dbcc(count)) break;
    }
}

// |view_centre - whole| below extent + base, the visibility test of one axis.
bool within_view(uint32_t centre, uint32_t s, uint32_t field, uint32_t extent_field,
                 uint16_t base) {
    uint16_t d = uint16_t(ram_read16(centre) - m68k_read16(s + field));
    cycle_charge_plain(16 + 12); // move.w centre,d0; sub.w field(a0),d0
    if (!charge_branch_byte((d & 0x8000) == 0)) {
        d = uint16_t(-d);
        cycle_charge_plain(4); // neg.w d0
    }
    uint16_t limit = uint16_t(m68k_read8(s + extent_field) + base);
    // moveq #0,d1; move.b extent(a0),d1; addi.w #base,d1; cmp.w d1,d0
    cycle_charge_plain(4 + 12 + 8 + 4);
    return !charge_branch_byte(!(d < limit)); // bcc.s: outside the view
}

void draw_slot(uint32_t piece_size, uint32_t s, bool half_step, uint32_t& pa, uint32_t& pb) {
    (void)piece_size;
    uint8_t f = m68k_read8(s + slot::flags);
    m68k_write8(s + slot::flags, uint8_t(f & ~slot_flag::drawn));
    cycle_charge_plain(20); // bclr #0,$24(a0)
    uint16_t code = m68k_read16(s + slot::sprite_code);
    cycle_charge_plain(12); // move.w $26(a0),d0
    if (charge_branch_byte(code == 0)) {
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
    } while (charge_branch_byte(pointer < old));
}

void build(bool half_step) {
    bus_write16(sprite_build_mark, 0);
    cycle_charge_plain(20); // move.w #0,mark
    uint32_t pa = sprite_list_a;
    uint32_t pb = sprite_list_b;
    cycle_charge_plain(24); // two lea
    void (*draw)(uint32_t, uint32_t, uint32_t&, uint32_t&) =
        half_step ? draw_object_sprites_half_step : draw_object_sprites;
    const ObjectGroup g8 = object_groups[8];
    const ObjectGroup g9 = object_groups[9];
    for (uint32_t i = 0; i < g8.count; ++i) { // group 8, early pass
        uint32_t s = g8.first + object_slot_size * i;
        cycle_charge_plain(8); // tst.w (a0)
        if (charge_branch_byte(m68k_read16(s + slot::handler_id) == 0)) continue;
        cycle_charge_plain(16); // btst #4,$10(a0)
        if (charge_branch_byte((m68k_read8(s + slot::spawn_param) & 0x10) != 0)) continue;
        charge_bsr_w();
        draw(10, s, pa, pb);
    }
    for (uint32_t i = 0; i < draw_order_count; ++i) { // the draw order table
        uint32_t s = ram_read32(draw_order_table + 4 * i);
        cycle_charge_plain(12); // move.l (a2)+,a0
        m68k_write8(s + slot::flags, uint8_t(m68k_read8(s + slot::flags) & ~slot_flag::drawn));
        cycle_charge_plain(20); // bclr #0,$24(a0)
        cycle_charge_plain(8);  // tst.w (a0)
        if (charge_branch_byte(m68k_read16(s + slot::handler_id) == 0)) continue;
        uint16_t code = 0;
        if (!half_step) {
            code = m68k_read16(s + slot::flash_code);
            cycle_charge_plain(12); // move.w $22(a0),d0
            if (!charge_branch_byte(code != 0)) {
                code = m68k_read16(s + slot::sprite_code);
                cycle_charge_plain(12); // move.w $26(a0),d0
            }
        } else {
            code = m68k_read16(s + slot::sprite_code);
            cycle_charge_plain(12); // move.w $26(a0),d0
        }
        if (charge_branch_byte(code == 0)) continue;
        if (!within_view(cam::view_centre_y, s, slot::y, slot::view_extent_y, 160)) continue;
        if (!within_view(cam::view_centre_x, s, slot::x, slot::view_extent_x, 128)) continue;
        m68k_write8(s + slot::flags, uint8_t(m68k_read8(s + slot::flags) | slot_flag::drawn));
        cycle_charge_plain(20); // bset #0,$24(a0)
        emit_frame(s, code, half_step, pa, pb);
    }
    for (uint32_t i = 0; i < g8.count; ++i) { // group 8, late pass
        uint32_t s = g8.first + object_slot_size * i;
        cycle_charge_plain(8); // tst.w (a0)
        if (charge_branch_byte(m68k_read16(s + slot::handler_id) == 0)) continue;
        cycle_charge_plain(16); // btst #4,$10(a0)
        if (charge_branch_byte((m68k_read8(s + slot::spawn_param) & 0x10) == 0)) continue;
        charge_bsr_w();
        draw(10, s, pa, pb);
    }
    for (uint32_t i = 0; i < g9.count; ++i) { // group 9
        uint32_t s = g9.first + object_slot_size * i;
        cycle_charge_plain(8); // tst.w (a0)
        if (charge_branch_byte(m68k_read16(s + slot::handler_id) == 0)) continue;
        charge_bsr_w();
        draw(10, s, pa, pb);
    }
    for (uint32_t i = 0; i < fixed_slot_count; ++i) { // the fixed slots: a vertical test only
        uint32_t s = fixed_slots + object_slot_size * i;
        cycle_charge_plain(8); // tst.w (a0)
        if (charge_branch_byte(m68k_read16(s + slot::handler_id) == 0)) continue;
        if (!within_view(cam::view_centre_y, s, slot::y, slot::view_extent_y, 160)) continue;
        charge_bsr_w();
        draw(10, s, pa, pb);
    }
    close_list(sprite_list_end_a, pa);
    close_list(sprite_list_end_b, pb);
    bus_write16(sprite_build_mark, 3);
    cycle_charge_plain(20);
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
    cycle_charge_plain(20);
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
    cycle_charge_plain(20);
    cycle_charge_return();
}
