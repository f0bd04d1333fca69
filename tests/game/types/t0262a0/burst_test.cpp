// The burst effect object: bursts with their sounds and children, the same-frame run of the
// state 0x40 further on, chains of bursts, the animations and the draw key, each run frame by
// frame by the object runner.
#include "board/registry.h"
#include "tests/game/types/t0262a0/fixture.h"

using namespace t0262a0_test;

namespace {

constexpr uint32_t state_table = 0x02668C;
constexpr uint32_t heading_lists = 0x02673E;
constexpr uint32_t by_heading = 0x026718, sound_step = 0x0267AE, animate_first = 0x0267BA;
constexpr uint32_t first_list = 0x0267CE;

SyntheticRom burst_rom(uint16_t pool = 8) {
    SyntheticRom rom;
    put_handlers(rom);
    put_sound_table(rom);
    put_child_pool(rom, pool);
    put_record(rom, 0x3AC0);
    put_record(rom, 0x2770);
    put_list(rom, first_list, {0x0301, 0x0302});
    return rom;
}

void put_burst(RamView ram, uint16_t state, uint8_t heading = 0) {
    ram.fill(own, 0x60, 0);
    ram.w16(own + slot::handler_id, burst_type);
    ram.w16(own + slot::y, 0x0400);
    ram.w16(own + slot::state, state);
    ram.w8(own + slot::heading, heading);
}

bool live() { return ram_read16(own + slot::handler_id) != 0; }

// Children by the record that made them (their sprite code is the record offset).
uint32_t children_of(uint16_t record, uint16_t pool = 8) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < pool; ++i)
        if (ram_read16(pool_slot(i)) != 0 && ram_read16(pool_slot(i) + slot::sprite_code) == record)
            ++n;
    return n;
}

TEST(BurstObject, EachBurstPlaysItsSoundMakesItsChildrenAndRunsTheStateFurtherOnAtOnce) {
    struct Case {
        uint32_t entry;
        std::vector<uint8_t> sounds;
        uint16_t record;
        uint32_t children;
    } cases[] = {
        {0x0267DA, {0x34}, 0x3AC0, 1}, {0x026800, {0x32}, 0x3AC0, 1},
        {0x026826, {0x31}, 0x3AC0, 1}, {0x02684C, {0x34}, 0, 0},
        {0x02686A, {0x32}, 0, 0},      {0x026888, {0x31}, 0, 0},
        {0x0268A6, {0x34}, 0x2770, 1}, {0x0268CC, {0x32}, 0x2770, 1},
        {0x0268F2, {0x31}, 0x2770, 1}, {0x026918, {0x34}, 0x2770, 1},
        {0x02693E, {0x32}, 0x2770, 1}, {0x026964, {0x31}, 0x2770, 1},
        {0x02691E, {}, 0x2770, 1},     {0x026944, {}, 0x2770, 1},
        {0x02696A, {}, 0x2770, 1},     {0x02698A, {0x34}, 0x2770, 3},
    };
    // Run by the handler from the state table, or entered at the burst's own address.
    for (bool by_address : {false, true})
    for (const Case& c : cases) {
        SyntheticRom rom = burst_rom();
        rom.put32(state_table + 0x08, c.entry);
        rom.put32(state_table + 0x48, animate_first);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_burst(h.ram, 0x08);
        h.ram.w16(own + slot::anim_timer, 0x0304); // a list in progress restarts
        h.ram.w8(own + slot::sprite_attr, 0x40);
        if (by_address) {
            M68kRegs regs{};
            regs.a[0] = own;
            m68k_registry_lookup(c.entry)(regs);
        } else {
            run_frame();
        }
        EXPECT_EQ(sounds(), c.sounds) << std::hex << c.entry;
        EXPECT_EQ(live_children(8), c.children) << std::hex << c.entry;
        if (c.children) {
            EXPECT_EQ(children_of(c.record), c.children) << std::hex << c.entry;
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x48) << std::hex << c.entry;
        // The animation ran in the same frame from its first word.
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0301) << std::hex << c.entry;
        EXPECT_EQ(h.ram.r8(own + slot::anim_timer), 2) << std::hex << c.entry;
        EXPECT_EQ(h.ram.r8(own + slot::anim_index), 2) << std::hex << c.entry;
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), by_address ? 0 : 0x4000) << std::hex << c.entry;
        // The next frame runs the animation only.
        run_frame();
        EXPECT_EQ(sounds().size(), c.sounds.size());
        EXPECT_EQ(live_children(8), c.children);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x48);
    }
}

TEST(BurstObject, TripleBurstMakesWhatThePoolHoldsAndGoesOnAllTheSame) {
    for (uint16_t free_slots : {3, 2, 1, 0}) {
        SyntheticRom rom = burst_rom(3);
        rom.put32(state_table, 0x02698A).put32(state_table + 0x40, animate_first);
        RoutineHarness h(rom);
        start_game(h.ram);
        for (uint16_t i = free_slots; i < 3; ++i) h.ram.w16(pool_slot(i), 0x0008);
        put_burst(h.ram, 0);
        run_frame();
        EXPECT_EQ(children_of(0x2770, 3), free_slots) << free_slots;
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x34}) << free_slots;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x40);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0301);
    }
}

