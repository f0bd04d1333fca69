// The five-stage core of the composite enemy 0x0598C2 on a planted state table: its set-up with
// the shuttle, a stage falling with its marker, the recovery with the kept hit points, the
// shuttle's drift and its exact 32-bit arrival, the last return, the closing countdown, and a
// core whose shuttle could not be made.
#include "tests/game/types/t0598c2/fixture.h"
#include "tests/support/registered_call.h"

using namespace composite_test;

namespace {

constexpr uint32_t core = own_slot(0);

struct Form {
    const char* name;
    uint32_t build, stage0, recovery, ret, last_stage, last_recovery, last_return;
    uint16_t state, shuttle_sprite, marker;
    int side;
    uint32_t vel_x;
};
const Form forms[] = {
    {"left", 0x05A4BE, 0x05A55A, 0x05A6C2, 0x05A6F0, 0x05A5FA, 0x05A8AA, 0x05A8D8, 0x94, 0x1265,
     0x3F50, -1, 0x00008000u},
    {"right", 0x05A50C, 0x05A60E, 0x05A92A, 0x05A958, 0x05A6AE, 0x05AB0C, 0x05AB3A, 0xAC, 0x108D,
     0x3F40, 1, 0xFFFF8000u},
};

// The form's table: set-up at 0x04; stage 0 at its state, its recovery 0x80 above, its return
// 0x60 above that; the last stage at 0x40, its recovery at 0xC0 and the last return at 0x120.
CompositeRom core_rom(const Form& f, uint16_t child_count = 32) {
    CompositeRom r(child_count);
    r.record(0x3DB0, 3, 5).record(0x3F50, 0, 1).record(0x3F40, 0, 2);
    r.at(table_0598c2, 0x04, f.build).at(table_0598c2, f.state, f.stage0);
    r.at(table_0598c2, uint16_t(f.state + 0x80), f.recovery);
    r.at(table_0598c2, uint16_t(f.state + 0xE0), f.ret);
    r.at(table_0598c2, 0x40, f.last_stage).at(table_0598c2, 0xC0, f.last_recovery);
    r.at(table_0598c2, 0x120, f.last_return);
    return r;
}

void put_core() {
    put_object(core, 0x04, 2, 200, 100);
    ram_write8(core + slot::spawn_param, 0x21);
    ram_write8(core + slot::reaction_armed, 0x10);
}

uint32_t shuttle() {
    return ram_read32(core + 0x48);
}

// The movement pass's step for the shuttle.
void move_shuttle() {
    uint32_t s = shuttle();
    RamView().w32(s + slot::x, RamView().r32(s + slot::x) + RamView().r32(s + slot::vel_x));
    RamView().w32(s + slot::y, RamView().r32(s + slot::y) + RamView().r32(s + slot::vel_y));
}

// The set-up: the core is its own group of five stages with the flash sprite 0x0DF5, its hit
// points kept and bit 6 of its attribute set; the shuttle 8 pixels out and 8 down from where its
// record puts it, in state 4 with its sprite and bit 6.
TEST(Composite0598C2Core, SetUpMakesTheShuttleBeside) {
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        CompositeRom rom = core_rom(f);
        FamilyTest t(rom);
        put_core();
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r32(core + slot::link), core);
        EXPECT_EQ(t.h.ram.r8(core + 0x44), 0x1F);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), f.state);
        EXPECT_EQ(t.h.ram.r16(core + slot::flash_source), 0x0DF5);
        EXPECT_EQ(t.h.ram.r8(core + 0x45), 2);
        EXPECT_EQ(t.h.ram.r8(core + slot::sprite_attr) & 0x40, 0x40);
        uint32_t s = shuttle();
        ASSERT_NE(s, 0u);
        EXPECT_EQ(t.h.ram.r16(s + slot::state), 4);
        EXPECT_EQ(t.h.ram.r16(s + slot::sprite_code), f.shuttle_sprite);
        EXPECT_EQ(t.h.ram.r8(s + slot::sprite_attr) & 0x40, 0x40);
        EXPECT_EQ(t.h.ram.r32(s + slot::x), uint32_t(203 + 8 * f.side) << 16);
        EXPECT_EQ(t.h.ram.r32(s + slot::y), uint32_t(105 + 8) << 16);
    }
}

