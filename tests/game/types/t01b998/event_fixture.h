// Shared set-up of the timed-event tests: a synthetic ROM with the five event types in the
// handler table (group 2) and their state tables in the order of their routines' addresses,
// every spawn record they use (group 6, sprite code = the record, a few with types of their
// own), the sound table and the three players' records; frames run group 2 through the real
// runner.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <algorithm>
#include <string>
#include <vector>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/t01b998.h"
#include "tests/game/core_support.h"
#include "tests/game/objects_fixture.h"
#include "tests/game/types/family_fixture.h"

namespace event_test {

using namespace timed_event;
using objects_test::put_pool;
using objects_test::put_spawn_record;
using objects_test::put_type;

constexpr uint16_t event_type = 0x0080;     // the event under test
constexpr uint16_t child_type = 0x0084;     // most spawned objects
constexpr uint16_t companion_type = 0x0088; // record 0x3A00
constexpr uint16_t successor_type = 0x008C; // record 0x29A0
constexpr uint16_t follower_type = 0x0090;  // record 0x2980
constexpr uint8_t event_pool = 0x04;        // group 2
constexpr uint8_t child_pool = 0x10;        // group 6
constexpr uint32_t event_slot = 0xFEDA60;   // first slot of group 2
constexpr uint32_t child_first = 0xFEFB60;  // group 6
constexpr uint32_t state = 0x40;            // the event object's state word
constexpr uint32_t burst_bit = 0x02;        // byte: bit 7

inline uint32_t child_slot(uint32_t n) { return child_first + 0x60 * n; }

constexpr uint32_t hitter = 0xFF1AE0; // group 9, never walked here

// A hitter of player 2 (owner bits 0x04) with `hit_class`, of handler id `id`, linked to
// `object` as the hit pass links it.
inline void link_hitter(uint32_t object, uint8_t hit_class, uint16_t id = 0x7C) {
    family_test::link_hitter(hitter, object, hit_class, 0, id);
}

// Player 2's record pointer, for the scores of the hitter above.
inline void put_player_2_record(SyntheticRom& rom) {
    rom.put32(text::player_record_pointers + 4, 0xFF2860);
}

// Every record the events spawn: offsets (1, 2), sprite code = the record.
constexpr uint16_t records[] = {
    0x3EA0, 0x3320, 0x3A50, 0x2F90, 0x28D0, 0x3490, 0x29A0, 0x3880, 0x2990, 0x3590, 0x3190,
    0x3580, 0x31A0, 0x2470, 0x2480, 0x2490, 0x24A0, 0x24B0, 0x24C0, 0x24D0, 0x24E0, 0x24F0,
    0x2500, 0x2510, 0x2AF0, 0x2B00, 0x28B0, 0x28C0, 0x3600, 0x35C0, 0x3B20, 0x3A00, 0x3C50,
    0x2730, 0x2980,
};

struct EventRom {
    SyntheticRom rom;
    // `handler` in the handler table; `table` holds `routines` in state order 0, 4, 8, ...
    EventRom(uint32_t handler, uint32_t table, std::initializer_list<uint32_t> routines,
             uint16_t child_count = 32) {
        rom.put32(runner::object_handler_table + event_type, handler);
        put_type(rom, event_type, 0, 0, 0, event_pool, 0);
        put_pool(rom, event_pool, event_slot, 24, 0x60);
        for (uint16_t t : {child_type, companion_type, successor_type, follower_type})
            put_type(rom, t, 0, 0, 0, child_pool, 0);
        put_pool(rom, child_pool, child_first, child_count, 0x60);
        for (uint16_t rec : records) {
            uint16_t type = rec == 0x3A00   ? companion_type
                            : rec == 0x29A0 ? successor_type
                            : rec == 0x2980 ? follower_type
                                            : child_type;
            put_spawn_record(rom, rec, 1, 2, type, rec, 0, 0, 0);
        }
        uint32_t a = table;
        for (uint32_t r : routines) {
            rom.put32(a, r);
            a += 4;
        }
        for (uint16_t id = 1; id < 0x80; ++id) rom.put16(0x000B80 + 2 * id, id);
    }
};

struct EventTest {
    RoutineHarness h;
    M68kRegs regs{};
    explicit EventTest(const EventRom& r, uint16_t x = 1000, uint16_t y = 2000) : h(r.rom, false) {
        ram_write16(core::game_active, 0xFFFF);
        capture_sound_commands();
        h.ram.fill(event_slot, 0x60, 0);
        h.ram.w16(event_slot + slot::handler_id, event_type);
        h.ram.w16(event_slot + slot::x, x);
        h.ram.w16(event_slot + slot::y, y);
        h.ram.w16(text::event_seconds, 0xFFFF);
    }
    ~EventTest() { board_state.sound_command_hook = nullptr; }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) run_object_group_2(regs);
    }
    uint16_t state_word() const { return h.ram.r16(event_slot + state); }
    void set_state(uint16_t s) const { h.ram.w16(event_slot + state, s); }
    bool alive() const { return h.ram.r16(event_slot) == event_type; }
    // Fills the child pool with objects of no handler.
    void fill_children(uint32_t count) const {
        for (uint32_t i = 0; i < count; ++i) h.ram.w16(child_slot(i), 0x00FC);
    }
};

