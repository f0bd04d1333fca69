// The block structure 0x04DBBE: its seven set-ups, a set-up short of slots, the damage rule,
// the pair's camera gate, the blocks' fall, removal and the parents' end routines.
#include "game/playfield/playfield.h"
#include "tests/game/types/failed_spawn.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t04ccca/fixture.h"

using namespace t04ccca_test;

namespace {

// Start of the table that turns a block's state into a routine. Each test plants a routine's
// address under a state and gives the block that state, so the routine is reached through
// structure_04DBBE_update and not called directly.
constexpr uint32_t table = 0x04DBD6;
constexpr uint16_t structure_type = 0x0100;
constexpr uint32_t hitter = 0xFEC680; // a player slot
// Room for the two pieces of the largest set-up with slots to spare. Spawns take slots from the
// last one backwards, so piece 1 lies in slot 7 and piece 2 in slot 6; tests that need a spawn to
// fail ask for a pool of one slot.
constexpr uint16_t pool_count = 8;

class Structure04DBBETest : public BoardHooksTest {};

// Builds the ROM that the tests share, without any routine planted: each test adds its own states.
// The records 0x2D00, 0x2D10 and 0x2D20 are those the set-up replays further down spawn as pieces.
// The sound and palette tables let the tests observe sounds and colour loads.
SyntheticRom structure_rom(uint16_t pool = pool_count) {
    SyntheticRom rom;
    put_children(rom, pool, {0x2D00, 0x2D10, 0x2D20, 0x2CF0});
    put_sound_table(rom);
    put_palette_lists(rom);
    return rom;
}

void run(uint32_t slot_address, int times = 1) {
    run_on(structure_04DBBE_update, slot_address, times);
}

// The parent at own in the state that selects `routine`.
void place_parent(SyntheticRom& rom, RamView ram, uint32_t routine, uint16_t sprite = 0x0294) {
    // State 0x10 is just the table entry chosen for the set-up under test. Each set-up then writes
    // a state of its own, so a parent still at 0x10 after the run would show that the routine did
    // not get that far.
    plant_state(rom, table, 0x10, routine);
    place(ram, own, structure_type, 0x10);
    // x and y differ so that an offset applied to the wrong axis shows up. The largest step back,
    // 32 in x, still gives a positive 0x00E0.
    ram.w16(own + slot::x, 0x0100);
    ram.w16(own + slot::y, 0x0200);
    ram.w16(own + slot::sprite_code, sprite);
}

// Runs each set-up once from the same parent and compares parent and pieces with a row of the
// table. For 0x04DE2E the parent at (0x100, 0x200) goes to state 0x40 and its pieces land at
// (0x110, 0x210) and (0x120, 0x220) in states 0x44 and 0x48.
TEST_F(Structure04DBBETest, EachSetUpPlacesLinksAndStatesItsBlocks) {
    struct Piece {
        // Signed distance from the parent, since some diagonals run towards lower x.
        int16_t dx, dy;
        uint16_t state, sprite, flash;
    };
    struct Case {
        uint32_t routine;
        // One bit for each block of the structure: bit 0 for the parent, bit k for piece k. One
        // piece gives 3, two pieces give 7.
        uint8_t mask;
        uint16_t parent_state, parent_sprite, parent_flash;
        std::vector<Piece> pieces;
        uint32_t list;  // palette group list loaded (0 none)
        bool high_bank;
    };
    // Parent sprite 0x0294: a derived flash source of 0x538 + (2 >> 1) = 0x539.
    const Case cases[] = {
        {0x04DD16, 3, 0xA0, 0x0294, 0x0ABF, {{24, 0, 0xA4, 0x0294, 0x0ABF}}, 0, false},
        {0x04DE2E, 7, 0x40, 0x0294, 0x0539,
         {{16, 16, 0x44, 0x0294, 0x0539}, {32, 32, 0x48, 0x0294, 0x0539}}, 0x04DF04, true},
        {0x04DF0C, 7, 0x4C, 0x0294, 0x0539,
         {{-16, 16, 0x50, 0x0294, 0x0539}, {-32, 32, 0x54, 0x0294, 0x0539}}, 0x04DFD8, true},
        {0x04DFE0, 7, 0x68, 0x0294, 0x0539,
         {{-16, 16, 0x6C, 0x0294, 0x0539}, {-32, 32, 0x70, 0x0294, 0x0539}}, 0x04E0C2, true},
        {0x04E0CA, 7, 0x74, 0x0294, 0x0539,
         {{16, 16, 0x78, 0x0294, 0x0539}, {32, 32, 0x7C, 0x0294, 0x0539}}, 0x04E1A2, true},
        {0x04E1AA, 7, 0x80, 0x0294, 0x0539,
         {{16, 16, 0x84, 0x0294, 0x0539}, {32, 32, 0x88, 0x0294, 0x0539}}, 0x04E292, true},
        {0x04E29A, 3, 0x8C, 0x0274, 0x0ABE, {{216, 0, 0x90, 0x0276, 0x0ABF}}, 0x04E322, false},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = structure_rom();
        // Replaces the set-up's palette list by a single entry for group 0x21 followed by a zero
        // word. The group must then show 1 in the bank the set-up loads, which proves both the
        // list's address and the choice of bank.
        if (c.list != 0) rom.put16(c.list, 0x4000 | 0x21).put16(c.list + 2, 0);
        RoutineHarness h(rom);
        place_parent(rom, h.ram, c.routine);
        run(own);
        EXPECT_EQ(h.ram.r8(own + slot::published_state), c.mask) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r32(own + slot::link), own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.parent_state) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.parent_sprite) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::flash_source), c.parent_flash) << std::hex << c.routine;
        EXPECT_NE(h.ram.r8(own + slot::notify_event) & 0x80, 0) << "the parent notified itself";
        ASSERT_EQ(children(pool_count), c.pieces.size()) << std::hex << c.routine;
        for (size_t k = 0; k < c.pieces.size(); ++k) {
            // Piece 1 is expected in slot 7 and piece 2 in slot 6, so this also fixes the order in
            // which the pieces are spawned.
            uint32_t p = pool_slot(pool_count - 1 - uint32_t(k)); // taken from the last backwards
            const Piece& want = c.pieces[k];
            EXPECT_EQ(h.ram.r32(p + slot::link), own) << std::hex << c.routine << " " << k;
            // The cast brings the sum back to the 16 bits of the RAM word, as the sum is computed
            // as an int. With dx = -32 it gives 0x00E0, with dx = 216 it gives 0x01D8.
            EXPECT_EQ(h.ram.r16(p + slot::x), uint16_t(0x0100 + want.dx)) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(p + slot::y), uint16_t(0x0200 + want.dy)) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(p + slot::state), want.state) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(p + slot::sprite_code), want.sprite) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(p + slot::flash_source), want.flash) << std::hex << c.routine;
        }
        if (c.list != 0) {
            EXPECT_EQ(c.high_bank ? shown_hi(0x21) : shown_lo(0x21), 1u) << std::hex << c.routine;
        }
    }
}

