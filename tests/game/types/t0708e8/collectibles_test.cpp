// The collectibles: the frame step's four-code cycle, the camera wait, the taking of a free
// player, the hold, the exact wait for all players, the sink and the last fall that counts into
// collected_count; the two markers of the collected set; the pick-up that pays and vanishes.
#include "game/players/players.h"
#include "tests/game/types/t0708e8/fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint32_t collectible_table = 0x074B0E;
constexpr uint32_t marker_table = 0x074D6E;
constexpr uint32_t state_30 = 0x30;
constexpr uint32_t taken_word = 0xFF3000;     // named by ROM 0x074AFE for player 1
constexpr uint32_t collected_word = 0xFF3010; // named by ROM 0x074AEE for player 1

FamilyRom collectible_rom() {
    // Each handler address is a longword, so the state word at +0x30 is a byte offset that moves
    // in fours: 0 to 20 for the six collectible steps, 0 and 4 for the stepping marker.
    FamilyRom r;
    r.table(collectible_table, {0x074B40, 0x074B64, 0x074C08, 0x074C3A, 0x074C68, 0x074CA2});
    r.table(marker_table, {0x074D84, 0x074D9C});
    // Player 1's entry in both pointer tables is at offset 4, the value place() gives to
    // handler_id and cycled_player_index.
    r.rom.put32(0x074AFE + 4, taken_word);
    r.rom.put32(0x074AEE + 4, collected_word);
    // This word fills 0x074AF0 and 0x074AF1, just below player 1's pointer at 0x074AF2. A
    // parameter of 0x0E would land on that pointer instead.
    r.rom.put16(0x074AE4 + 0x0C, 0x1234); // the value of parameter 0x0C
    for (uint32_t i = 0; i < 4; ++i) r.rom.put16(0x074B26 + 2 * i, uint16_t(0x0C00 + i));
    return r;
}

uint16_t field(uint32_t f) { return ram_read16(object + f); }
void step() { collectible_074B2E_update(object); }

// The collectible in `state` with `parameter` at (200, 100); player 1 standing on it, its turn
// in the contact test.
void place(uint16_t state, uint16_t parameter = 0x0C) {
    put_object(object, state, 200, 100, state_30);
    // The running state is at +0x30, so slot::state is free to carry the parameter; the two must
    // not be confused in the tests below.
    ram_write16(object + slot::state, parameter);
    RamView ram;
    // Clearing the whole slot gives the player hit class 0 and state 0, the free player the taking
    // step needs. A test that wants other player values has to write them after place().
    ram.fill(player_1, 0x60, 0);
    ram.w16(player_1 + slot::handler_id, 4);
    // Being 5 right of and 10 below the collectible is close enough for contact, yet different on
    // both axes, so a later snap to (200, 100) shows.
    ram.w16(player_1 + slot::x, 205);
    ram.w16(player_1 + slot::y, 110);
    ram.w8(player_1 + slot::owner_players, 0x04); // credits player 1's record
    ram.w32(players::cycled_target_slot, player_1);
    ram.w16(players::cycled_player_index, 4);
}

TEST(Collectible, TheFrameStepClosesItsFourCodeCycle) {
    struct Case {
        uint16_t before, after;
    };
    // The last case is the wrap: 0x0103 goes back to 0x0100 and not on to 0x0104, so only the low
    // two bits of the code take part.
    for (Case c : {Case{0x0100, 0x0101}, Case{0x0102, 0x0103}, Case{0x0103, 0x0100}}) {
        FamilyRom r = collectible_rom();
        FamilyTest t(r);
        place(0);
        ram_write16(object + slot::sprite_code, c.before);
        step();
        EXPECT_EQ(field(slot::sprite_code), c.after) << c.before;
        step(); // the second frame shows the same code
        EXPECT_EQ(field(slot::sprite_code), c.after) << c.before;
    }
}

