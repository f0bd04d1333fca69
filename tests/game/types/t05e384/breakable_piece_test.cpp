// The breakable piece: damage and survival, the break with its wreck picture, drop and
// count, the one-call hit picture, the immunity shared with the body, harmless hitters and the
// reward chosen by player count, the body's state byte and the broken count.
#include "game/players/player_record.h"
#include "game/types/t0207ea/t0207ea.h"
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

constexpr uint16_t piece_id = 0x0068;
constexpr uint32_t body = 0xFEC860;
constexpr uint16_t reward = 0x3100;
constexpr uint16_t pool = 4;

// Kind 2 runs the phase dispatch, picture 0x702; the reward table of 2 players and body state
// byte 3 holds `reward` at count 1 and 0 elsewhere.
SyntheticRom piece_rom() {
    SyntheticRom rom = family_rom(pool, {reward});
    put_routine(rom, 0x060240, 8, 0x060250);
    put_routine(rom, 0x060266, 0, 0x060272);
    put_routine(rom, 0x060266, 4, 0x060298);
    put_routine(rom, 0x060266, 8, 0x0602B6);
    for (uint16_t k = 0; k < 8; ++k) rom.put16(0x06039E + 2 * k, uint16_t(0x700 + k));
    rom.put32(0x0604F4 + 8, 0x0B1000);
    rom.put32(0x0B1000 + 12, 0x0B2000);
    rom.put16(0x0B2000 + 2, reward);
    return rom;
}

void update() { object_06022A_update(own); }

// A piece of `hp` hit points at (300, 200), set up by one call, with two players in play.
void set_up(RamView ram, uint8_t hp) {
    place(ram, body, 0x0060, 0x0003);
    place(ram, own, piece_id, 0x0002, 300, 200);
    ram.w8(own + slot::hit_points, hp);
    ram.w32(own + 0x4C, body);
    ram.w16(players::active_player_count, 2);
    update();
}

void hit(RamView ram, uint8_t damage, uint8_t cls = 1) {
    hit_by(ram, own, cls);
    ram.w8(hitter + slot::hit_points, damage);
}

class BreakablePieceTest : public FamilyTest {};

TEST_F(BreakablePieceTest, TheSetUpJoinsTheHitChecks) {
    SyntheticRom rom = piece_rom();
    RoutineHarness h(rom);
    h.ram.w32(own + slot::hit_partner, 0);
    set_up(h.ram, 5);
    EXPECT_EQ(h.ram.r8(own + slot::flags), slot_flag::hit_checks);
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r8(own + 0x37), 0x3F);
}

TEST_F(BreakablePieceTest, NHitPointsSurviveDamageNAndBreakAtTheNextPoint) {
    struct Case {
        uint8_t hp, damage;
        bool breaks;
    };
    for (Case c : {Case{5, 5, false}, Case{0, 0, false}, Case{127, 127, false}, Case{5, 6, true},
                   Case{0, 1, true}, Case{0x80, 0, true}, Case{0xFF, 1, true},
                   Case{0xC0, 0x30, true}}) {
        SyntheticRom rom = piece_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        set_up(h.ram, c.hp);
        h.ram.w8(aim::group_hit_count, 7);
        hit(h.ram, c.damage);
        update();
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), uint8_t(c.hp - c.damage));
        EXPECT_EQ(h.ram.r8(own + 0x38), c.breaks ? 2 : 1) << int(c.hp) << " " << int(c.damage);
        EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, c.breaks ? 0 : 0x20);
        EXPECT_EQ(h.ram.r8(own + 0x36), c.breaks ? 0x10 : 0x00);
        EXPECT_EQ(h.ram.r8(aim::group_hit_count), c.breaks ? 8 : 7);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.breaks ? 0x702 : 0);
        EXPECT_EQ(h.ram.r16(own + slot::y), c.breaks ? 205 : 200);
        EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x702);
        EXPECT_EQ(h.ram.r8(own + 0x34), 0xFC);
        EXPECT_EQ(h.ram.r8(body + 0x34), 0xFC);
        EXPECT_EQ(h.ram.r16(own + slot::hit_partner), 0);
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x3F});
    }
}

TEST_F(BreakablePieceTest, TheHitPictureShowsForOneCallAndHitsWaitFourCalls) {
    SyntheticRom rom = piece_rom();
    RoutineHarness h(rom);
    set_up(h.ram, 50);
    hit(h.ram, 1);
    update();
    EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x702);
    for (int call = 1; call <= 5; ++call) {
        hit(h.ram, 1);
        update();
        ASSERT_EQ(h.ram.r8(own + slot::hit_points), call <= 4 ? 49 : 48) << call;
        if (call <= 4) {
            EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0);
        }
    }
}