// The subtraction of 0x292 is done in 16 bits and the shift is a logical one. Sprite 0x0290 gives
// 0xFFFE, halved to 0x7FFF, plus 0x538 = 0x8537; a shift that kept the sign would give 0x0537
// instead. The set-up does not clamp a sprite code below the base.
TEST_F(Structure04DBBETest, TheDerivedFlashSourceWrapsBelowItsBaseCode) {
    for (auto [sprite, flash] : {std::pair<uint16_t, uint16_t>{0x0292, 0x0538}, {0x0294, 0x0539},
                                 {0x0290, uint16_t(0x538 + (0xFFFE >> 1))}}) {
        SyntheticRom rom = structure_rom();
        RoutineHarness h(rom);
        place_parent(rom, h.ram, 0x04DE2E, sprite);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::flash_source), flash) << std::hex << sprite;
    }
}

// With one slot, piece 1 is made and the spawn of piece 2 fails. The mask stays at 7 because the
// set-up writes it as a constant before it spawns anything and does not adjust it to the number of
// blocks made.
TEST_F(Structure04DBBETest, APieceThatFindsNoSlotIsLeftOutAndKeepsItsMaskBit) {
    SyntheticRom rom = structure_rom(1);
    RoutineHarness h(rom);
    place_parent(rom, h.ram, 0x04DE2E);
    run(own);
    EXPECT_EQ(children(1), 1u);
    EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::state), 0x44);
    EXPECT_EQ(h.ram.r8(own + slot::published_state), 7) << "the missing piece's bit stays";
}

// A standing block (piece 1 of 0x04DE2E, hit routine 0x04E3C4) in state 0x44, drawn.
void place_piece(SyntheticRom& rom, RamView ram, uint8_t hp) {
    // The hit routine sits at 0x44 and the removal at 0xC4, because a felling hit adds 0x80 to the
    // state. Planting both lets a test run on past the fall.
    plant_state(rom, table, 0x44, 0x04E3C4);
    plant_state(rom, table, 0xC4, 0x04E438);
    place(ram, own, structure_type, 0x44);
    place(ram, second, structure_type, 0x40);
    // The piece links to its parent and the parent to itself, as the set-ups leave them. A hit
    // routine finds the mask through this link, so the felling of piece 1 must change the mask at
    // second from 7 to 5 and not a byte in the piece's own slot.
    ram.w32(own + slot::link, second);
    ram.w32(second + slot::link, second);
    ram.w8(second + slot::published_state, 7);
    // An undrawn block ignores hits and does not even count its cooldown down, so without this
    // flag the damage tests would see nothing happen.
    ram.w8(own + slot::flags, slot_flag::drawn);
    ram.w8(own + slot::hit_points, hp);
    ram.w16(own + slot::sprite_code, 0x0294);
    ram.w16(own + slot::flash_source, 0x0539);
}

