// Scroll registers, the vertical-blank scroll jobs, video control requests and the one-shot
// tilemap clears: main code sets RAM words, the vertical blank writes the chips.
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/playfield/playfield.h"

using namespace core;
using namespace rt;

namespace {

// A word copied from work RAM into a chip register or another word (register load, store).
void put(uint32_t address, uint16_t value) {
    write16(address, value);
    charge(16); // move.w d0,abs.l
}

uint16_t load(uint32_t address) {
    uint16_t v = ram_read16(address);
    charge(16); // move.w abs.l,d0
    return v;
}

// The camera and the view centre from a fixed pair, when the pair's select bit is set.
void camera_from_pair(uint8_t select, Imm8 bit, uint16_t x, uint16_t y) {
    charge(10); // btst #n,d1
    if (beq_s((select & bit.value) == 0)) return;
    put(camera::camera_x, x);
    charge(8); // addi.w #128,d0
    put(camera::view_centre_x, uint16_t(x + 128));
    put(camera::camera_y, y);
    charge(8); // addi.w #160,d2
    put(camera::view_centre_y, uint16_t(y + 160));
}

void write_scroll_fixed() {
    uint8_t select = ram_read8(fixed_scroll_camera_select);
    charge(16); // move.b fixed_scroll_camera_select,d1
    // Pair 1: layer 1.
    uint16_t x = load(fixed_scroll_1_x);
    put(0x300004, x);
    put(tilemap_stream::layer2_stream_pos + 2, x);
    uint16_t y = load(fixed_scroll_1_x + 2);
    put(0x300002, y);
    put(tilemap_stream::layer2_stream_pos, y);
    camera_from_pair(select, 0x01, x, y);
    // Pair 2: layer 2.
    x = load(fixed_scroll_1_x + 4);
    put(0x300008, x);
    put(tilemap_stream::layer2_stream_pos + 2, x);
    y = load(fixed_scroll_1_x + 6);
    put(0x300006, y);
    put(tilemap_stream::layer2_stream_pos, y);
    camera_from_pair(select, 0x02, x, y);
    // Pair 3: layers 3 and 4.
    x = load(fixed_scroll_1_x + 8);
    put(0x310004, x);
    put(0x310008, x);
    put(tilemap_stream::layer34_stream_pos + 2, x);
    y = load(fixed_scroll_1_x + 10);
    put(0x310002, y);
    put(0x310006, y);
    charge(10); // btst #2,d1
    if (beq_s((select & 0x04) == 0)) return;
    put(tilemap_stream::layer34_stream_pos, y);
    camera_from_pair(select, 0x04, x, y);
}

void write_scroll_follow() {
    uint16_t x = load(camera::camera_x);
    uint16_t y = load(camera::camera_y);
    uint8_t layer2 = ram_read8(layer2_follows_camera);
    charge(16); // tst.b layer2_follows_camera
    if (!beq_s(layer2 == 0)) {
        put(0x300008, x);
        put(tilemap_stream::layer2_stream_pos + 2, x);
        put(0x300006, y);
        put(tilemap_stream::layer2_stream_pos, y);
    }
    uint8_t layer3 = ram_read8(layer3_follows_camera);
    charge(16); // tst.b layer3_follows_camera
    if (!beq_s(layer3 == 0)) {
        put(0x310004, x);
        put(0x310008, x);
        put(tilemap_stream::layer34_stream_pos + 2, x);
        put(0x310002, y);
        put(0x310006, y);
        put(tilemap_stream::layer34_stream_pos, y);
    }
    charge(8); // addi.w #128,d0
    put(camera::view_centre_x, uint16_t(x + 128));
    charge(8); // addi.w #160,d2
    put(camera::view_centre_y, uint16_t(y + 160));
}

} // namespace

void write_scroll_registers() {
    uint16_t mode = ram_read16(fixed_scroll_mode);
    charge(16); // tst.w fixed_scroll_mode
    if (bne_w(mode != 0)) write_scroll_fixed();
    else write_scroll_follow();
    cycle_charge_return();
}

