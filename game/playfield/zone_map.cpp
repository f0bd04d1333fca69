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
    // move.w d0,d2; asr.w #2,d2; andi.w #$FFC0,d2; move.w d1,d3; andi.w #$FF00,d3;
    // asr.w #6,d3; or.w d3,d2; (x in d0, y in d1, which is kept)
    cycle_charge_plain(4 + 10 + 8 + 4 + 8 + 18 + 4);
    uint32_t entry = m68k_data_read32(zone_map + sign_extend16(coarse));
    cycle_charge_plain(12 + 18); // lea zone_map,a1; move.l 0(a1,d2.w),d2
    if (beq_s(entry == 0)) {
        x = 0;
        z = 1;
        cycle_charge_return();
        return;
    }
    uint32_t desc = zone_region_table + sign_extend16(uint16_t(entry));
    cycle_charge_plain(12 + 8); // lea table,a1; adda.w d2,a1
    uint16_t origin_y = m68k_data_read16(desc);
    uint16_t origin_x = m68k_data_read16(desc + 2);
    uint32_t cells = m68k_data_read32(desc + 4);
    // move.w d1,d2; sub.w (a1),d2; move.w d0,d3; sub.w 2(a1),d3; movea.l 4(a1),a1
    cycle_charge_plain(4 + 8 + 4 + 12 + 16);
    uint16_t offset = uint16_t(uint16_t(int16_t(uint16_t((yw - origin_y) & 0xFFF0)) >> 2) |
                               uint16_t(((xw - origin_x) & 0xFFF0) << 2));
    // andi.w #$FFF0,d2; asr.w #2,d2; andi.w #$FFF0,d3; lsl.w #2,d3; or.w d3,d2
    cycle_charge_plain(8 + 10 + 8 + 10 + 4);
    x = m68k_data_read32(cells + sign_extend16(offset));
    cycle_charge_plain(18); // move.l 0(a1,d2.w),d0
    z = x == 0 ? 1 : 0;
    cycle_charge_return();
}

void apply_zone_surface(uint32_t s) {
    uint16_t x = m68k_read16(s + slot::x);
    uint16_t y = m68k_read16(s + slot::y);
    cycle_charge_plain(12 + 12 + 4); // move.w 8(a0),d0; move.w $C(a0),d1; move.w d0,d4
    uint32_t z = zone_at(x, y);
    if (beq_s(z == 0)) {
        cycle_charge_return();
        return;
    }
    cycle_charge_plain(10 + 14);                  // btst #14,d0; lsl.w #4,d0
    if (!beq_s((z & 0x4000) == 0)) { // the surface sets y from x
        uint16_t index = uint16_t((uint16_t(z << 4)) | (x & 0x0F));
        int8_t sb = int8_t(*m68k_data_pointer(zone_surface_table + sign_extend16(index)));
        // andi.w #$F,d4; or.w d4,d0; lea zone_surface_table,a1; move.b 0(a1,d0.w),d2;
        // ext.w d2
        cycle_charge_plain(8 + 4 + 12 + 14 + 4);
        m68k_write16(s + slot::y, uint16_t((y & 0xFFF0) + sb));
        cycle_charge_plain(8 + 4 + 12); // andi.w #$FFF0,d1; add.w d2,d1; move.w d1,$C(a0)
        charge_bra();
    } else { // it sets x from y
        uint16_t index = uint16_t((uint16_t(z << 4)) | (y & 0x0F));
        int8_t sb = int8_t(*m68k_data_pointer(zone_surface_table + sign_extend16(index)));
        // move.w d1,d3; andi.w #$F,d3; or.w d3,d0; lea zone_surface_table,a1;
        // move.b 0(a1,d0.w),d2; ext.w d2
        cycle_charge_plain(4 + 8 + 4 + 12 + 14 + 4);
        m68k_write16(s + slot::x, uint16_t((x & 0xFFF0) + sb));
        cycle_charge_plain(8 + 4 + 12); // andi.w #$FFF0,d4; add.w d2,d4; move.w d4,8(a0)
    }
    cycle_charge_return();
}

void bounce_object_by_zone(uint32_t s) {
    uint32_t v = m68k_read8(s + slot::aux_word + 1);
    cycle_charge_plain(4 + 12); // moveq #0,d1; move.b 3(a0),d1
    if (!bne_s(v != 0)) {
        uint32_t d0 = m68k_read32(s + slot::vel_y), d1 = m68k_read32(s + slot::vel_x);
        uint32_t d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0, a3 = 0, x = 0;
        cycle_charge_plain(16 + 16); // move.l $2C(a0),d0; move.l $28(a0),d1
        charge_bsr_w();
        direction_of_velocity(d0, d1, d2, d3, d4, d5, d6, s, a1, a2, a3, x);
        v = d1 & 0xFFFF;
    }
    cycle_charge_plain(8); // cmpi.w #$50,d1
    if (!bcc_s(v >= 0x50)) {
        v = 0x50;
        cycle_charge_plain(4); // moveq #$50,d1
    }
    m68k_write8(s + slot::aux_word + 1, uint8_t(v));
    cycle_charge_plain(12); // move.b d1,3(a0)
    uint16_t zx = m68k_read16(s + slot::x);
    uint16_t zy = m68k_read16(s + slot::y);
    cycle_charge_plain(12 + 12); // move.w 8(a0),d0; move.w $C(a0),d1
    uint32_t z = zone_at(zx, zy);
    if (beq_s(z == 0)) {
        cycle_charge_return();
        return;
    }
    uint32_t sector = uint8_t(m68k_read8(s + slot::heading) + 7) >> 4;
    cycle_charge_plain(12 + 4 + 14); // move.b $25(a0),d2; addq.b #7,d2; lsr.b #4,d2
    uint16_t offset = uint16_t(uint16_t((z >> 16) << 5) | (2 * sector));
    cycle_charge_plain(4 + 16 + 4 + 4); // swap d0; lsl.w #5,d0; add.w d2,d2; or.w d2,d0
    uint32_t h = m68k_data_read16(zone_bounce_table + sign_extend16(offset)) & 0xFF;
    // lea zone_bounce_table,a1; move.w 0(a1,d0.w),d0; andi.w #$FF,d0
    cycle_charge_plain(12 + 14 + 8);
    m68k_write8(s + slot::heading, uint8_t(h));
    cycle_charge_plain(12); // move.b d0,$25(a0)
    uint32_t d0 = h, d1 = m68k_read8(s + slot::aux_word + 1), d2 = 0, d3 = 0, a1 = 0, x = 0;
    cycle_charge_plain(4 + 12); // moveq #0,d1; move.b 3(a0),d1
    charge_bsr_w();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    m68k_write32(s + slot::vel_x, d2);
    m68k_write32(s + slot::vel_y, d3);
    cycle_charge_plain(16 + 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
    cycle_charge_return();
}