// A block falls when the subtraction of the damage borrows, not when its points reach zero: 3 - 3
// = 0 leaves it standing, 0 - 1 = 0xFF fells it. Classes 1, 2 and 3 score, even with damage 0,
// while classes 0 and 4 change nothing. A running cooldown holds off a hit of 9 on a block with 5
// points.
TEST_F(Structure04DBBETest, DamageFollowsTheHitterClassAndTheBorrow) {
    struct Case {
        uint8_t hp, cls, damage;
        uint16_t cooldown;
        bool scored, destroyed;
        uint8_t hp_after;
    };
    for (Case c : {Case{3, 1, 3, 0, true, false, 0}, Case{0, 2, 1, 0, true, true, 0xFF},
                   Case{5, 3, 0, 0, true, false, 5}, Case{5, 4, 5, 0, false, false, 5},
                   Case{5, 0, 5, 0, false, false, 5}, Case{5, 1, 9, 2, false, false, 5}}) {
        SyntheticRom rom = structure_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        place_piece(rom, h.ram, c.hp);
        h.ram.w16(own + slot::hit_cooldown, c.cooldown);
        // A marker value that tells apart three outcomes: left alone while the cooldown runs,
        // replaced by the flash source on a hit the block survives, and cleared to 0 when no hit
        // scores or the block falls.
        h.ram.w16(own + slot::flash_code, 0x1234);
        hit_by(h.ram, own, hitter, c.cls, c.damage);
        run(own);
        std::string what = std::to_string(c.hp) + "/" + std::to_string(c.cls);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), c.hp_after) << what;
        // The order counts: a felling hit plays the hit sound 0x30 first and then 0x3E. Both must
        // come from the same call.
        std::vector<uint8_t> want;
        if (c.scored) want.push_back(0x30);
        if (c.destroyed) want.push_back(0x3E);
        EXPECT_EQ(sounds(), want) << what;
        // While the cooldown runs, the routine counts it down by one and leaves the flash code as
        // it was, so the checks below, which expect that code to be written, do not apply to this
        // case.
        if (c.cooldown != 0) {
            EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), c.cooldown - 1) << what;
            EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x1234) << what;
            continue;
        }
        // A scoring hit sets the cooldown to 3 even when it fells the block.
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), c.scored ? 3 : 0) << what;
        uint16_t flash = c.scored && !c.destroyed ? 0x0539 : 0;
        EXPECT_EQ(h.ram.r16(own + slot::flash_code), flash) << what;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.destroyed ? 0xC4 : 0x44) << what;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.destroyed ? 0x0295 : 0x0294) << what;
        // Piece 1 owns bit 1, so its fall turns 7 into 5.
        EXPECT_EQ(h.ram.r8(second + slot::published_state), c.destroyed ? 5 : 7) << what;
        if (c.destroyed) {
            // The felling hit leaves 1 here, which makes the removal routine wait one call and act
            // on the next.
            EXPECT_EQ(h.ram.r16(own + slot::countdown), 1) << what;
            EXPECT_EQ(shown_hi(0x05), 3u) << "list 3 of the piece's group";
        }
    }
}

// Each block's hit routine: the felling hit adds 0x80, loads list 3 of the block's group
// through its loader and clears the block's bit (a parent its own bit 0).
TEST_F(Structure04DBBETest, EachHitRoutineFellsItsBlockWithItsGroupAndItsMaskBit) {
    const struct {
        uint32_t routine;
        uint32_t bit;
        uint16_t group;
        bool high_bank;
    } cases[] = {
        {0x04E39E, 0, 0x000, true}, {0x04E3C4, 1, 0x005, true}, {0x04E3EE, 2, 0x00A, true},
        {0x04E4A4, 0, 0x010, true}, {0x04E4CA, 1, 0x015, true}, {0x04E4F4, 2, 0x01A, true},
        {0x04E5AA, 0, 0x04A, true}, {0x04E5D0, 1, 0x050, true}, {0x04E5FA, 2, 0x055, true},
        {0x04E6B4, 0, 0x065, true}, {0x04E6DA, 1, 0x060, true}, {0x04E704, 2, 0x05A, true},
        {0x04E7BE, 0, 0x0A0, true}, {0x04E7E4, 1, 0x09A, true}, {0x04E80E, 2, 0x095, true},
        {0x04E8C8, 0, 0x13A, false}, {0x04E8EE, 1, 0x134, false},
    };
    // Each routine is planted under the same state 0x44, whatever state its block normally has.
    // The expected 0xC4 therefore shows that the routine adds 0x80 to the current state and does
    // not write a fixed one.
    for (const auto& c : cases) {
        SyntheticRom rom = structure_rom();
        plant_state(rom, table, 0x44, c.routine);
        RoutineHarness h(rom);
        start_game(h.ram);
        // For bit 0 the block is its own parent and the mask is read from its own slot; otherwise
        // place_block gives a separate parent. The felling hit turns 7 into 6 for bit 0, 5 for bit
        // 1 and 3 for bit 2.
        uint32_t parent = place_block(h.ram, structure_type, 0x44, c.bit == 0, 0x40, 7);
        hit_by(h.ram, own, hitter, 1, 1);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0xC4) << std::hex << c.routine;
        EXPECT_EQ(c.high_bank ? shown_hi(c.group) : shown_lo(c.group), 3u)
            << std::hex << c.routine;
        EXPECT_EQ(h.ram.r8(parent + slot::published_state), uint8_t(7 & ~(1u << c.bit)))
            << std::hex << c.routine;
    }
}

// Follows one block over several calls: 3 - 3 = 0 without a borrow, so it stands with a cooldown
// of 3. The next three calls use that up while the partner is still set, and the call after them
// accepts the hit and borrows below zero.
TEST_F(Structure04DBBETest, ThreeHitPointsHitForThreeStandAtZeroUntilTheNextHit) {
    SyntheticRom rom = structure_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place_piece(rom, h.ram, 3);
    hit_by(h.ram, own, hitter, 1, 3);
    run(own);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x44);
    run(own, 3); // the cooldown of 3 holds the partner off for three calls
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x44);
    // The three held-off calls add no sound, so they must not have counted as hits.
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x30}));
    h.ram.w8(hitter + slot::hit_points, 1);
    run(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0xC4);
}