TEST(BurstObject, BurstsChainWithinOneFrameHoweverManyTheTableHolds) {
    // A burst at every 0x40 from 0 to 0x7F80, then the animation at 0x7FC0: 511 bursts run in
    // one frame, each with its sound.
    SyntheticRom rom = burst_rom();
    for (uint32_t s = 0; s < 0x7FC0; s += 0x40) rom.put32(state_table + s, 0x02684C);
    rom.put32(state_table + 0x7FC0, 0x0269C0); // its list lies between the table's entries
    put_list(rom, 0x0269D6, {0x0301});
    RoutineHarness h(rom);
    start_game(h.ram);
    put_burst(h.ram, 0);
    run_frame();
    EXPECT_EQ(sounds().size(), 511u);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x7FC0);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0301);
    EXPECT_TRUE(live());
}

TEST(BurstObject, EveryChainedBurstAddsTheSameCycles) {
    // One, two and three bursts before the animation in one frame: each burst adds its own
    // work, one call of the next routine and one return, the same for every link.
    auto frame_cycles = [](std::initializer_list<std::pair<uint16_t, uint32_t>> table,
                           uint16_t state, int frames) {
        SyntheticRom rom = burst_rom();
        for (auto [s, e] : table) rom.put32(state_table + s, e);
        RoutineHarness h(rom);
        start_game(h.ram);
        put_burst(h.ram, state);
        h.mark();
        for (int f = 0; f < frames; ++f) run_frame();
        return h.cycles();
    };
    uint64_t one = frame_cycles({{0, 0x02684C}, {0x40, animate_first}}, 0, 1);
    uint64_t two = frame_cycles({{0, 0x02684C}, {0x40, 0x02684C}, {0x80, animate_first}}, 0, 1);
    uint64_t three = frame_cycles(
        {{0, 0x02684C}, {0x40, 0x02684C}, {0x80, 0x02684C}, {0xC0, animate_first}}, 0, 1);
    EXPECT_GT(two, one);
    EXPECT_EQ(three - two, two - one);
}

TEST(BurstObject, SoundStepHandsOnToTheNextEntryInTheNextFrame) {
    SyntheticRom rom = burst_rom();
    rom.put32(state_table, sound_step).put32(state_table + 4, 0x02684C);
    rom.put32(state_table + 0x44, animate_first);
    RoutineHarness h(rom);
    start_game(h.ram);
    put_burst(h.ram, 0);
    run_frame();
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x31});
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
    run_frame();
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x31, 0x34}));
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x44);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0301);
}

TEST(BurstObject, HeadingPicksOneOfEightListsRoundedToTheNearestDirection) {
    struct Case {
        uint8_t heading;
        uint32_t list;
    } cases[] = {{0xF0, 0}, {0x00, 0}, {0x0F, 0}, {0x10, 1}, {0x2F, 1}, {0x30, 2},
                 {0x80, 4}, {0xCF, 6}, {0xD0, 7}, {0xEF, 7}};
    for (const Case& c : cases) {
        SyntheticRom rom = burst_rom();
        rom.put32(state_table, by_heading);
        for (uint32_t k = 0; k < 8; ++k) {
            rom.put32(heading_lists + 4 * k, 0x050000 + 0x10 * k);
            put_list(rom, 0x050000 + 0x10 * k, {uint16_t(0x0400 + k)});
        }
        RoutineHarness h(rom);
        start_game(h.ram);
        put_burst(h.ram, 0, c.heading);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0400 + c.list) << std::hex << +c.heading;
        EXPECT_TRUE(live());
        run_frame(); // one code at frame time 1: the list ends in the second call
        EXPECT_FALSE(live()) << std::hex << +c.heading;
    }
}

TEST(BurstObject, AnimationsPlayTheirListOnceAtFrameTimeThreeAndFreeAtItsEnd) {
    const uint32_t entries[][2] = {{0x0267BA, 0x0267CE}, {0x0269C0, 0x0269D6},
                                   {0x0269E8, 0x0269FE}, {0x026A10, 0x026A26},
                                   {0x026A38, 0x026A4E}, {0x026A6C, 0x026A82},
                                   {0x026AA8, 0x026ABE}, {0x026ADC, 0x026AF2}};
    for (const auto& e : entries) {
        SyntheticRom rom = burst_rom();
        rom.put32(state_table, e[0]);
        put_list(rom, e[1], {0x0501, 0x0502});
        RoutineHarness h(rom);
        start_game(h.ram);
        put_burst(h.ram, 0);
        h.ram.w8(own + slot::sprite_attr, 0x20);
        // Two codes at frame time 3: the third run-out restarts the list in the 5th call.
        int frames = 0;
        while (live() && frames < 20) {
            run_frame();
            ++frames;
            if (frames == 1) {
                EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0501);
            }
        }
        EXPECT_EQ(frames, 5) << std::hex << e[0];
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2000) << "cleared in the freeing frame";
    }
}

TEST(BurstObject, UnknownStateRunsNothingButTheDrawKeyIsCleared) {
    SyntheticRom rom = burst_rom();
    rom.put32(state_table, 0x026719); // not a routine of the type
    RoutineHarness h(rom);
    start_game(h.ram);
    put_burst(h.ram, 0);
    h.ram.w16(own + slot::draw_key, 0x0FFF);
    run_frame();
    EXPECT_TRUE(live());
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0);
    EXPECT_TRUE(sounds().empty());
}

} // namespace
