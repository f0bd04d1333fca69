// The services that a build calls, each run alone as the build's call runs it (without the
// call's own jsr, which is the build's instruction): a test replays a build's calls through
// these on a board of its own, set up as the build's was, with the fields the build writes
// before each call written plainly (no cycles). The replay's time is the part of the build's
// run that is not the build's own instructions.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "board/registry.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

namespace service_calls {

struct Replay {
    M68kRegs r{};
    // spawn_child_object from `record` with `parent` in a0: the new slot, or 0.
    uint32_t spawn(uint16_t record, uint32_t parent) {
        uint32_t z = 0;
        r.d[0] = record;
        r.a[0] = parent;
        spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
        return z ? 0 : r.a[1];
    }
    void notify(uint32_t a) { notify_parent(r.d[0], a, r.a[1]); }
    void grid_add(uint32_t a) { grid_add_object(a); }
    void stamp(uint16_t id, uint32_t a) { grid_stamp_footprint(id, a); }
    void key(uint32_t a) { set_draw_key_from_y(r.d[6], r.d[7], a); }
    void list_hi(uint32_t list) { apply_palette_group_list_hi(list); }
    void list_lo(uint32_t list) { apply_palette_group_list_lo(list); }
    void sparse_hi(uint32_t mode, uint32_t list) { apply_palette_sparse_hi(mode, list); }
};

// The cycles of the routine registered at `routine`, run with `object` in a0, less those of
// `replay` (its services run alone): the routine's own instructions. Each runs on a board of its
// own, which `with_board` makes and sets up as the routine's and hands to the function it is
// given.
template <typename WithBoard, typename ReplayFn>
int64_t own_cycles(WithBoard with_board, uint32_t routine, uint32_t object, ReplayFn replay) {
    int64_t run = 0, services = 0;
    with_board([&](RoutineHarness& h) {
        M68kRegs regs{};
        regs.a[0] = object;
        h.mark();
        m68k_registry_lookup(routine)(regs);
        run = int64_t(h.cycles());
    });
    with_board([&](RoutineHarness& h) {
        Replay calls;
        h.mark();
        replay(calls);
        services = int64_t(h.cycles());
    });
    return run - services;
}

} // namespace service_calls