// The block has 0 points, so a single accepted hit would fell it. That the cooldown stays at 2
// shows that the drawn flag is tested before the countdown and not just before the damage.
TEST_F(Structure04DBBETest, AnUndrawnBlockTakesNoHitAndKeepsItsCooldown) {
    SyntheticRom rom = structure_rom();
    RoutineHarness h(rom);
    place_piece(rom, h.ram, 0);
    h.ram.w8(own + slot::flags, 0);
    h.ram.w16(own + slot::hit_cooldown, 2);
    hit_by(h.ram, own, hitter, 1, 3);
    run(own);
    EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 2);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x44);
}

// The pair's parent (0x04DD8E, its own bit 0) and piece (0x04DDAE, bit 1 of the parent's).
TEST_F(Structure04DBBETest, ThePairTakesHitsOnlyOnceTheCameraIsAt0x420) {
    // Both members of the pair are tried one step below the limit and exactly at it, so the
    // comparison must let 0x420 itself through. From mask 3, the fall of the piece leaves 1 and
    // the fall of the parent leaves 2.
    const struct {
        uint16_t camera;
        bool hit;
        uint32_t routine;
        uint16_t state;
        uint8_t mask_after_hit;
    } cases[] = {{0x041F, false, 0x04DDAE, 0xA4, 1}, {0x0420, true, 0x04DDAE, 0xA4, 1},
                 {0x041F, false, 0x04DD8E, 0xA0, 2}, {0x0420, true, 0x04DD8E, 0xA0, 2}};
    for (const auto& c : cases) {
        SyntheticRom rom = structure_rom();
        plant_state(rom, table, c.state, c.routine);
        RoutineHarness h(rom);
        bool piece = c.routine == 0x04DDAE;
        uint32_t parent = piece ? second : own;
        place(h.ram, own, structure_type, c.state);
        if (piece) place(h.ram, second, structure_type, 0xA0);
        h.ram.w32(own + slot::link, parent);
        h.ram.w32(parent + slot::link, parent);
        h.ram.w8(parent + slot::published_state, 3);
        h.ram.w16(camera::camera_y, c.camera);
        // A cooldown of 2 makes the first call show the order of the tests: below 0x420 it stays
        // at 2, so the camera is looked at before the countdown. At 0x420 it drops to 1 and no hit
        // is taken yet.
        h.ram.w16(own + slot::hit_cooldown, 2);
        hit_by(h.ram, own, hitter, 1, 1);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), c.hit ? 1 : 2) << c.camera;
        // Clearing the cooldown by hand leaves the camera as the one thing that can stop the
        // second call. When the hit goes through, 0xA4 becomes 0x124 and 0xA0 becomes 0x120.
        h.ram.w16(own + slot::hit_cooldown, 0);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.hit ? c.state + 0x80 : c.state)
            << std::hex << c.routine << " " << c.camera;
        EXPECT_EQ(h.ram.r8(parent + slot::published_state), c.hit ? c.mask_after_hit : 3)
            << std::hex << c.routine << " " << c.camera;
    }
}

// The countdown starts at 1, as a felling hit leaves it. The first call brings it to 0 and changes
// nothing else; the second takes it to 0xFFFF, and that borrow triggers the removal. Two calls are
// therefore needed before anything can be checked.
TEST_F(Structure04DBBETest, TheDestroyedBlockActsOnItsSecondCall) {
    struct Case {
        uint32_t routine;
        bool parent;
        uint16_t end_state;
        uint16_t group; // list 2 loaded (hi), 0 none
    };
    for (Case c : {Case{0x04E438, false, 0, 0x05}, Case{0x04E418, true, 0x24, 0x00},
                   Case{0x04DDDC, true, 0x2C, 0}, Case{0x04DDF8, false, 0, 0}}) {
        SyntheticRom rom = structure_rom();
        plant_state(rom, table, 0xC4, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, structure_type, 0xC4);
        h.ram.w16(own + slot::countdown, 1);
        h.ram.w16(own + slot::sprite_code, 0x0295);
        h.ram.w16(own + slot::draw_key, 0x0123);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), structure_type) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0295) << std::hex << c.routine;
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::countdown), 0xFFFF) << std::hex << c.routine;
        // A parent has to outlive its own fall because its slot holds the structure's mask, so it
        // is hidden with sprite 0 and moved to its end state. A piece gives up its slot at once
        // and has its draw key set to 0x0FFF.
        if (c.parent) {
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), structure_type) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(own + slot::state), c.end_state) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0123) << std::hex << c.routine;
        } else {
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0FFF) << std::hex << c.routine;
        }
        // The check goes by routine and not by group, since 0 is also the real group of 0x04E418.
        if (c.routine == 0x04E438 || c.routine == 0x04E418) {
            EXPECT_EQ(shown_hi(c.group), 2u) << std::hex << c.routine;
        }
    }
}