TEST(Collectible, WakesWhenTheCameraReaches0x800) {
    FamilyRom r = collectible_rom();
    FamilyTest t(r);
    place(0);
    ram_write16(camera::camera_y, 0x07FF);
    step();
    EXPECT_EQ(field(state_30), 0);
    ram_write16(camera::camera_y, 0x0800);
    step();
    EXPECT_EQ(field(state_30), 4);
}

TEST(Collectible, TakesAFreePlayerWhoWalksIn) {
    FamilyRom r = collectible_rom();
    FamilyTest t(r);
    place(4);
    // A marker in the low half of the velocity shows that taking writes only the high word: the
    // longword ends as 0x00014321, not 0x00010000.
    ram_write16(player_1 + slot::vel_y + 2, 0x4321);
    // Two bits are set so that the expected 0x01 proves bit 6 is cleared while bit 0 is kept.
    ram_write8(player_1 + slot::flags, 0x41);
    ram_write16(players::object_wipe, 0xFFFF);
    step();
    EXPECT_EQ(field(state_30), 8);
    EXPECT_EQ(ram_read32(object + 0x4C), player_1);
    EXPECT_EQ(ram_read8(player_1 + slot::hit_class), 3);
    EXPECT_EQ(ram_read16(player_1 + slot::x), 200);
    EXPECT_EQ(ram_read16(player_1 + slot::state), 12);
    EXPECT_EQ(ram_read8(player_1 + slot::flags), 0x01);
    EXPECT_EQ(ram_read16(player_1 + slot::vel_y), 1);
    EXPECT_EQ(ram_read16(player_1 + slot::vel_y + 2), 0x4321);
    EXPECT_EQ(ram_read16(player_1 + slot::hit_cooldown), 0x7FFF);
    EXPECT_EQ(ram_read8(player_1 + slot::sprite_attr), 0x20);
    EXPECT_EQ(ram_read16(taken_word), 0xFFFF);
    EXPECT_EQ(ram_read8(object + slot::sprite_attr), 0xA7);
    EXPECT_EQ(field(slot::sprite_code), 0);
    EXPECT_EQ(ram_read16(players::object_wipe), 0);
    EXPECT_EQ(ram_read8(flow::collected_set), 1 << 3);
    EXPECT_EQ(sounds(0x2B), 1u);
}

// Only a player of hit class 0 is taken: any other class, 1 among them, leaves the collectible
// waiting and the player as it was.
TEST(Collectible, APlayerWithAHitClassIsNotTaken) {
    struct Case {
        uint8_t hit_class;
        bool taken;
    };
    // 0x80 is negative as a signed byte, so a test for "greater than zero" in place of "not zero"
    // would wrongly take this player.
    for (Case c : {Case{0, true}, Case{1, false}, Case{3, false}, Case{0x80, false}}) {
        FamilyRom r = collectible_rom();
        FamilyTest t(r);
        place(4);
        ram_write8(player_1 + slot::hit_class, c.hit_class);
        step();
        SCOPED_TRACE(int(c.hit_class));
        EXPECT_EQ(field(state_30), c.taken ? 8 : 4);
        EXPECT_EQ(ram_read8(flow::collected_set), c.taken ? 1 << 3 : 0);
        EXPECT_EQ(ram_read8(player_1 + slot::hit_class), c.taken ? 3 : c.hit_class);
        EXPECT_EQ(ram_read16(player_1 + slot::state), c.taken ? 12 : 0);
        EXPECT_EQ(ram_read32(object + 0x4C), c.taken ? player_1 : 0u);
    }
}

TEST(Collectible, HoldsThePlayerUntilItsState13AndCountsIt) {
    FamilyRom r = collectible_rom();
    FamilyTest t(r);
    place(8);
    // The hold finds its player through this pointer, which the taking step normally stores.
    // Starting at state 8 skips that step, so the pointer is planted by hand.
    ram_write32(object + 0x4C, player_1);
    ram_write16(player_1 + slot::state, 12);
    step();
    EXPECT_EQ(ram_read16(player_1 + slot::x), 200);
    EXPECT_EQ(ram_read16(player_1 + slot::y), 100);
    EXPECT_EQ(ram_read16(player_1 + slot::mode_word), 0x0010);
    EXPECT_EQ(field(state_30), 8);
    ram_write16(player_1 + slot::state, 13);
    // Starting from 1 tells an increment from a plain store of 1: the expected value is 2.
    ram_write16(flow::collected_counter, 1);
    step();
    EXPECT_EQ(field(state_30), 12);
    EXPECT_EQ(ram_read16(flow::collected_counter), 2);
}