void reset_scroll_registers() {
    for (uint32_t i = 0; i < 6; ++i) {
        ram_write16(fixed_scroll_1_x + 2 * i, 0);
        charge(20); // clr.w fixed_scroll_1_x
    }
    charge_bsr_w();
    write_scroll_registers();
    ram_write16(fixed_scroll_mode, 0);
    charge(20); // clr.w fixed_scroll_mode
    cycle_charge_return();
}

// 0x000826: the scroll job that writes the layer 2 scroll and, unless layer 3 follows the camera,
// the second chip's scroll registers from the job's words
void write_job_scroll_registers() {
    put(0x300008, load(job_scroll_2_x));
    put(0x300006, load(job_scroll_2_y));
    uint8_t layer3 = ram_read8(layer3_follows_camera);
    charge(16); // tst.b layer3_follows_camera
    if (bne_s(layer3 != 0)) return cycle_charge_return();
    uint16_t x = load(job_scroll_b_x);
    put(0x310008, x);
    put(0x310004, x);
    uint16_t y = load(job_scroll_b_y);
    put(0x310006, y);
    put(0x310002, y);
    cycle_charge_return();
}

// 0x00086C: draws the fixed 16-row tile block into the layer 2 tilemap
void draw_fixed_tile_block() {
    uint32_t source = fixed_tile_block;
    cycle_charge_fixed(12, 8); // lea fixed_tile_block,a0
    uint32_t row_counter = 15;
    cycle_charge_fixed(8, 4); // move.w #15,d1
    cycle_charge_fixed(12, 8); // lea $202000,a1
    for (uint32_t row = 0;; ++row) {
        uint32_t dest = 0x202000 + 64 * row;
        for (uint32_t i = 0; i < 8; ++i) {
            bus_write32(dest + 4 * i, bus_read32(source));
            source += 4;
            cycle_charge_fixed(20, 16); // move.l (a0)+,(a1)+
        }
        charge(8); // lea $20(a1),a1
        if (!charge_dbcc(row_counter)) break;
    }
    cycle_charge_return();
}

void write_video_ctrl_requests() {
    uint16_t r1 = load(video_ctrl_request_1);
    if (!beq_s(r1 == 0)) {
        ram_write16(video_ctrl_request_1, 0);
        charge(20); // clr.w video_ctrl_request_1
        bus_write16(0x30000A, 0x8380);
        charge(20); // move.w #$8380,$30000A
        bus_write16(0x31000A, ram_read16(back_layer_ctrl));
        charge(28); // move.w back_layer_ctrl,$31000A
    }
    uint16_t r2 = load(video_ctrl_request_2);
    if (!beq_s(r2 == 0)) {
        ram_write16(video_ctrl_request_2, 0);
        charge(20); // clr.w video_ctrl_request_2
        bus_write16(0x30000A, 0x0300);
        charge(20); // move.w #$300,$30000A
        bus_write16(0x31000A, 0x0808);
        charge(20); // move.w #$808,$31000A
    }
    cycle_charge_return();
}

namespace {

constexpr uint32_t clear_targets[] = {0x000824, 0x0008BE, 0x0008CA, 0x0008D4, 0x0008DE, 0x0008E8};
constexpr M68kCallSet clear_target_set = {clear_targets, 6};

} // namespace

void clear_tilemap_on_request() {
    uint16_t request = load(vblank_oneshot_request);
    if (beq_s(request == 0)) return cycle_charge_return();
    ram_write16(vblank_oneshot_request, 0);
    charge(20); // clr.w vblank_oneshot_request
    uint32_t target = read32(tilemap_clear_table + uint32_t(int32_t(int16_t(request))));
    cycle_charge_fixed(12, 8); // lea tilemap_clear_table,a0
    charge(18); // movea.l 0(a0,d0.w),a0
    charge_jmp_ind(); // jmp (a0)
    // A jump through the table: the routine's return ends this step.
    M68kRegs regs{};
    if (!m68k_call_known(clear_target_set, target, regs)) return cycle_charge_return();
}

M68K_ROUTINE(0x000826, write_job_scroll_registers);
M68K_ROUTINE(0x00086C, draw_fixed_tile_block);
