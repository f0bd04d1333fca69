// The zone map: a ROM map of the world in 16 x 16-pixel squares whose zone values give surface
// shapes and rebound rows.
#include "game/objects/objects.h"
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

namespace {

constexpr uint32_t zone_map = 0x080070;
constexpr uint32_t zone_region_table = 0x050ADC;
constexpr uint32_t zone_surface_table = 0x081E30;
constexpr uint32_t zone_bounce_table = 0x0509BC;

uint32_t zone_at(uint16_t x, uint16_t y) {
    uint32_t value = x;
    uint32_t z = 0;
    charge_bsr_w();
    zone_lookup(y, value, z);
    return value;
}

} // namespace

void zone_lookup(uint32_t y, uint32_t& x, uint32_t& z) {
    uint16_t xw = uint16_t(x), yw = uint16_t(y);
    uint16_t coarse = uint16_t((uint16_t(int16_t(xw) >> 2) & 0xFFC0) |
                               uint16_t(int16_t(uint16_t(yw & 0xFF00)) >> 6));
    cycle_charge_plain(4 + 10 + 8 + 4 + 8 + 18 + 4); // move, asr, andi, move, andi, asr, or
    uint32_t entry = m68k_data_read32(zone_map + sign_extend16(coarse));
    cycle_charge_plain(12 + 18); // lea zone_map,a1; move.l (a1,d0.w),d0
    if (charge_branch_byte(entry == 0)) {
        x = 0;
        z = 1;
        cycle_charge_return();
        return;
    }
    uint32_t desc = zone_region_table + sign_extend16(uint16_t(entry));
    cycle_charge_plain(12 + 8); // lea table,a1; adda.w d0,a1
    uint16_t origin_y = m68k_data_read16(desc);
    uint16_t origin_x = m68k_data_read16(desc + 2);
    uint32_t cells = m68k_data_read32(desc + 4);
    cycle_charge_plain(8 + 12 + 16);
    uint16_t offset = uint16_t(uint16_t(int16_t(uint16_t((yw - origin_y) & 0xFFF0)) >> 2) |
                               uint16_t(((xw - origin_x) & 0xFFF0) << 2));
    cycle_charge_plain(4 + 4 + 8 + 10 + 4 + 4 + 8 + 10 +
                       4); // subtract, mask and shift per axis; or
    x = m68k_data_read32(cells + sign_extend16(offset));
    cycle_charge_plain(18);
    z = x == 0 ? 1 : 0;
    cycle_charge_return();
}

void apply_zone_surface(uint32_t s) {
    uint16_t x = m68k_read16(s + slot::x);
    uint16_t y = m68k_read16(s + slot::y);
    cycle_charge_plain(12 + 12);
    uint32_t z = zone_at(x, y);
    if (charge_branch_byte(z == 0)) {
        cycle_charge_return();
        return;
    }
    cycle_charge_plain(10 + 14);                  // btst #14,d0; lsl.w #4,d0
    if (!charge_branch_byte((z & 0x4000) == 0)) { // the surface sets y from x
        uint16_t index = uint16_t((uint16_t(z << 4)) | (x & 0x0F));
        int8_t sb = int8_t(*m68k_data_pointer(zone_surface_table + sign_extend16(index)));
        cycle_charge_plain(8 + 4 + 14 + 8 + 4);
        m68k_write16(s + slot::y, uint16_t((y & 0xFFF0) + sb));
        cycle_charge_plain(12);
    } else { // it sets x from y
        uint16_t index = uint16_t((uint16_t(z << 4)) | (y & 0x0F));
        int8_t sb = int8_t(*m68k_data_pointer(zone_surface_table + sign_extend16(index)));
        cycle_charge_plain(8 + 4 + 14 + 8 + 4);
        m68k_write16(s + slot::x, uint16_t((x & 0xFFF0) + sb));
        cycle_charge_plain(12);
    }
    cycle_charge_return();
}

void bounce_object_by_zone(uint32_t s) {
    uint32_t v = m68k_read8(s + slot::aux_word + 1);
    cycle_charge_plain(4 + 12); // moveq #0,d1; move.b 3(a0),d1
    if (!charge_branch_byte(v != 0)) {
        uint32_t d0 = m68k_read32(s + slot::vel_y), d1 = m68k_read32(s + slot::vel_x);
        uint32_t d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0, a3 = 0, x = 0;
        cycle_charge_plain(16 + 16);
        charge_bsr_w();
        direction_of_velocity(d0, d1, d2, d3, d4, d5, d6, s, a1, a2, a3, x);
        v = d1 & 0xFFFF;
    }
    cycle_charge_plain(8); // cmpi.w #$50,d1
    if (!charge_branch_byte(v >= 0x50)) {
        v = 0x50;
        cycle_charge_plain(4);
    }
    m68k_write8(s + slot::aux_word + 1, uint8_t(v));
    cycle_charge_plain(12);
    uint32_t z = zone_at(m68k_read16(s + slot::x), m68k_read16(s + slot::y));
    cycle_charge_plain(12 + 12);
    if (charge_branch_byte(z == 0)) {
        cycle_charge_return();
        return;
    }
    uint32_t sector = uint8_t(m68k_read8(s + slot::heading) + 7) >> 4;
    cycle_charge_plain(12 + 4 + 14); // move.b, addq.b #7, lsr.b #4
    uint16_t offset = uint16_t(uint16_t((z >> 16) << 5) | (2 * sector));
    cycle_charge_plain(4 + 16 + 4 + 4); // swap, lsl.w #5, add.w, or.w
    uint32_t h = m68k_data_read16(zone_bounce_table + sign_extend16(offset)) & 0xFF;
    cycle_charge_plain(12 + 14);
    m68k_write8(s + slot::heading, uint8_t(h));
    cycle_charge_plain(12);
    uint32_t d0 = h, d1 = m68k_read8(s + slot::aux_word + 1), d2 = 0, d3 = 0, a1 = 0, x = 0;
    cycle_charge_plain(12);
    charge_bsr_w();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    m68k_write32(s + slot::vel_x, d2);
    m68k_write32(s + slot::vel_y, d3);
    cycle_charge_plain(2 * 16);
    cycle_charge_return();
}