// A parent in its end state stays while any mask bit is set: 2 and 1 both keep it. At mask 0 it
// frees itself, and the routines that drop an object give it a starting state of their own. A
// heading of 0xFF suppresses the drop but not the freeing, and 0x04DE14 and 0x04E95C drop nothing
// even with heading 0.
TEST_F(Structure04DBBETest, TheParentFreesItselfOnceNoBlockStandsAndDropsItsObject) {
    struct Case {
        uint32_t routine;
        uint8_t mask, heading;
        bool freed;
        int drop_state; // -1: nothing dropped
    };
    for (Case c : {Case{0x04E478, 2, 0, false, -1}, Case{0x04E478, 0, 0, true, 0x60},
                   Case{0x04E57E, 0, 0, true, 0x64}, Case{0x04E688, 0, 0, true, 0x70},
                   Case{0x04E792, 0, 0, true, 0x78}, Case{0x04E89C, 0, 0, true, 0x7C},
                   Case{0x04E89C, 0, 0xFF, true, -1}, Case{0x04DE14, 0, 0, true, -1},
                   Case{0x04E95C, 1, 0, false, -1}, Case{0x04E95C, 0, 0, true, -1}}) {
        SyntheticRom rom = structure_rom();
        plant_state(rom, table, 0x24, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, structure_type, 0x24);
        h.ram.w8(own + slot::published_state, c.mask);
        h.ram.w8(own + slot::heading, c.heading);
        run(own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, c.freed) << std::hex << c.routine;
        // Counting the pool catches both a drop that should not happen and a second object spawned
        // by mistake. The state is read only when a drop is expected, because the last slot is
        // otherwise empty.
        EXPECT_EQ(children(pool_count), c.drop_state < 0 ? 0u : 1u) << std::hex << c.routine;
        if (c.drop_state >= 0) {
            EXPECT_EQ(h.ram.r16(last_pool_slot(pool_count) + slot::state), c.drop_state);
        }
    }
}

// Covers an entry just below the table, the table's own address and zero. None of them may touch
// the object: with three calls, a countdown that ran by mistake would take the cooldown from 4 to
// 1.
TEST_F(Structure04DBBETest, AnEmptyOrUnknownStateLeavesTheObjectAlone) {
    for (uint32_t routine : {0x04DBD4u, 0x04DBD6u, 0u}) {
        SyntheticRom rom = structure_rom();
        plant_state(rom, table, 0x08, routine);
        RoutineHarness h(rom);
        place(h.ram, own, structure_type, 0x08);
        h.ram.w16(own + slot::hit_cooldown, 4);
        run(own, 3);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 4);
    }
}

// Applies the two-call removal to the parents and pieces of all the configurations. 0xFFFF marks
// the members that load no colours, because group 0 belongs to 0x04E418 and cannot serve as that
// mark.
TEST_F(Structure04DBBETest, EveryRemoveStepMemberLoadsItsGroupAndEndsAsItsBlockDoes) {
    struct Case {
        uint32_t routine;
        bool parent;
        uint16_t group; // 0xFFFF: no colours
        bool hi;
        uint16_t end_state;
    } cases[] = {
        {0x04DDDC, true, 0xFFFF, false, 0x2C}, {0x04DDF8, false, 0xFFFF, false, 0},
        {0x04E418, true, 0x000, true, 0x24},   {0x04E438, false, 0x005, true, 0},
        {0x04E458, false, 0x00A, true, 0},     {0x04E51E, true, 0x010, true, 0x28},
        {0x04E53E, false, 0x015, true, 0},     {0x04E55E, false, 0x01A, true, 0},
        {0x04E624, true, 0x04A, true, 0x30},   {0x04E648, false, 0x050, true, 0},
        {0x04E668, false, 0x055, true, 0},     {0x04E72E, true, 0x065, true, 0x34},
        {0x04E752, false, 0x060, true, 0},     {0x04E772, false, 0x05A, true, 0},
        {0x04E838, true, 0x0A0, true, 0x38},   {0x04E85C, false, 0x09A, true, 0},
        {0x04E87C, false, 0x095, true, 0},     {0x04E918, true, 0x13A, false, 0x3C},
        {0x04E93C, false, 0x134, false, 0},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = structure_rom();
        plant_state(rom, table, 0xC4, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, structure_type, 0xC4);
        h.ram.w16(own + slot::countdown, 1);
        h.ram.w16(own + slot::sprite_code, 0x0295);
        h.ram.w16(own + slot::draw_key, 0x0123);
        run(own);
        ASSERT_EQ(h.ram.r16(own + slot::handler_id), structure_type) << std::hex << c.routine;
        if (c.group != 0xFFFF) {
            // The group must still be untouched after the first call, so the colours change
            // together with the removal and not a call early.
            EXPECT_EQ(c.hi ? shown_hi(c.group) : shown_lo(c.group), 0u) << std::hex << c.routine;
        }
        run(own);
        if (c.group != 0xFFFF) {
            EXPECT_EQ(c.hi ? shown_hi(c.group) : shown_lo(c.group), 2u) << std::hex << c.routine;
        }
        if (c.parent) {
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), structure_type) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(own + slot::state), c.end_state) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0123) << std::hex << c.routine;
        } else {
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << std::hex << c.routine;
            EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0FFF) << std::hex << c.routine;
        }
    }
}

} // namespace

