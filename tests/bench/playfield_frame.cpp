// Host time of the playfield's per-frame work on a busy synthetic scene: the draw-order pass,
// both sprite-list builds and a hit check.
#include <benchmark/benchmark.h>

#include "game/objects/object_slot.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace {

// Every slot live and drawn, frames of four pieces, boxes on every code, keys in disorder.
SyntheticRom& scene_rom() {
    static SyntheticRom rom = [] {
        SyntheticRom r;
        for (uint32_t code = 1; code < 8; ++code) {
            uint32_t frame = 0x090000 + 0x40 * code;
            r.put32(0x082E20 + 4 * code, frame).put16(frame, 3);
            for (uint32_t p = 0; p < 4; ++p)
                r.put8(frame + 2 + 10 * p + 1, uint8_t(p & 1)).put16(frame + 2 + 10 * p + 4, 0x100);
            r.put8(0x08AE20 + 8 * code, 6).put8(0x08AE20 + 8 * code + 1, 6);
        }
        return r;
    }();
    return rom;
}

void fill_scene(const RoutineHarness& h) {
    build_draw_order_table();
    clear_sprite_lists();
    h.ram.w16(camera::view_centre_x, 128);
    h.ram.w16(camera::view_centre_y, 160);
    for (uint32_t n = 0; n < object_slot_count; ++n) {
        uint32_t s = object_slot_address(n);
        h.ram.w16(s + slot::handler_id, 0x10);
        h.ram.w16(s + slot::sprite_code, uint16_t(1 + n % 7));
        h.ram.w16(s + slot::draw_key, uint16_t((n * 97) % 300));
        h.ram.w16(s + slot::x, uint16_t(16 + (n * 37) % 224));
        h.ram.w16(s + slot::y, uint16_t(16 + (n * 53) % 288));
        h.ram.w8(s + slot::flags, slot_flag::drawn | slot_flag::hit_checks);
    }
}

void BM_SortAndBuild(benchmark::State& state) {
    RoutineHarness h(scene_rom(), false);
    fill_scene(h);
    for (auto _ : state) {
        sort_draw_order();
        build_sprite_lists_half_step();
        sort_draw_order();
        build_sprite_lists();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SortAndBuild);

void BM_HitCheck(benchmark::State& state) {
    RoutineHarness h(scene_rom(), false);
    fill_scene(h);
    for (auto _ : state)
        check_object_hits();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HitCheck);

} // namespace

BENCHMARK_MAIN();