// The live children spawned from `record` (any when 0), by their sprite codes.
inline uint32_t children(uint16_t record = 0, uint32_t count = 32) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t s = child_slot(i);
        uint16_t id = ram_read16(s);
        if (id == 0 || id == 0x00FC) continue;
        if (record == 0 || ram_read16(s + slot::sprite_code) == record) ++n;
    }
    return n;
}
// The first live child of `record`, or 0.
inline uint32_t child_of(uint16_t record, uint32_t count = 32) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t s = child_slot(i);
        uint16_t id = ram_read16(s);
        if (id != 0 && id != 0x00FC && ram_read16(s + slot::sprite_code) == record) return s;
    }
    return 0;
}
// Positions of the children of `record`, in slot order.
inline std::vector<std::pair<uint16_t, uint16_t>> positions_of(uint16_t record) {
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t s = child_slot(i);
        if (ram_read16(s) == 0 || ram_read16(s + slot::sprite_code) != record) continue;
        out.push_back({ram_read16(s + slot::x), ram_read16(s + slot::y)});
    }
    return out;
}

inline std::vector<uint8_t> sounds() {
    std::vector<uint8_t> ids;
    for (const SoundWrite& w : sound_log()) ids.push_back(w.command);
    return ids;
}

// Players 1 and 3 active.
inline void two_players(const RoutineHarness& h) { h.ram.w8(players::active_players_mask, 0x05); }
inline uint32_t round_points_a(uint32_t player) {
    return ram_read32(0xFF2800 + 0x60 * player + player_record::round_points_a);
}

// The state tables of the five timed events.
constexpr uint32_t t_01C57C = 0x01C56C, t_01C33C = 0x01C32C, t_01BE6A = 0x01BE5A;
constexpr uint32_t t_01C840 = 0x01C830, t_01CA2E = 0x01CA12;

// The five timed events on their state tables, with `children` free child slots.
inline EventRom rom_01BE6A(uint16_t children = 32) {
    return EventRom(0x01BE6A, t_01BE6A, {0x01BE82, 0x01BEE4, 0x01C146, 0x01C192}, children);
}
inline EventRom rom_01C33C(uint16_t children = 32) {
    return EventRom(0x01C33C, t_01C33C, {0x01C354, 0x01C3AA, 0x01C486, 0x01C49A}, children);
}
inline EventRom rom_01C57C(uint16_t children = 32) {
    return EventRom(0x01C57C, t_01C57C, {0x01C5A0, 0x01C5D6, 0x01C608, 0x01C732}, children);
}
inline EventRom rom_01C840(uint16_t children = 32) {
    return EventRom(0x01C840, t_01C840, {0x01C858, 0x01C8BA, 0x01C9B8, 0x01C9E2}, children);
}
inline EventRom rom_01CA2E(uint16_t children = 32) {
    return EventRom(0x01CA2E, t_01CA2E,
                    {0x01CA46, 0x01CA8C, 0x01CAAC, 0x01CBBC, 0x01CC02, 0x01CC40, 0x01CC94},
                    children);
}

} // namespace event_test