TEST(Collectible, WaitsForExactlyAsManyHeldPlayersAsActiveOnes) {
    FamilyRom r = collectible_rom();
    FamilyTest t(r);
    place(12);
    ram_write32(object + 0x4C, player_1);
    ram_write16(players::active_player_count, 2);
    // One too few and one too many: the 3 would slip through if the wait compared with "at least"
    // instead of "equal".
    for (uint16_t held : {1, 3}) {
        ram_write16(flow::collected_counter, held);
        step();
        EXPECT_EQ(field(state_30), 12) << held;
        EXPECT_EQ(ram_read16(player_1 + slot::y), 100);
    }
    ram_write16(flow::collected_counter, 2);
    step();
    EXPECT_EQ(field(state_30), 16);
}

// The wait for every active player (0x074C3A) goes on with bne.s after cmp.w d0,d1 while the
// counts differ: movea.l $4C(a0),a1 16; move.w #$10,$1E(a1) 16; move.w $C(a0),$C(a1) 20;
// move.w collected_counter,d0 16; move.w active_player_count,d1 16; cmp.w d0,d1 4; then bne.s
// taken 10, move.w $C(a0),$C(a1) 20 and rts 16, or bne.s 8, move.w #16,$30(a0) 16 and rts 16.
TEST(Collectible, TheWaitForAllPlayersBranchesOnTheirCounts) {
    struct Case {
        uint16_t held;
        uint16_t state; // +0x30 after the call
        uint32_t tail;
    };
    const Case cases[] = {{1, 12, 10 + 20 + 16}, {3, 12, 10 + 20 + 16}, {2, 16, 8 + 16 + 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        FamilyRom r = collectible_rom();
        FamilyTest t(r);
        place(12);
        ram_write32(object + 0x4C, player_1);
        ram_write16(players::active_player_count, 2);
        ram_write16(flow::collected_counter, c.held);
        // The step is entered at its own address, past the frame step and the state dispatch, so
        // their time stays out of the count; a0 must therefore be loaded by hand.
        const uint32_t wait[] = {0x074C3A};
        M68kRegs regs{};
        regs.a[0] = object;
        t.h.mark();
        ASSERT_TRUE(m68k_call_known({wait, 1}, 0x074C3A, regs));
        EXPECT_EQ(field(state_30), c.state);
        // The common part is 52 for the hold and 36 for the two loads and the compare, 88 in all.
        // Waiting adds 46 for 134, moving on adds 40 for 128.
        EXPECT_EQ(t.h.cycles(), 16 + 16 + 20 + (16 + 16 + 4) + c.tail);
    }
}

TEST(Collectible, HandsOverAt0x8E8AndCountsItselfAt0x948) {
    FamilyRom r = collectible_rom();
    FamilyTest t(r);
    place(16);
    ram_write32(object + 0x4C, player_1);
    ram_write16(player_1 + slot::y, 0x8E7);
    step();
    EXPECT_EQ(field(state_30), 16);
    // Two past the threshold keeps the two results apart: the collectible takes over the y
    // actually reached, 0x8EA, while the player is set back to exactly 0x8E8.
    ram_write16(player_1 + slot::y, 0x8EA);
    ram_write32(player_1 + slot::vel_y, 0x00010000);
    ram_write16(player_1 + slot::sprite_code, 0x0500);
    ram_write16(player_1 + 0x32, 4);
    ram_write16(player_1 + 0x34, 0);
    step();
    EXPECT_EQ(field(state_30), 20);
    EXPECT_EQ(field(slot::y), 0x8EA);
    EXPECT_EQ(ram_read16(player_1 + slot::y), 0x8E8);
    EXPECT_EQ(ram_read32(player_1 + slot::vel_y), 0u);
    EXPECT_EQ(ram_read16(player_1 + slot::sprite_code), 0);
    EXPECT_EQ(field(slot::vel_y), 7);
    EXPECT_EQ(field(0x32), 4);
    step(); // the countdown of 0 runs out: the next code
    // 0x0C03 is the word at 0x074B26 + 6, one entry after the offset 4 that +0x32 held before this
    // call.
    EXPECT_EQ(field(slot::sprite_code), 0x0C03);
    EXPECT_EQ(ram_read16(object), own_type);
    // Writing y directly skips the long fall from 0x8EA.
    ram_write16(object + slot::y, 0x948);
    ram_write16(flow::collected_count, 1);
    step();
    EXPECT_EQ(ram_read16(object), 0);
    EXPECT_EQ(ram_read16(flow::collected_count), 2);
    // The value planted for parameter 0x0C arrives in the word that player 1's pointer names, so
    // both table lookups are checked at once.
    EXPECT_EQ(ram_read16(collected_word), 0x1234);
}

TEST(CollectedMarkers, TheBlinkerTogglesWhileItsBitIsSetAndTheStepperStepsOnce) {
    FamilyRom r = collectible_rom();
    FamilyTest t(r);
    put_object(object, 0x0B); // bit 3
    put_object(other, 0, 200, 100, state_30);
    // The stepper keeps its own state at +0x30, so its parameter goes into slot::state separately;
    // the blinker gets its parameter there straight from put_object.
    ram_write16(other + slot::state, 0x0B);
    ram_write16(object + slot::sprite_code, 0x0200);
    ram_write16(other + slot::sprite_code, 0x0300);
    collected_marker_update(object);
    object_074D76_update(other);
    EXPECT_EQ(field(slot::sprite_code), 0x0200);
    EXPECT_EQ(ram_read16(other + slot::sprite_code), 0x0300);
    // 0x08 is bit 3 alone, the same bit that taking the collectible with parameter 0x0C sets.
    ram_write8(flow::collected_set, 0x08);
    // The blinker flips on each call, while the stepper goes from 0x0300 to 0x0301 on the first
    // and then stays.
    for (uint16_t code : {0x0201, 0x0200, 0x0201}) {
        collected_marker_update(object);
        object_074D76_update(other);
        EXPECT_EQ(field(slot::sprite_code), code);
        EXPECT_EQ(ram_read16(other + slot::sprite_code), 0x0301);
    }
    // With the bit gone the blinker stops where it is, at 0x0201; it does not return to its first
    // code.
    ram_write8(flow::collected_set, 0);
    collected_marker_update(object);
    EXPECT_EQ(field(slot::sprite_code), 0x0201);
}

TEST(PickUp, PaysItsPointsToTheTouchingPlayerAndVanishes) {
    FamilyRom r = collectible_rom();
    FamilyTest t(r);
    place(0);
    ram_write8(player_1 + slot::hit_class, 5); // any class
    pickup_item_update(object);
    EXPECT_EQ(ram_read16(object), 0);
    // Freeing the slot zeroes its type word but leaves these fields readable, so the partner and
    // the owner copied from the player can still be checked.
    EXPECT_EQ(ram_read32(object + slot::hit_partner), player_1);
    EXPECT_EQ(ram_read8(object + slot::owner_players), 4);
    EXPECT_EQ(ram_read32(player_record_1 + 0x10), 0x0100u);
    EXPECT_EQ(sounds(0x2B), 1u);
}

TEST(PickUp, StaysWithoutContact) {
    FamilyRom r = collectible_rom();
    FamilyTest t(r);
    place(0);
    // 19 to the right is out of reach, where the 5 of place() was within it. The exact edge
    // between the two is not pinned here.
    ram_write16(player_1 + slot::x, 219);
    pickup_item_update(object);
    EXPECT_EQ(ram_read16(object), own_type);
    EXPECT_EQ(sounds(0x2B), 0u);
}

} // namespace
