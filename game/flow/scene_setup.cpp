// The between-round scenes: five set-ups chosen by scene_index through the scene set-up table
// (camera, terrain, the step of the running stage script, placement list, video words and
// colours), the walk-in round's scene, and the fixed picture of four tile blocks in the back
// tilemaps.
#include <initializer_list>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

using namespace flow_steps;
using rt::charge;
using rt::store_byte;
using rt::store_long;
using rt::store_word;

namespace {

struct SceneSetup {
    uint16_t x, y;
    uint16_t terrain;
    uint32_t script; // 0: the running script is kept
    uint16_t step;
    uint32_t placement;
    uint16_t layer_a2, layer_b2;
    int32_t layer_b0, layer_b1; // -1: not written
    uint16_t priority;
    uint32_t palettes[5];
};

constexpr uint32_t common_palette = 0x0ECE00;
constexpr uint32_t palette_targets[5] = {0x380400, 0x380800, 0x381000, 0x381400, 0x381800};

template <const SceneSetup& v> void run_scene() {
    for (uint32_t a : {camera::camera_x, camera::scroll_x, camera::camera_step_base_x,
                       tilemap_stream::layer_a_map_x, tilemap_stream::layer_b_map_x,
                       camera::scroll_limit_left, camera::scroll_limit_right})
        store_word(a, v.x);
    for (uint32_t a :
         {camera::camera_y, camera::scroll_y, camera::camera_step_base_y, camera::scroll_limit_y})
        store_word(a, v.y);
    store_word(tilemap_stream::layer_a_map_y, uint16_t(v.y + 0x200));
    store_word(tilemap_stream::layer_b_map_y, uint16_t(v.y + 0x200));
    store_word(grid::grid_origin_x, uint16_t(v.x - 0x80));
    store_word(grid::grid_origin_y, uint16_t(v.y - 0x40));
    store_word(grid::terrain_step, v.terrain);
    call(build_terrain_grid);
    if (v.script) store_long(flow::stage_script_base, v.script);
    store_word(flow::stage_script_step, v.step);
    call(draw_background_from_fixed_map);
    store_long(services::placement_list_ptr, v.placement);
    store_word(layer_ctrl_a2, v.layer_a2);
    store_word(layer_ctrl_b2, v.layer_b2);
    if (v.layer_b0 >= 0) store_word(layer_ctrl_b0, uint16_t(v.layer_b0));
    if (v.layer_b1 >= 0) store_word(layer_ctrl_b1, uint16_t(v.layer_b1));
    store_word(dsw3_port, v.priority); // the priority control on write
    copy_palette_block(common_palette, 0x380000);
    for (uint32_t i = 0; i < 5; ++i) copy_palette_block(v.palettes[i], palette_targets[i]);
    cycle_charge_return();
}

constexpr SceneSetup scene_009192 = {0x100, 0x800, 0x20, 0, 0x30, 0x016994,
                                     0x2101, 0x2101, -1, -1, 0,
                                     {0x0F9000, 0x0F9400, 0x0F9800, 0x0F9C00, 0x0FA000}};
constexpr SceneSetup scene_00929A = {0x100, 0xA00, 0x24, 0, 0x30, 0x017094,
                                     0x2101, 0x2101, -1, -1, 0,
                                     {0x0FA400, 0x0FA800, 0x0FAC00, 0x0FB000, 0x0FB400}};
constexpr SceneSetup scene_0093A2 = {0x200, 0x800, 0x20, 0, 0x5C, 0x017E94,
                                     0x2101, 0x3111, 0x0808, 0x4040, 0x20,
                                     {0x0FB800, 0x0FBC00, 0x0FC000, 0x0FC400, 0x0FC800}};
constexpr SceneSetup scene_0094BA = {0x200, 0xA00, 0x28, 0, 0x70, 0x018B14,
                                     0x3101, 0x3111, -1, 0x2020, 0,
                                     {0x0FCC00, 0x0FD000, 0x0FD400, 0x0FD800, 0x0FDC00}};
constexpr SceneSetup scene_0095CA = {0x300, 0x800, 0x48, 0x00E5AA, 0x54, 0x0194E4,
                                     0x3101, 0x2101, -1, -1, 0,
                                     {0x0FE000, 0x0FE400, 0x0FE800, 0x0FEC00, 0x0FFC00}};

constexpr uint32_t scene_addresses[] = {0x009192, 0x00929A, 0x0093A2, 0x0094BA, 0x0095CA};
constexpr M68kCallSet scene_set = {scene_addresses, 5};

} // namespace

