// Host time of the object services that aiming and animated objects call every frame: the
// direction and speed code between two points with the velocity built back from them, a spawn
// with its slot freed again, and one animation step.
#include <benchmark/benchmark.h>

#include "game/objects/objects.h"
#include "game/players/players.h"
#include "tests/support/harness.h"

namespace {

using namespace services;

// The image is built once and shared; each benchmark puts its own harness on it.
SyntheticRom& services_rom() {
    static SyntheticRom rom = [] {
        SyntheticRom r;
        // Fills every second word: i = 2 puts 0x0200 at offset 4, i = 62 puts 0x3E00 at offset
        // 124.
        for (uint32_t i = 2; i < 64; i += 2) r.put16(arctan_table + 2 * i, uint16_t(i * 256));
        r.put_bytes(quadrant_base_table, {0x00, 0x40, 0xC0, 0x80});
        for (uint32_t k = 0; k < 16; ++k) {
            r.put32(0x30000 + 4 * k, (16 - k) << 16);
            r.put32(0x30100 + 4 * k, 0x1000);
        }
        // All 16 sector records point to the same two lists, the falling one twice and then the
        // constant one twice, and all 16 speed pointers lead to one table. The data is thus the
        // same whichever entry is picked.
        for (uint32_t s = 0; s < 16; ++s) {
            uint32_t rec = speed_code_sectors + 16 * s;
            r.put32(rec, 0x30000)
                .put32(rec + 4, 0x30000)
                .put32(rec + 8, 0x30100)
                .put32(rec + 12, 0x30100);
            r.put32(speed_table_pointers + 4 * s, 0x40000);
        }
        for (uint32_t i = 0; i < 80; ++i) r.put32(0x40000 + 4 * i, i * 0x800);
        // The offset 0x20 here and in the pool table matches the d0 that BM_SpawnAndFree passes.
        uint32_t rec = spawn_record_table + 0x20;
        r.put16(rec + 6, 8).put16(rec + 8, 1);
        r.put8(object_type_table + 32 + 6, 0x10);
        uint32_t d = pool_table + 0x20;
        // 31 is the index of the last slot, not the count: the final address is 0xFEFB60 + 31 *
        // 0x60 = 0xFF0700, the start of slot 31.
        r.put32(d, 0xFEFB60).put16(d + 4, 31).put16(d + 6, 0x60).put32(d + 8, 0xFEFB60 + 31 * 0x60);
        r.put32(post_spawn_routine_table + 8, 0x000F64);
        r.put_bytes(0x70000, {0, 1, 0, 2, 0, 3, 0, 0});
        return r;
    }();
    return rom;
}

void BM_AimAtPoint(benchmark::State& state) {
    RoutineHarness h(services_rom());
    uint32_t n = 0;
    for (auto _ : state) {
        ++n;
        // The first point moves on every pass and crosses the fixed one on both axes, so the
        // directions vary. d1 repeats after 1,024 passes, d0 after 65,536.
        uint32_t d0 = 0x00400000 + (n & 0xFFFF) * 0x100, d1 = 0x00300000 + (n & 0x3FF) * 0x3000;
        uint32_t d2 = 0x00500000, d3 = 0x00500000, d4 = 0, d5 = 0, d6 = 0;
        uint32_t a1 = 0, a2 = 0, a3 = 0, x = 0;
        direction_between_points(d0, d1, d2, d3, d4, d5, d6, a1, a2, a3, x);
        velocity_from_direction(d0, d1, d2, d3, a1, x);
        benchmark::DoNotOptimize(d2 + d3);
    }
}
BENCHMARK(BM_AimAtPoint);

void BM_SpawnAndFree(benchmark::State& state) {
    RoutineHarness h(services_rom());
    h.ram.w16(players::active_player_count, 2);
    // Marks slots 31 down to 16 as taken, leaving 0 to 15.
    for (uint32_t i = 0; i < 16; ++i) h.ram.w16(0xFEFB60 + 0x60 * (31 - i), 4); // half full
    for (auto _ : state) {
        uint32_t d0 = 0x20, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
        spawn_child_object(d0, d1, 0xFEC740, a1, a2, a3, z);
        // Uses the a1 that the spawn set. Without this call the pool would fill up after a few
        // passes and the spawn would no longer do the same work.
        free_current_object(a1);
        benchmark::DoNotOptimize(a1);
    }
}
BENCHMARK(BM_SpawnAndFree);

void BM_AnimateObject(benchmark::State& state) {
    RoutineHarness h(services_rom());
    for (auto _ : state) {
        // Only these locals start afresh; the object's RAM at 0xFEC740 is not reset between
        // passes.
        uint32_t d0 = 0, d1 = 1, z = 0;
        animate_object(d0, d1, 0xFEC740, 0x70000, z);
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(BM_AnimateObject);

} // namespace

BENCHMARK_MAIN();
