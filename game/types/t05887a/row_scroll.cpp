// The row-scroll controller of the stage object 0x05BFFC: 32 row offsets in work RAM that the
// vertical blank copies to both back layers' row-scroll RAMs, raised by one every second frame
// while the camera is inside the controller's limits; one state holds two runs of bands still,
// one redraws the back-layer picture, and the last one ends the controller.
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t04ccca/t04ccca.h"
#include "game/types/t05887a/stage_local.h"

using namespace rt;
using namespace stage_object;

namespace {

// 32 words here; the wave effect of another stage reads the same RAM as 48 longs.
constexpr uint32_t row_scroll_table = wave_row_offsets;
constexpr uint32_t row_count = 32;
constexpr uint32_t copy_request = text::hud_job_request + 2; // byte: bit 5 copies the table
constexpr uint16_t limit_x = 5464;
constexpr uint16_t limit_y_still = 2000;
constexpr uint16_t limit_y_end = 2144;

void clear_table() {
    charge(12 + 4); // lea row_scroll_table,a1; moveq #31,d0
    uint32_t count = row_count - 1;
    for (uint32_t i = 0;; ++i) {
        ram_write16(row_scroll_table + 2 * i, 0);
        charge(12); // clr.w (a1)+; dbf d0,loop
        if (!charge_dbcc(count)) break;
    }
}

// The frames of the drift step: bit 0 of vblank_count clear and no object freeze.
bool drift_frame() {
    charge(16 + 8); // move.w vblank_count,d0; andi.w #1,d0
    if (bne_s((ram_read16(core::vblank_count) & 1) != 0)) return false;
    charge(16); // tst.w object_freeze
    return !bne_s(ram_read16(core::object_freeze) != 0);
}
// addq.w #1,(a1)+ over the 32 words, entry 0 first.
void raise_rows() {
    charge(12 + 4); // lea row_scroll_table,a1; moveq #31,d0
    uint32_t count = row_count - 1;
    for (uint32_t i = 0;; ++i) {
        uint32_t a = row_scroll_table + 2 * i;
        ram_write16(a, uint16_t(ram_read16(a) + 1));
        charge(12); // addq.w #1,(a1)+; dbf d0,loop
        if (!charge_dbcc(count)) break;
    }
}
bool drift() {
    if (!drift_frame()) return false;
    raise_rows();
    return true;
}

// The camera's x or y word against the limit; bcc.s: true while the whole part is below it.
bool below(uint32_t camera, Imm16 limit) {
    charge(20); // cmpi.w #limit,camera
    return !bcc_s(ram_read16(camera) >= limit.value);
}

void redraw() {
    charge_jsr_abs_l();
    draw_scene_tile_blocks();
}

// 0x05C300, 0x05C42C: the table cleared, its copy requested, never culled.
void start(M68kRegs& r) {
    clear_table();
    ram_write8(copy_request, uint8_t(ram_read8(copy_request) | 0x20));
    charge(24); // ori.b #$20,copy_request
    put8(r.a[0], slot::cull_margin, 0);
    add_state(r.a[0], 4);
    done();
}

// 0x05C324: drift until camera_x reaches its limit.
void drift_to_x(M68kRegs& r) {
    if (below(camera::camera_x, limit_x)) drift();
    else add_state(r.a[0], 4);
    done();
}

// 0x05C35C: drift with entries 5-11 and 20-26 held at 0 until camera_y reaches its limit,
// then the table cleared, the picture redrawn and state 168.
void drift_still_bands(M68kRegs& r) {
    if (!below(camera::camera_y, limit_y_still)) {
        clear_table();
        redraw();
        set_state(r.a[0], 168);
        return done();
    }
    if (!drift()) return done();
    for (uint32_t first : {5u, 20u}) {
        charge(12 + 4); // lea row_scroll_table+10,a1; moveq #6,d0
        uint32_t count = 6;
        for (uint32_t i = first;; ++i) {
            ram_write16(row_scroll_table + 2 * i, 0);
            charge(12); // clr.w (a1)+
            if (!charge_dbcc(count)) break;
        }
    }
    done();
}

// 0x05C3DC: in the drift frames, the picture redrawn and the drift; the state stays.
void redraw_drift(M68kRegs&) {
    if (!drift_frame()) return done();
    redraw();
    raise_rows();
    done();
}

// 0x05C450: drift until camera_y reaches its last limit, then the table cleared and the
// controller gone.
void drift_then_end(M68kRegs& r) {
    if (below(camera::camera_y, limit_y_end)) {
        drift();
        return done();
    }
    clear_table();
    free_slot(r.a[0]);
    done();
}

} // namespace

M68K_ROUTINE(0x05C300, start);
M68K_ROUTINE(0x05C42C, start);
M68K_ROUTINE(0x05C324, drift_to_x);
M68K_ROUTINE(0x05C35C, drift_still_bands);
M68K_ROUTINE(0x05C3DC, redraw_drift);
M68K_ROUTINE(0x05C450, drift_then_end);