// 0x009192: between-round scene at (0x100, 0x800): the running script at step 48, placement list
// 0x016994 and the first round's colours
void scene_setup_009192() { run_scene<scene_009192>(); }
// 0x00929A: between-round scene at (0x100, 0xA00): the running script at step 48, placement list
// 0x017094 and the second round's colours
void scene_setup_00929A() { run_scene<scene_00929A>(); }
// 0x0093A2: between-round scene at (0x200, 0x800): the running script at step 92, placement list
// 0x017E94, layer words and the third round's colours
void scene_setup_0093A2() { run_scene<scene_0093A2>(); }
// 0x0094BA: between-round scene at (0x200, 0xA00): the running script at step 112, placement list
// 0x018B14, layer words and the fourth round's colours
void scene_setup_0094BA() { run_scene<scene_0094BA>(); }
// 0x0095CA: between-round scene at (0x300, 0x800): script 0x00E5AA at step 84, placement list
// 0x0194E4 and the fifth round's colours
void scene_setup_0095CA() { run_scene<scene_0095CA>(); }

M68K_ROUTINE(0x009192, scene_setup_009192);
M68K_ROUTINE(0x00929A, scene_setup_00929A);
M68K_ROUTINE(0x0093A2, scene_setup_0093A2);
M68K_ROUTINE(0x0094BA, scene_setup_0094BA);
M68K_ROUTINE(0x0095CA, scene_setup_0095CA);

void run_scene_setup() {
    M68kRegs regs{};
    uint16_t index = ram_read16(flow::scene_index);
    charge(16 + 12); // move.w scene_index,d0; lea scene_setup_table,a0
    call_from_table(scene_set, flow::scene_setup_table, index, regs);
    cycle_charge_return();
}

void setup_walk_in_scene() {
    for (uint32_t a : {camera::camera_x, camera::scroll_x, camera::camera_step_base_x,
                       tilemap_stream::layer_a_map_x, tilemap_stream::layer_b_map_x})
        store_word(a, 0x1880);
    store_word(camera::view_centre_x, 0x1900);
    store_word(grid::grid_origin_x, 0x1800);
    store_word(camera::scroll_limit_left, 0x1880);
    store_word(camera::scroll_limit_right, 0x1880);
    for (uint32_t a : {camera::camera_y, camera::scroll_y, camera::camera_step_base_y})
        store_word(a, 0x100);
    store_word(camera::view_centre_y, 0x1A0);
    store_word(grid::grid_origin_y, 0xC0);
    store_word(tilemap_stream::layer_a_map_y, 0x300);
    store_word(tilemap_stream::layer_b_map_y, 0x300);
    store_word(camera::scroll_limit_y, 0x930);
    store_long(flow::stage_script_base, 0x00E602);
    store_word(grid::terrain_step, 0x44);
    store_long(services::placement_list_ptr, 0x019674);
    frame_wait();
    call(draw_background_from_fixed_map);
    store_byte(tilemap_stream::playfield_scroll_flags, 9);
    call(draw_scene_tile_blocks);
    frame_wait();
    store_byte(core::layer3_follows_camera, 0);
    call(build_terrain_grid);
    copy_palette_block(0x0FF000, 0x381000);
    copy_palette_block(0x0FF400, 0x381400);
    store_word(core::back_layer_ctrl, 0xA5A5);
    cycle_charge_return();
}

void draw_scene_tile_blocks() {
    static constexpr struct {
        uint32_t source, target;
    } blocks[] = {{0x0E8C00, 0x208000}, {0x0E8E00, 0x208020}, {0x0E9600, 0x208400},
                  {0x0E9200, 0x208420}, {0x0E8C00, 0x20A000}, {0x0E8E00, 0x20A020},
                  {0x0E9600, 0x20A400}, {0x0E9200, 0x20A420}};
    for (const auto& b : blocks) {
        uint32_t a0 = b.source, a1 = b.target;
        charge(4 + 4 + 12 + 12); // moveq #15,d0; moveq #7,d1; lea source,a0; lea target,a1
        charge_jsr_abs_l();
        copy_tile_block(15, 7, a0, a1);
    }
    cycle_charge_return();
}