// One stage: it falls with its bit cleared, its report and a marker kept by the shuttle; on the
// second call after the fall the core loses its sprite, gets its kept hit points back and sends
// the shuttle in at 0.5 a step; the shuttle, 8 pixels out with the core's fraction, is on the
// core's x after 16 steps, and the return puts it back out and down, frees the marker, shows
// 0x0DF4 and leaves the core 4 above the stage's state.
TEST(Composite0598C2Core, StageFallsAndTheShuttleArrivesAfterSixteenSteps) {
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        CompositeRom rom = core_rom(f);
        FamilyTest t(rom);
        put_core();
        run_0598c2(core);
        uint32_t s = shuttle();
        // Put the shuttle exactly 8 pixels out on the core's side, same fraction.
        t.h.ram.w32(s + slot::x, uint32_t(200 + 8 * f.side) << 16);
        uint16_t sprite = t.h.ram.r16(s + slot::sprite_code);
        link_hitter(core, 1, 5);
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), f.state + 0x80);
        EXPECT_EQ(t.h.ram.r8(core + 0x44), 0x1E);
        EXPECT_EQ(t.h.ram.r8(core + slot::last_published), 0x1E);
        uint32_t marker = t.h.ram.r32(s + 0x48);
        ASSERT_NE(marker, 0u);
        EXPECT_EQ(t.h.ram.r16(marker + slot::sprite_code), f.marker);
        unlink_hitter(core);
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), f.state + 0x80);
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), f.state + 0xE0);
        EXPECT_EQ(t.h.ram.r16(core + slot::sprite_code), 0);
        EXPECT_EQ(t.h.ram.r8(core + slot::hit_points), 2) << "the kept hit points";
        EXPECT_EQ(t.h.ram.r32(s + slot::vel_x), f.vel_x);
        EXPECT_EQ(t.h.ram.r32(s + slot::vel_y), 0xFFFF8000u);
        int steps = 0;
        while (t.h.ram.r16(core + slot::state) == f.state + 0xE0 && steps < 40) {
            run_0598c2(core);
            if (t.h.ram.r16(core + slot::state) != f.state + 0xE0) break;
            move_shuttle();
            ++steps;
        }
        EXPECT_EQ(steps, 16);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), f.state + 4);
        EXPECT_EQ(t.h.ram.r16(core + slot::sprite_code), 0x0DF4);
        EXPECT_EQ(t.h.ram.r32(s + slot::vel_x), 0u);
        EXPECT_EQ(t.h.ram.r32(s + slot::vel_y), 0u);
        EXPECT_EQ(t.h.ram.r16(s + slot::sprite_code), sprite + 1);
        EXPECT_EQ(t.h.ram.r32(s + slot::x), uint32_t(200 + 8 * f.side) << 16);
        EXPECT_EQ(t.h.ram.r32(s + slot::y), uint32_t(113 - 8 + 8) << 16);
        EXPECT_EQ(t.h.ram.r32(s + 0x48), 0u);
        EXPECT_EQ(t.h.ram.r16(marker + slot::handler_id), 0);
    }
}

// A shuttle whose x fraction differs from the core's never meets it: the core keeps waiting.
TEST(Composite0598C2Core, ShuttleWithAnotherFractionNeverArrives) {
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        CompositeRom rom = core_rom(f);
        rom.at(table_0598c2, 0x30, f.ret);
        FamilyTest t(rom);
        put_core();
        run_0598c2(core);
        uint32_t s = shuttle();
        t.h.ram.w32(s + slot::x, (uint32_t(200 + 8 * f.side) << 16) | 0x4000);
        t.h.ram.w32(s + slot::vel_x, f.vel_x);
        t.h.ram.w16(core + slot::state, 0x30);
        for (int k = 0; k < 40; ++k) {
            run_0598c2(core);
            move_shuttle();
        }
        EXPECT_EQ(t.h.ram.r16(core + slot::state), 0x30);
        EXPECT_NE(t.h.ram.r32(s + slot::vel_x), 0u);
    }
}

// The last stage leaves no marker; its return frees the shuttle and the marker it still keeps.
TEST(Composite0598C2Core, LastReturnFreesTheShuttleAndItsMarker) {
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        CompositeRom rom = core_rom(f);
        FamilyTest t(rom);
        put_core();
        run_0598c2(core);
        uint32_t s = shuttle();
        t.h.ram.w16(core + slot::state, 0x40);
        t.h.ram.w8(core + 0x44, 0x10);
        link_hitter(core, 1, 5);
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), 0xC0);
        EXPECT_EQ(t.h.ram.r8(core + 0x44), 0);
        EXPECT_EQ(t.h.ram.r32(s + 0x48), 0u);
        EXPECT_EQ(children(f.marker), 0u);
        uint32_t marker = child_slot(9);
        t.h.ram.w16(marker, child_type);
        t.h.ram.w32(s + 0x48, marker);
        t.h.ram.w16(core + slot::state, 0x120);
        t.h.ram.w32(s + slot::x, t.h.ram.r32(core + slot::x));
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(s + slot::handler_id), 0);
        EXPECT_EQ(t.h.ram.r16(marker + slot::handler_id), 0);
        EXPECT_EQ(t.h.ram.r32(s + 0x48), 0u);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), 0x120 - 0xDC);
    }
}