TEST_F(BreakablePieceTest, HarmlessHittersChangeNothingButThePicture) {
    for (uint8_t cls : {0, 8, 0x87}) {
        SyntheticRom rom = piece_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        set_up(h.ram, 5);
        h.ram.w16(own + slot::flash_code, 0x1234);
        hit(h.ram, 9, cls);
        update();
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 5);
        EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0);
        EXPECT_EQ(h.ram.r32(own + slot::hit_partner), hitter);
        EXPECT_EQ(h.ram.r8(own + 0x34), 0);
        EXPECT_TRUE(sounds().empty()) << int(cls);
    }
}

// The active phase with a hitter of class 0 against none, on boards that differ only in the
// partner: with it, beq.s not taken 8, bsr.w 18 to the hit (movea.l $18(a0),a1 16; move.b
// 6(a1),d0 12; beq.s taken 10; move.w #0,$22(a0) 16; rts 16) and bra.s 10 past the clear;
// without, beq.s taken 10 and move.w #0,$22(a0) 16.
TEST_F(BreakablePieceTest, TheHitArmJumpsPastTheClearOfThePicture) {
    auto active = [](bool partner) {
        SyntheticRom rom = piece_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        set_up(h.ram, 5);
        if (partner) hit(h.ram, 9, 0);
        else h.ram.w32(own + slot::hit_partner, 0);
        EXPECT_EQ(m68k_registry_build(), nullptr);
        M68kRegs r{};
        r.a[0] = own;
        h.mark();
        m68k_registry_lookup(0x060298)(r);
        EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0);
        return int64_t(h.cycles());
    };
    EXPECT_EQ(active(true) - active(false),
              (8 + 18 + (16 + 12 + 10 + 16 + 16) + 10) - (10 + 16));
}

TEST_F(BreakablePieceTest, TheRewardIsChosenByTheNewCountTimesTwo) {
    struct Case {
        uint8_t count_before;
        bool drops;
    };
    for (Case c : {Case{0, true}, Case{0x80, true}, Case{1, false}, Case{0xFF, false}}) {
        SyntheticRom rom = piece_rom();
        RoutineHarness h(rom);
        set_up(h.ram, 0);
        h.ram.w8(aim::group_hit_count, c.count_before);
        hit(h.ram, 1);
        update();
        EXPECT_EQ(h.ram.r8(own + 0x36) & 0x08, 0);
        uint32_t r = child(pool, reward);
        ASSERT_EQ(r != 0, c.drops) << int(c.count_before);
        if (!c.drops) continue;
        EXPECT_EQ(h.ram.r16(r + slot::y), 205 + 32);
        EXPECT_EQ(h.ram.r16(r + 0x48), 32);
        EXPECT_EQ(h.ram.r16(r + 0x4A), 48);
        EXPECT_EQ(h.ram.r32(r + 0x4C), own);
    }
}

// The player count word indexes the reward tables by 4 x count as a word the board
// sign-extends: 0x3002 makes 0xC008, 0x3FF8 below the table.
TEST_F(BreakablePieceTest, PlayerCountWordIndexesTheRewardTablesSignExtended) {
    struct Case {
        uint16_t players;
        int32_t index; // 4 x count as the board adds it
    };
    for (Case c : {Case{2, 8}, Case{0x3002, 0xC008 - 0x10000}}) {
        SyntheticRom rom = piece_rom();
        rom.put32(0x0604F4 + 8, 0);
        rom.put32(uint32_t(int32_t(0x0604F4) + c.index), 0x0B1000);
        RoutineHarness h(rom);
        set_up(h.ram, 0);
        h.ram.w16(players::active_player_count, c.players);
        h.ram.w8(aim::group_hit_count, 0);
        hit(h.ram, 1);
        update();
        EXPECT_NE(child(pool, reward), 0u) << std::hex << c.players;
    }
}

TEST_F(BreakablePieceTest, ARewardThatFindsNoSlotIsLost) {
    SyntheticRom rom = piece_rom();
    RoutineHarness h(rom);
    set_up(h.ram, 0);
    fill_pool(h.ram, pool);
    hit(h.ram, 1);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x36), 0x10);
    fill_pool(h.ram, 0);
    h.ram.w16(pool_slot(0), 0);
    update();
    EXPECT_EQ(child(pool, reward), 0u);
    EXPECT_EQ(h.ram.r8(own + 0x38), 2);
}

} // namespace