namespace {

// One-cell footprints that tell apart which id a block stamps or clears: the fixed ids
// 0xC0, 0xD0, 0xE0 and the footprints of the structure's and the pieces' own types, each with
// its own mask bit and its own cell byte.
struct FootprintId {
    // A stamped cell holds the mask bit in its high byte and the cell byte in its low byte, so
    // id_own leaves 0x0841 and id_d0 leaves 0x02D1.
    uint16_t id;
    uint8_t mask, byte;
};
// The masks are distinct single bits that together make 0x1F, so a cell's high byte tells exactly
// which ids were stamped into it or cleared from it.
constexpr FootprintId id_c0{0xC0, 0x01, 0xC1}, id_d0{0xD0, 0x02, 0xD1}, id_e0{0xE0, 0x04, 0xE1},
    id_own{0x40, 0x08, 0x41}, id_piece{0x50, 0x10, 0x51};
constexpr FootprintId footprint_ids[] = {id_c0, id_d0, id_e0, id_own, id_piece};

// Gives the structure's type and the pieces' type different footprints. A set-up that stamps the
// type's own footprint then leaves 0x0841 under the parent and 0x1051 under a piece, while a fixed
// id leaves the same word under both.
SyntheticRom footprint_rom(uint16_t pool = pool_count) {
    SyntheticRom rom = structure_rom(pool);
    put_type(rom, structure_type, 0, 0, 0, child_pool, 0, id_own.id);
    put_type(rom, child_type, 0, 0, 0, child_pool, 0, id_piece.id);
    for (const FootprintId& f : footprint_ids) put_one_cell_footprint(rom, f.id, f.mask, f.byte);
    return rom;
}

TEST_F(Structure04DBBETest, EachSetUpStampsItsBlocksFootprintIds) {
    struct Case {
        uint32_t routine;
        FootprintId parent, piece; // every piece of a configuration stamps the same id
        size_t pieces;
    } cases[] = {
        {0x04DD16, id_e0, id_e0, 1},    {0x04DE2E, id_own, id_piece, 2},
        {0x04DF0C, id_own, id_piece, 2}, {0x04DFE0, id_d0, id_d0, 2},
        {0x04E0CA, id_c0, id_c0, 2},     {0x04E1AA, id_c0, id_c0, 2},
        {0x04E29A, id_e0, id_e0, 1},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = footprint_rom();
        RoutineHarness h(rom);
        // The grid has to be empty before the set-up runs, because the test compares whole words
        // and an older mark in a cell would be mixed in.
        family_test::put_grid(h.ram, 0);
        place_parent(rom, h.ram, c.routine);
        run(own);
        EXPECT_EQ(first_grid_word(h.ram, own), c.parent.mask << 8 | c.parent.byte)
            << std::hex << c.routine;
        ASSERT_EQ(children(pool_count), c.pieces) << std::hex << c.routine;
        for (size_t k = 0; k < c.pieces; ++k) {
            uint32_t p = pool_slot(pool_count - 1 - uint32_t(k));
            EXPECT_EQ(first_grid_word(h.ram, p), c.piece.mask << 8 | c.piece.byte)
                << std::hex << c.routine << " piece " << k + 1;
        }
    }
}

// Every set-up on a pool of one slot (taken already for the pairs), with a non-object of the
// structure's type at ROM 0 placed on the grid: a block that finds no slot is left out, and
// the only grid cells that change are those of the parent and of the block that was made.
TEST_F(Structure04DBBETest, BlocksLeftOutStampNoFootprint) {
    // A pair has one piece, so its single slot must be taken for the spawn to fail. The diagonals
    // have two: piece 1 gets the slot and piece 2 is left out, which also checks that a failure
    // after a success is noticed.
    struct Case {
        uint32_t routine;
        bool pair;
    } cases[] = {
        {0x04DD16, true},  {0x04DE2E, false}, {0x04DF0C, false}, {0x04DFE0, false},
        {0x04E0CA, false}, {0x04E1AA, false}, {0x04E29A, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = footprint_rom(1);
        // A failed spawn yields address 0. If a set-up went on to stamp that as a block, it would
        // read this non-object and mark the cell at (0x1C0, 0x1C0), which the last check requires
        // to stay 0.
        failed_spawn::put_non_object(rom, structure_type, 0x1C0, 0x1C0);
        RoutineHarness h(rom);
        family_test::put_grid(h.ram, 0);
        if (c.pair) h.ram.w16(pool_slot(0), 0x0200); // the pool's only slot is taken
        place_parent(rom, h.ram, c.routine);
        // Taken after the board is complete and before the run, so that any difference comes from
        // the set-up itself.
        const std::vector<uint16_t> before = failed_spawn::grid_words();
        run(own);
        const auto slots = failed_spawn::pool_slots(pool_first, c.pair ? 0 : 1, {own});
        // Each footprint covers one cell, so the changed words must equal the blocks that exist:
        // one for a pair (the parent alone) and two for a diagonal (parent and piece 1). The next
        // check makes sure that they lie under those blocks.
        EXPECT_EQ(failed_spawn::changed_grid_words(before).size(), slots.size())
            << std::hex << c.routine;
        EXPECT_TRUE(failed_spawn::stray_grid_words(before, slots).empty()) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(family_test::grid_cell(0x1C0, 0x1C0)), 0) << std::hex << c.routine;
    }
}

// The services of a set-up replayed alone (service_calls.h), with the fields the set-up writes
// before each written plainly; a piece whose spawn found no slot is left out.
using service_calls::Replay;
using service_calls::own_cycles;

// The link is written before the notification because the parent notifies itself through it.
void replay_parent(Replay& c, uint8_t mask) {
    ram_write32(own + slot::link, own);
    ram_write8(own + slot::published_state, mask);
    c.notify(own);
}

// A diagonal: `id` 0 stamps the type's own footprint, another the fixed id.
template <uint16_t Record, int Dx, uint16_t Id, uint32_t List> void replay_diagonal(Replay& c) {
    replay_parent(c, 7);
    // 0 can stand for the type's own footprint because the fixed ids used here, 0xC0 and 0xD0, are
    // not 0. The choice must match the set-up, as the two services take different times.
    auto stamp = [&](uint32_t a) { Id == 0 ? c.grid_add(a) : c.stamp(Id, a); };
    stamp(own);
    c.key(own);
    for (int k = 1; k <= 2; ++k) {
        uint32_t p = c.spawn(Record, own);
        // Goes on to the next piece instead of ending the loop, because the set-up also tries both
        // spawns on a full pool. Leaving the second one out would count its service time as the
        // set-up's own.
        if (p == 0) continue;
        // The position must be written before the services that depend on it. With Dx = -16 and k
        // = 2 the piece lies 32 to the left of the parent and 32 further along y.
        ram_write16(p + slot::x, uint16_t(ram_read16(own + slot::x) + Dx * k));
        ram_write16(p + slot::y, uint16_t(ram_read16(own + slot::y) + 16 * k));
        stamp(p);
        c.key(p);
    }
    c.list_hi(List);
}

// The only set-up replayed here without a palette list, so it can return as soon as the spawn
// fails.
void replay_pair(Replay& c) {
    replay_parent(c, 3);
    c.stamp(0xE0, own);
    c.key(own);
    uint32_t p = c.spawn(0x2D00, own);
    if (p == 0) return;
    ram_write16(p + slot::x, uint16_t(ram_read16(own + slot::x) + 24));
    c.stamp(0xE0, p);
    c.key(p);
}

// Here the draw key comes before the footprint, the reverse of the other pair, to keep the
// set-up's own order. The list is loaded whether or not the piece was made, so a failed spawn
// skips the piece alone and does not return.
void replay_wide_pair(Replay& c) {
    replay_parent(c, 3);
    c.key(own);
    c.stamp(0xE0, own);
    uint32_t p = c.spawn(0x2D20, own);
    if (p != 0) {
        ram_write16(p + slot::x, uint16_t(ram_read16(own + slot::x) + 216));
        c.key(p);
        c.stamp(0xE0, p);
    }
    c.list_lo(0x04E322);
}

// Every set-up on a free pool (8 slots) and on a full one (its one slot taken): the run less
// its services replayed alone is the set-up's own instructions.
// Parent: move.l a0,$40(a0) 16, move.b #mask,$44(a0) 16, jsr notify_parent 20, move.w
// #state,$20(a0) 16 = 68. A diagonal then: move.w $26(a0),d0 12, subi.w #$292,d0 8, lsr.w
// #1,d0 8, addi.w #$538,d0 8, move.w d0,$30(a0) 12 = 48; its footprint jsr grid_add_object 20
// (the type's own) or move.w #id,d0 8 and jsr grid_stamp_footprint 20 (28, a fixed id); jsr
// set_draw_key_from_y 20.
// A piece: move.w #record,d0 8, jsr spawn_child_object 20 (untested), then only where a slot
// came move.l a0,$40(a1) 16. A diagonal's piece goes on with move.w 8(a0),d0 12, addi.w
// #dx,d0 8, move.w d0,8(a1) 12, the same for y 32, move.w $26(a0),$26(a1) 20, move.w
// #state,$20(a1) 16, move.w $30(a0),$30(a1) 20, its footprint, jsr set_draw_key_from_y 20:
// 184 and the footprint.
// 0x04DD16: the parent, move.w #$ABF,$30(a0) 16, move.w #$E0,d0 8, jsr 20, jsr 20 = 132; the
// piece 44, x 32, move.w $26(a0),$26(a1) 20, move.w $30(a0),$30(a1) 20, move.w
// #$A4,$20(a1) 16, move.w #$E0,d0 8, jsr 20, jsr 20 = 180.
// 0x04E29A: the parent, move.w #$274,$26(a0) 16, move.w #$ABE,$30(a0) 16, jsr 20, move.w
// #$E0,d0 8, jsr 20 = 148; the piece 44, x 32, move.w #$90,$20(a1), move.w #$276,$26(a1),
// move.w #$ABF,$30(a1) 16 each, jsr 20, move.w #$E0,d0 8, jsr 20 = 172.
// A palette list: lea list,a1 12, jsr 20 = 32; rts 16.
TEST_F(Structure04DBBETest, EverySetUpTakesTheTimeOfItsInstructions) {
    // The sums come to 156 for a parent with its type's footprint and 164 with a fixed id, 204 and
    // 212 for a piece. A piece's figure already includes the 28 of its spawn call, so a full pool
    // saves 176 or 184 a piece: 612 - 2 * 176 = 260.
    constexpr int64_t spawn = 28, list = 32, rts = 16;
    constexpr int64_t own_root = 68 + 48 + 20 + 20, fixed_root = 68 + 48 + 28 + 20;
    constexpr int64_t own_piece = 184 + 20, fixed_piece = 184 + 28;
    struct Case {
        uint32_t routine;
        bool full;
        void (*replay)(Replay&);
        int64_t own;
    } cases[] = {
        {0x04DD16, false, replay_pair, 132 + 180 + rts},                                    // 328
        {0x04DE2E, false, replay_diagonal<0x2D00, 16, 0, 0x04DF04>,
         own_root + 2 * own_piece + list + rts}, // 612
        {0x04DF0C, false, replay_diagonal<0x2D10, -16, 0, 0x04DFD8>,
         own_root + 2 * own_piece + list + rts}, // 612
        {0x04DFE0, false, replay_diagonal<0x2D10, -16, 0xD0, 0x04E0C2>,
         fixed_root + 2 * fixed_piece + list + rts}, // 636
        {0x04E0CA, false, replay_diagonal<0x2D00, 16, 0xC0, 0x04E1A2>,
         fixed_root + 2 * fixed_piece + list + rts}, // 636
        {0x04E1AA, false, replay_diagonal<0x2D00, 16, 0xC0, 0x04E292>,
         fixed_root + 2 * fixed_piece + list + rts}, // 636
        {0x04E29A, false, replay_wide_pair, 148 + 172 + list + rts}, // 368
        // Full: each piece costs its spawn alone.
        {0x04DD16, true, replay_pair, 132 + spawn + rts},        // 176
        {0x04DE2E, true, replay_diagonal<0x2D00, 16, 0, 0x04DF04>,
         own_root + 2 * spawn + list + rts}, // 260
        {0x04DF0C, true, replay_diagonal<0x2D10, -16, 0, 0x04DFD8>,
         own_root + 2 * spawn + list + rts}, // 260
        {0x04DFE0, true, replay_diagonal<0x2D10, -16, 0xD0, 0x04E0C2>,
         fixed_root + 2 * spawn + list + rts}, // 268
        {0x04E0CA, true, replay_diagonal<0x2D00, 16, 0xC0, 0x04E1A2>,
         fixed_root + 2 * spawn + list + rts}, // 268
        {0x04E1AA, true, replay_diagonal<0x2D00, 16, 0xC0, 0x04E292>,
         fixed_root + 2 * spawn + list + rts}, // 268
        {0x04E29A, true, replay_wide_pair, 148 + spawn + list + rts}, // 224
    };
    for (const Case& c : cases) {
        SyntheticRom rom = footprint_rom(c.full ? 1 : pool_count);
        // Sets up the same board for each measurement: grid, pool and parent all come before the
        // timed code. A board that differed between the run and its replay would put a difference
        // in the services' time into the result.
        auto board = [&](RamView ram) {
            family_test::put_grid(ram, 0);
            if (c.full) ram.w16(pool_slot(0), 0x0200); // the pool's only slot is taken
            place_parent(rom, ram, c.routine);
        };
        // Builds a new harness each time it is called, so a replay does not start from RAM that an
        // earlier run has changed.
        auto with_board = [&](auto run) {
            RoutineHarness h(rom);
            board(h.ram);
            run(h);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, c.routine, own, c.replay), c.own)
            << std::hex << c.routine << (c.full ? " on a full pool" : " on a free pool");
    }
}