// A core whose shuttle could not be made keeps 0 as its shuttle, sends nothing in, and takes
// the missing shuttle as arrived at its first return call.
TEST(Composite0598C2Core, CoreWithoutAShuttleGoesOnWithItsStages) {
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        CompositeRom rom = core_rom(f, 1);
        FamilyTest t(rom);
        fill_child_pool();
        put_core();
        run_0598c2(core);
        EXPECT_EQ(shuttle(), 0u);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), f.state);
        link_hitter(core, 1, 5);
        run_0598c2(core);
        unlink_hitter(core);
        run_0598c2(core, 2);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), f.state + 0xE0);
        EXPECT_EQ(t.h.ram.r8(core + slot::hit_points), 2);
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), f.state + 4);
        EXPECT_EQ(t.h.ram.r16(core + slot::sprite_code), 0x0DF4);
        EXPECT_EQ(t.h.ram.r16(child_slot(0)), child_type) << "the filler is untouched";
    }
}

// The left form's stage 3 reports its fall only when its marker was made; the right form's
// reports either way. The other stages clear their own bit.
TEST(Composite0598C2Core, StageReportsAndMarkersByStage) {
    struct Case {
        uint32_t routine;
        uint8_t bit;
        uint16_t marker;
        bool report_without_marker;
    } cases[] = {
        {0x05A582, 0x02, 0x3F50, true},  {0x05A5AA, 0x04, 0x3F50, true},
        {0x05A5D2, 0x08, 0x3F50, false}, {0x05A636, 0x02, 0x3F40, true},
        {0x05A65E, 0x04, 0x3F40, true},  {0x05A686, 0x08, 0x3F40, true},
    };
    for (const Case& c : cases) {
        for (bool room : {true, false}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.routine << (room ? " room" : " full"));
            CompositeRom rom = core_rom(forms[0]);
            rom.at(table_0598c2, 0x50, c.routine);
            FamilyTest t(rom);
            put_core();
            run_0598c2(core);
            uint32_t s = shuttle();
            if (!room) fill_child_pool();
            t.h.ram.w16(core + slot::state, 0x50);
            link_hitter(core, 1, 5);
            run_0598c2(core);
            EXPECT_EQ(t.h.ram.r16(core + slot::state), 0xD0);
            EXPECT_EQ(t.h.ram.r8(core + 0x44), uint8_t(0x1F & ~c.bit));
            bool reported = room || c.report_without_marker;
            EXPECT_EQ(t.h.ram.r8(core + slot::last_published), reported ? 0x1F & ~c.bit : 0x1F);
            uint32_t marker = t.h.ram.r32(s + 0x48);
            if (room)
                EXPECT_EQ(t.h.ram.r16(marker + slot::sprite_code), c.marker);
            else
                EXPECT_EQ(marker, 0u);
        }
    }
}

// The closing countdown: on the call that finds the timer at 0, sprite 0x128F and the state
// 0x60 on.
TEST(Composite0598C2Core, ClosingCountdown) {
    for (uint32_t routine : {0x05A910u, 0x05AB72u}) {
        CompositeRom rom = core_rom(forms[0]);
        rom.at(table_0598c2, 0x60, routine);
        FamilyTest t(rom);
        put_member(core, 0x60, core);
        t.h.ram.w16(core + 0x38, 1);
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), 0x60);
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), 0xC0);
        EXPECT_EQ(t.h.ram.r16(core + slot::sprite_code), 0x128F);
    }
}

} // namespace

