// The shared service calls: each operand form of a call takes the time of the instruction that
// loads it, and the same service work whatever the form.
#include <gtest/gtest.h>

#include "game/objects/call_steps.h"
#include "game/routine.h"
#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t obj = 0xFEC740;

// Runs every case of a table of operand forms on a fresh harness (set up by `prepare`) and
// checks that it takes its load_cycles more than the first case, whose operands are already in
// their registers (load_cycles 0); `same` checks that its result is the first case's.
template <typename Case, size_t N, typename Prepare, typename Run, typename Same>
void expect_load_times(const Case (&cases)[N], Prepare prepare, Run run, Same same) {
    ASSERT_EQ(cases[0].load_cycles, 0u);
    uint64_t base = 0;
    decltype(run(cases[0])) base_result{};
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        prepare(h);
        h.mark();
        auto result = run(c);
        if (&c == &cases[0]) {
            base = h.cycles();
            base_result = result;
            continue;
        }
        EXPECT_EQ(h.cycles(), base + c.load_cycles) << c.what;
        same(result, base_result, c.what);
    }
}

// A spawn step on the whole register set, a0 the object.
template <typename Case> uint32_t run_on_registers(const Case& c) {
    M68kRegs r{};
    r.a[0] = obj;
    return c.step(r);
}
void same_slot(uint32_t a, uint32_t b, const char* what) { EXPECT_EQ(a, b) << what; }
void no_set_up(const RoutineHarness&) {}

// The velocity call's loads of the direction (d0) and the speed (d1), timed against the call
// whose operands are both already in their registers: moveq #v,dn 4, move.w #v,dn 8 (a speed
// above 127), move.b dm,dn 4, move.b d16(a0),dn 12, and nothing for a loaded operand. The
// direction 0x40 and the speed 0x60 come in every form, so the velocity is the same.
TEST(CallSteps, VelocityOperandFormsTakeTheirLoadTimes) {
    struct Case {
        const char* what;
        call_steps::Velocity (*step)();
        uint64_t load_cycles;
    } cases[] = {
        {"loaded, loaded",
         [] { return call_steps::velocity(call_steps::loaded(0x40), call_steps::loaded(0x60)); },
         0},
        {"moveq, moveq", [] { return call_steps::velocity(0x40, 0x60); }, 4 + 4},
        {"register, loaded",
         [] {
             return call_steps::velocity(call_steps::in_register(0x40), call_steps::loaded(0x60));
         },
         4},
        {"field, loaded",
         [] {
             return call_steps::velocity(call_steps::from_field(obj, 0x25),
                                         call_steps::loaded(0x60));
         },
         12},
        {"loaded, field",
         [] {
             return call_steps::velocity(call_steps::loaded(0x40),
                                         call_steps::from_field(obj, 0x26));
         },
         12},
    };
    expect_load_times(
        cases,
        [](const RoutineHarness& h) {
            h.ram.w8(obj + 0x25, 0x40);
            h.ram.w8(obj + 0x26, 0x60);
        },
        [](const Case& c) { return c.step(); },
        [](call_steps::Velocity v, call_steps::Velocity base, const char* what) {
            EXPECT_EQ(v.x, base.x) << what;
            EXPECT_EQ(v.y, base.y) << what;
        });
}

// A speed that moveq cannot load (above 127) takes move.w #speed,d1: 8 more than the same speed
// already in d1.
TEST(CallSteps, VelocitySpeedAbove127TakesMoveWord) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.mark();
    call_steps::velocity(call_steps::loaded(0x40), call_steps::loaded(0x80));
    uint64_t loaded = h.cycles();
    h.mark();
    call_steps::velocity(call_steps::loaded(0x40), 0x80);
    EXPECT_EQ(h.cycles(), loaded + 8);
}

// The record load of a spawn on the whole register set, timed against the call whose record is
// already in d0: move.w #record,d0 8, move.w dn,d0 4.
TEST(CallSteps, SpawnRecordFormsTakeTheirLoadTimes) {
    struct Case {
        const char* what;
        uint32_t (*step)(M68kRegs& r);
        uint64_t load_cycles;
    } cases[] = {
        {"in d0", [](M68kRegs& r) { return register_steps::spawn_in_d0(r, 0x120); }, 0},
        {"immediate", [](M68kRegs& r) { return register_steps::spawn(r, 0x120); }, 8},
        {"register",
         [](M68kRegs& r) { return register_steps::spawn_from_register(r, 0x120); }, 4},
    };
    expect_load_times(cases, no_set_up, run_on_registers<Case>, same_slot);
}

// The offsets of a spawn at an offset, timed against the call whose offsets are already in d2
// and d3: moveq #v,dn 4 for -128..127, move.w #v,dn 8 beyond, move.w dn,dm 4 for a register.
TEST(CallSteps, SpawnOffsetLoadsTakeTheirTimes) {
    struct Case {
        const char* what;
        uint32_t (*step)(M68kRegs& r);
        uint64_t load_cycles;
    } cases[] = {
        {"in d2 d3",
         [](M68kRegs& r) {
             return register_steps::spawn_offset<OffsetLoad::in_d2_d3>(r, 0x120, 0, 0);
         },
         0},
        {"moveq, moveq", [](M68kRegs& r) { return register_steps::spawn_offset(r, 0x120, 0, -16); },
         4 + 4},
        {"move.w, moveq",
         [](M68kRegs& r) { return register_steps::spawn_offset(r, 0x120, 0x100, 0); }, 8 + 4},
        {"moveq, move.w",
         [](M68kRegs& r) { return register_steps::spawn_offset(r, 0x120, 127, -129); }, 4 + 8},
        {"registers",
         [](M68kRegs& r) {
             return register_steps::spawn_offset<OffsetLoad::registers>(r, 0x120, 0, 0);
         },
         4 + 4},
    };
    expect_load_times(cases, no_set_up, run_on_registers<Case>, same_slot);
}

// moveq writes its byte sign-extended into the whole data register (4); move.w #v,dn replaces
// the low word only (8). The spawn offsets (d2, d3) and the footprint id (d0).
TEST(CallSteps, MoveqWritesTheWholeRegisterAndMoveWordTheLowWord) {
    struct Case {
        const char* what;
        void (*load)(M68kRegs& r);
        uint32_t d0, d2, d3;
        uint64_t cycles;
    } cases[] = {
        {"moveq #-5,d2; move.w #300,d3",
         [](M68kRegs& r) { register_steps::load_offsets(r, -5, 300); }, 0x11112222, 0xFFFFFFFB,
         0x3333012C, 4 + 8},
        {"move.w #$100,d2; moveq #-128,d3",
         [](M68kRegs& r) { register_steps::load_offsets(r, 0x100, -128); }, 0x11112222,
         0x22220100, 0xFFFFFF80, 8 + 4},
        {"moveq #-3,d0", [](M68kRegs& r) { register_steps::load_footprint(r, -3); }, 0xFFFFFFFD,
         0x22222222, 0x33333333, 4},
        {"move.w #$80,d0", [](M68kRegs& r) { register_steps::load_footprint(r, 0x80); },
         0x11110080, 0x22222222, 0x33333333, 8},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        M68kRegs r{};
        r.d[0] = 0x11112222;
        r.d[2] = 0x22222222;
        r.d[3] = 0x33333333;
        h.mark();
        c.load(r);
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
        EXPECT_EQ(r.d[0], c.d0) << c.what;
        EXPECT_EQ(r.d[2], c.d2) << c.what;
        EXPECT_EQ(r.d[3], c.d3) << c.what;
    }
}

} // namespace