// The cell carries all five mask bits, so the removal must take out its own bit and leave the
// other four. From 0x1F41, clearing id_c0 leaves 0x1E00, id_d0 0x1D00, id_e0 0x1B00 and id_own
// 0x1700.
TEST_F(Structure04DBBETest, EveryRemoveStepMemberClearsItsOwnFootprintId) {
    struct Case {
        uint32_t routine;
        FootprintId cleared;
    } cases[] = {
        {0x04DDDC, id_e0},  {0x04DDF8, id_e0},  {0x04E418, id_own}, {0x04E438, id_own},
        {0x04E458, id_own}, {0x04E51E, id_own}, {0x04E53E, id_own}, {0x04E55E, id_own},
        {0x04E624, id_d0},  {0x04E648, id_d0},  {0x04E668, id_d0},  {0x04E72E, id_c0},
        {0x04E752, id_c0},  {0x04E772, id_c0},  {0x04E838, id_c0},  {0x04E85C, id_c0},
        {0x04E87C, id_c0},  {0x04E918, id_e0},  {0x04E93C, id_c0},
    };
    constexpr uint16_t cell = 0x0808; // offset of the block's cell from the grid's start
    constexpr uint16_t all_marks = 0x1F41;
    for (const Case& c : cases) {
        SyntheticRom rom = footprint_rom();
        plant_state(rom, table, 0xC4, c.routine);
        RoutineHarness h(rom);
        family_test::put_grid(h.ram, 0);
        place(h.ram, own, structure_type, 0xC4);
        h.ram.w16(own + slot::countdown, 1);
        // The block is tied to its cell through the stored offset alone, since no set-up has run
        // here. The mark is placed at that same offset, so the removal has to use the stored value
        // to reach it.
        h.ram.w16(own + slot::grid_cell, cell);
        h.ram.w16(grid::collision_grid + cell, all_marks);
        run(own);
        // The first call still counts down, so the fallen block keeps its footprint on the grid
        // until the call that removes it.
        EXPECT_EQ(h.ram.r16(grid::collision_grid + cell), all_marks) << std::hex << c.routine;
        run(own);
        const int left = (all_marks & 0xFF00) & ~(c.cleared.mask << 8); // low byte cleared too
        EXPECT_EQ(h.ram.r16(grid::collision_grid + cell), left) << std::hex << c.routine;
    }
}

} // namespace