namespace {

// Every recovery routine: nothing while the timer runs; then the core without a sprite and with
// its kept hit points, the shuttle sent in at 0.5 a step toward the core and up, state + 0x60.
TEST(Composite0598C2Core, EveryRecoverySendsTheShuttleIn) {
    const uint32_t left[] = {0x05A6C2, 0x05A73A, 0x05A7B2, 0x05A82A, 0x05A8AA};
    const uint32_t right[] = {0x05A92A, 0x05A9A2, 0x05AA1A, 0x05AA92, 0x05AB0C};
    for (const Form& f : forms) {
        for (uint32_t routine : f.side < 0 ? left : right) {
            SCOPED_TRACE(::testing::Message() << std::hex << routine);
            CompositeRom rom = core_rom(f);
            rom.at(table_0598c2, 0x100, routine);
            FamilyTest t(rom);
            put_core();
            run_0598c2(core);
            uint32_t s = shuttle();
            ASSERT_NE(s, 0u);
            t.h.ram.w16(core + slot::state, 0x100);
            t.h.ram.w16(core + 0x38, 1);
            t.h.ram.w8(core + slot::hit_points, 0xFD);
            t.h.ram.w16(core + slot::sprite_code, 0x0DF6);
            run_0598c2(core);
            EXPECT_EQ(t.h.ram.r16(core + slot::state), 0x100);
            EXPECT_EQ(t.h.ram.r32(s + slot::vel_x), 0u);
            run_0598c2(core);
            EXPECT_EQ(t.h.ram.r16(core + slot::state), 0x160);
            EXPECT_EQ(t.h.ram.r16(core + slot::sprite_code), 0);
            EXPECT_EQ(t.h.ram.r8(core + slot::hit_points), 2);
            EXPECT_EQ(t.h.ram.r32(s + slot::vel_x), f.vel_x);
            EXPECT_EQ(t.h.ram.r32(s + slot::vel_y), 0xFFFF8000u);
        }
    }
}

// Every return routine: nothing while the shuttle's x differs from the core's, if only in its
// fraction; on arrival the shuttle stops and goes 8 out and 8 down with its next sprite, or with
// 0x0DF4 on the fourth return (the left form's also taking the core's spawn parameter), or is
// freed on the last; the marker it kept is freed; the core shows 0x0DF4, state - 0xDC.
TEST(Composite0598C2Core, EveryReturnPutsTheShuttleBackOrFreesIt) {
    enum Kind { next_sprite, standing, standing_with_param, freed };
    struct Case {
        uint32_t routine;
        int side;
        Kind kind;
    } cases[] = {
        {0x05A6F0, -1, next_sprite}, {0x05A768, -1, next_sprite},
        {0x05A7E0, -1, next_sprite}, {0x05A858, -1, standing_with_param},
        {0x05A8D8, -1, freed},       {0x05A958, 1, next_sprite},
        {0x05A9D0, 1, next_sprite},  {0x05AA48, 1, next_sprite},
        {0x05AAC0, 1, standing},     {0x05AB3A, 1, freed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        const Form& f = c.side < 0 ? forms[0] : forms[1];
        CompositeRom rom = core_rom(f);
        rom.at(table_0598c2, 0x160, c.routine);
        FamilyTest t(rom);
        put_core();
        run_0598c2(core);
        uint32_t s = shuttle();
        ASSERT_NE(s, 0u);
        uint32_t marker = child_slot(9);
        t.h.ram.w16(marker, child_type);
        t.h.ram.w32(s + 0x48, marker);
        t.h.ram.w16(core + slot::state, 0x160);
        t.h.ram.w16(core + slot::sprite_code, 0);
        t.h.ram.w16(s + slot::sprite_code, 0x0100);
        t.h.ram.w8(s + slot::spawn_param, 0);
        t.h.ram.w32(s + slot::vel_x, f.vel_x);
        t.h.ram.w32(s + slot::vel_y, 0xFFFF8000u);
        t.h.ram.w32(s + slot::x, (200u << 16) | 0x0001);
        t.h.ram.w32(s + slot::y, 90u << 16);
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), 0x160);
        EXPECT_EQ(t.h.ram.r16(marker), child_type);
        t.h.ram.w32(s + slot::x, 200u << 16);
        run_0598c2(core);
        EXPECT_EQ(t.h.ram.r16(core + slot::state), 0x160 - 0xDC);
        EXPECT_EQ(t.h.ram.r16(core + slot::sprite_code), 0x0DF4);
        EXPECT_EQ(t.h.ram.r16(marker), 0);
        EXPECT_EQ(t.h.ram.r32(s + 0x48), 0u);
        if (c.kind == freed) {
            EXPECT_EQ(t.h.ram.r16(s), 0);
            continue;
        }
        EXPECT_NE(t.h.ram.r16(s), 0);
        EXPECT_EQ(t.h.ram.r32(s + slot::vel_x), 0u);
        EXPECT_EQ(t.h.ram.r32(s + slot::vel_y), 0u);
        EXPECT_EQ(t.h.ram.r16(s + slot::sprite_code), c.kind == next_sprite ? 0x0101 : 0x0DF4);
        EXPECT_EQ(t.h.ram.r8(s + slot::spawn_param), c.kind == standing_with_param ? 0x21 : 0);
        EXPECT_EQ(t.h.ram.r32(s + slot::x), uint32_t(200 + 8 * c.side) << 16);
        EXPECT_EQ(t.h.ram.r32(s + slot::y), 98u << 16);
    }
}

} // namespace

namespace {

constexpr uint32_t parked = child_slot(4); // a shuttle's slot, held in either row

// A core in `state` at (200, 100), its own group with its five bits, and an object in the
// shuttle's slot; the core keeps it as its shuttle or (without) keeps 0.
void put_core_at(FamilyTest& t, uint16_t state, bool with_shuttle) {
    put_core();
    t.h.ram.w16(core + slot::state, state);
    t.h.ram.w32(core + slot::link, core);
    t.h.ram.w8(core + 0x44, 0x1F);
    put_object(parked, 0x04, 1, 192, 108);
    t.h.ram.w16(parked, child_type);
    t.h.ram.w32(core + 0x48, with_shuttle ? parked : 0);
}

// The board's writes through the shuttle run whether a shuttle was made or not (through the
// address 0 without one, where they are dropped): a falling stage that leaves its marker
// (move.l a1,$48(a2)) and a recovery that sends the shuttle in (move.l #v,$28(a1) and
// $2C(a1)) take the same time with and without a shuttle, and without one change no slot but
// the core's and the new marker's.
TEST(Composite0598C2Core, WritesThroughAMissingShuttleTakeTheBoardsTime) {
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        struct Step {
            const char* name;
            uint32_t routine;
            uint16_t state;
        };
        const Step steps[] = {{"stage", f.stage0, f.state}, {"recovery", f.recovery,
                                                            uint16_t(f.state + 0x80)}};
        for (const Step& st : steps) {
            SCOPED_TRACE(st.name);
            uint64_t cycles[2] = {};
            for (int with_shuttle = 0; with_shuttle < 2; ++with_shuttle) {
                CompositeRom rom = core_rom(f);
                FamilyTest t(rom);
                put_core_at(t, st.state, with_shuttle != 0);
                link_hitter(core, 1, 5);
                t.h.mark();
                call_registered(st.routine, core);
                cycles[with_shuttle] = t.h.cycles();
                EXPECT_NE(t.h.ram.r16(core + slot::state), st.state);
                uint32_t kept = t.h.ram.r32(parked + 0x48);
                EXPECT_EQ(kept != 0, with_shuttle && st.routine == f.stage0);
                EXPECT_EQ(t.h.ram.r32(parked + slot::vel_x),
                          with_shuttle && st.routine == f.recovery ? f.vel_x : 0u);
            }
            EXPECT_EQ(cycles[0], cycles[1]);
        }
    }
}

// The return of a core without a shuttle (a1 0): it takes the shuttle as arrived, then reads the
// long at 0x48 of ROM as the kept marker, as the board does. movea.l $48(a0),a1 16; move.w
// #$DF4,$26(a0) 16; addi.w #-$DC,$20(a0) 20; movea.l $48(a1),a2 16; beq.s taken 10; rts 16:
// 94 with that long 0. With the long naming a live slot: beq.s 8; clr.l $48(a1) 24; clr.w
// (a2) 12; rts 16: 128, and the clr.w goes to the address 0, not to that slot, which lives on.
TEST(Composite0598C2Core, ReturnWithoutAShuttleFreesNoSlotThatRomNames) {
    for (const Form& f : forms) {
        for (uint32_t named : {0u, parked}) {
            SCOPED_TRACE(testing::Message() << f.name << " " << std::hex << named);
            CompositeRom rom = core_rom(f);
            rom.rom.put32(0x000048, named);
            FamilyTest t(rom);
            put_core_at(t, uint16_t(f.state + 0xE0), false);
            t.h.mark();
            call_registered(f.ret, core);
            EXPECT_EQ(t.h.cycles(), named == 0 ? 94u : 128u);
            EXPECT_EQ(t.h.ram.r16(core + slot::state), f.state + 4);
            EXPECT_EQ(t.h.ram.r16(core + slot::sprite_code), 0x0DF4);
            EXPECT_EQ(t.h.ram.r16(parked + slot::handler_id), child_type);
        }
    }
}

} // namespace
