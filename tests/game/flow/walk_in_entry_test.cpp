// The players' entry into the walk-in round: the objects cleared around the players, each
// joined player still in the game put at its entry point, and the players who continue or join
// during the walk-in brought in beside a partner.
#include "game/flow/walk_in.h"
#include "game/text/text.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

// The attribute table's words by player: sprite_attr and cull margin, then hit_class and +0x07.
constexpr uint16_t attr_words[3][2] = {{0x2110, 0x0100}, {0x2220, 0x0204}, {0x2330, 0x0308}};

// Adds to the flow ROM what the walk-in entry reads: four bytes of attributes for each player, and
// the lives table with 3, 4, 5 and 6 for settings 0 to 3.
SyntheticRom entry_rom() {
    SyntheticRom rom = flow_rom();
    for (uint32_t i = 0; i < 3; ++i) {
        rom.put16(walk_in::attr_table + 4 * i, attr_words[i][0]);
        rom.put16(walk_in::attr_table + 4 * i + 2, attr_words[i][1]);
    }
    for (uint32_t i = 0; i < 4; ++i) rom.put16(players::lives_table + 2 * i, uint16_t(3 + i));
    return rom;
}

// A slot full of a previous round's values.
void fill_slot(uint32_t s, uint16_t id) {
    // The bytes run from 0xA0 to 0xFF without a zero, so a field later found to be zero was really
    // cleared. The id and weapon kind are written after the loop because it covers them too.
    for (uint32_t i = 0; i < 0x60; ++i) ram_write8(s + i, uint8_t(0xA0 + i));
    ram_write16(s + slot::handler_id, id);
    ram_write16(s + player_slot::weapon_kind, 3);
}

// What every walk-in set-up leaves in the slot.
void expect_walk_in_slot(uint32_t s, uint32_t i, const char* what) {
    // Ids step by 4 from 4, so players 1 to 3 have 4, 8 and 12. The hit class is not checked here,
    // because entry beside a partner gives player 2 a value other than the table's.
    EXPECT_EQ(ram_read16(s + slot::handler_id), 4 * (i + 1)) << what;
    EXPECT_EQ(ram_read16(s + slot::x + 2), 0) << what;
    EXPECT_EQ(ram_read16(s + slot::y + 2), 0) << what;
    EXPECT_EQ(ram_read8(s + slot::hit_points), 1) << what;
    EXPECT_EQ(ram_read16(s + slot::sprite_attr), attr_words[i][0]) << what;
    EXPECT_EQ(ram_read8(s + slot::owner_players), attr_words[i][1] & 0xFF) << what;
    EXPECT_EQ(ram_read8(s + slot::flags), 0x68) << what;
    EXPECT_EQ(ram_read16(s + slot::sprite_code), 0x04DC) << what;
    EXPECT_EQ(ram_read32(s + slot::vel_x), 0u) << what;
    for (uint32_t offset : {0x30u, 0x34u, 0x38u}) EXPECT_EQ(ram_read32(s + offset), 0u) << what;
    EXPECT_EQ(ram_read16(s + player_slot::burst_count), 0) << what;
    EXPECT_EQ(ram_read16(s + player_slot::player_state_bits), 0) << what;
    EXPECT_EQ(ram_read16(text::frames_since_score_change), 0) << what;
}

TEST(WalkInEntry, ClearsEveryObjectButThePlayers) {
    Fixture f;
    // Multiplying by 7 gives neighbouring addresses different bytes, with no repeat inside 256, so
    // a block copied to a shifted place does not match.
    for (uint32_t a = object_table; a < object_table_end; ++a) f.h.ram.w8(a, uint8_t(a * 7 + 1));
    clear_objects_keeping_players();
    // The three player slots, 0x60 bytes each, must survive in place and also be found, byte for
    // byte, in the save area.
    for (uint32_t a = object_table; a < object_table + 3 * 0x60; ++a) {
        ASSERT_EQ(f.h.ram.r8(a), uint8_t(a * 7 + 1)) << std::hex << a;
        ASSERT_EQ(f.h.ram.r8(flow::player_slot_save_area + (a - object_table)), uint8_t(a * 7 + 1));
    }
    for (uint32_t a = object_table + 3 * 0x60; a < object_table_end; ++a)
        ASSERT_EQ(f.h.ram.r8(a), 0) << std::hex << a;
}

TEST(WalkInEntry, JoinedPlayersStillInTheGameStartAtTheirEntryPoints) {
    struct Case {
        const char* what;
        uint16_t regroup;
        uint8_t joined;
        uint8_t record_flags[3];
        bool placed[3];
    };
    // Being joined is not enough: record flag 0x10 or 0x08 leaves the player's slot untouched,
    // while 0x40 alone does not. A nonzero regroup request overrides the joined mask and places
    // nobody.
    const Case cases[] = {
        {"every joined player", 0, 0x07, {0, 0, 0}, {true, true, true}},
        {"a player not joined keeps its slot", 0, 0x05, {0, 0, 0}, {true, false, true}},
        {"the name entry keeps the slot", 0, 0x07, {0x10, 0, 0}, {false, true, true}},
        {"out of play keeps the slot", 0, 0x07, {0, 0, 0x08}, {true, true, false}},
        {"the continue countdown alone does not", 0, 0x07, {0x40, 0, 0}, {true, true, true}},
        {"a regroup request: nobody", 0xFFFF, 0x07, {0, 0, 0}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = entry_rom();
        RoutineHarness h(rom);
        h.ram.w16(players::regroup_request, c.regroup);
        // Starts nonzero because the set-up must reset it in each case, including the regroup
        // request where no player is placed.
        h.ram.w16(players::entry_index, 8);
        // Starts nonzero so that the zero expected by expect_walk_in_slot has to come from the
        // set-up.
        h.ram.w16(text::frames_since_score_change, 99);
        h.ram.w8(players::joined_players_mask, c.joined);
        for (uint32_t i = 0; i < 3; ++i) {
            fill_slot(players::slot_address(i), 0x70);
            // The start columns are 0x40 apart: 0x18C0, 0x1900 and 0x1940.
            h.ram.w16(flow::walk_in_start_x + 2 * i, uint16_t(0x18C0 + 0x40 * i));
            uint32_t r = players::record_address(i);
            h.ram.w8(r + player_record::flags, c.record_flags[i]);
            h.ram.w16(r + player_record::panel_count, 9);
            h.ram.w32(r + player_record::score, 0x1234);
        }
        round_transition_setup();
        EXPECT_EQ(h.ram.r16(players::entry_index), 0) << c.what;
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t s = players::slot_address(i), r = players::record_address(i);
            if (!c.placed[i]) {
                EXPECT_EQ(h.ram.r16(s + slot::handler_id), 0x70) << c.what;
                // The high byte of y is at offset 0x0C, so the fill pattern left 0xA0 + 0x0C =
                // 0xAC there. Finding it again shows that the position was not rewritten.
                EXPECT_EQ(h.ram.r8(s + slot::y), 0xAC) << c.what;
                continue;
            }
            expect_walk_in_slot(s, i, c.what);
            EXPECT_EQ(h.ram.r16(s + slot::x), 0x18C0 + 0x40 * i) << c.what;
            EXPECT_EQ(h.ram.r16(s + slot::y), 232) << c.what;
            // State 0 is the first entry of the walk-in's state table, so the player stands until
            // the first step gives it a speed.
            EXPECT_EQ(h.ram.r16(s + slot::state), 0) << c.what;
            EXPECT_EQ(h.ram.r32(s + slot::vel_y), 0u) << c.what << ": standing";
            EXPECT_EQ(h.ram.r16(s + player_slot::weapon_kind), 3) << c.what << ": weapon kept";
            EXPECT_EQ(h.ram.r16(r + player_record::panel_count), 9) << c.what << ": record kept";
            EXPECT_EQ(h.ram.r32(r + player_record::score), 0x1234u) << c.what;
        }
    }
}

// Player 2 is the one brought in, with player 1 as first partner and player 3 as second. Unlike
// the placing at the round's start, this entry resets the weapon, panel count and lives, and
// copies its position from a partner.
TEST(WalkInEntry, PlayersWhoContinueOrJoinWalkBesideAPartner) {
    struct Case {
        const char* what;
        // Masks of player bits, where 0x02 is player 2: respawn asks for a continue, place for a
        // join.
        uint8_t respawn, place;
        uint8_t record_flags; // of player 2
        uint16_t first_id;    // player 1's slot, player 2's first partner
        bool brought_in;
        bool from_first;
        bool counters_cleared;
    };
    // A continue needs record flag 0x40 and is dropped without it, whereas a join has no such
    // condition. Both kinds reset the slot, but the score is cleared by the join and kept by the
    // continue.
    const Case cases[] = {
        {"a continue beside the first partner", 0x02, 0, 0x48, 4, true, true, false},
        {"a continue without its countdown is dropped", 0x02, 0, 0x08, 4, false, false, false},
        {"a join beside the first partner", 0, 0x02, 0x00, 4, true, true, true},
        {"the first partner not in use: the second", 0, 0x02, 0x00, 0, true, false, true},
        {"both requests: the join follows the continue", 0x02, 0x02, 0x48, 4, true, true, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = entry_rom();
        RoutineHarness h(rom);
        uint32_t s = players::slot_address(1), r = players::record_address(1);
        uint32_t first = players::slot_address(0), second = players::slot_address(2);
        fill_slot(s, 0);
        h.ram.w16(first + slot::handler_id, c.first_id);
        // The partners' fractions are nonzero, yet expect_walk_in_slot wants zero in the low
        // words, so the copy must take whole pixels and clear the rest.
        h.ram.w32(first + slot::x, 0x19101234);
        h.ram.w32(first + slot::y, 0x03005678);
        // The second partner is not in use either: its position words are taken as they are.
        h.ram.w16(second + slot::handler_id, 0);
        h.ram.w32(second + slot::x, 0x19509999);
        h.ram.w32(second + slot::y, 0x02A09999);
        h.ram.w8(r + player_record::flags, c.record_flags);
        h.ram.w16(r + player_record::panel_count, 9);
        h.ram.w32(r + player_record::score, 0x1234);
        // Bit 0x04 adds a continue for player 3, whose record lacks the countdown flag. Its bit
        // must still be consumed without bringing the player in.
        h.ram.w8(players::respawn_request_mask, uint8_t(c.respawn | 0x04));
        h.ram.w8(players::place_request_mask, c.place);
        h.ram.w8(core::dip_high_inverted, 0); // the lives setting: the table's first word
        // The order matters when both requests are set: the continue brings the player in with the
        // score kept, then the join sets the slot up again and clears the score.
        respawn_players_on_request_seq();
        place_players_on_request_seq();
        EXPECT_EQ(h.ram.r8(players::respawn_request_mask), 0) << c.what << ": all bits consumed";
        EXPECT_EQ(h.ram.r8(players::place_request_mask), 0) << c.what;
        EXPECT_EQ(h.ram.r16(second + slot::handler_id), 0)
            << c.what << ": player 3's continue without its countdown is dropped";
        if (!c.brought_in) {
            EXPECT_EQ(h.ram.r16(s + slot::handler_id), 0) << c.what;
            // A dropped request must not touch the record either, so the out-of-play bit stays
            // set.
            EXPECT_EQ(h.ram.r8(r + player_record::flags), c.record_flags) << c.what;
            continue;
        }
        expect_walk_in_slot(s, 1, c.what);
        EXPECT_EQ(h.ram.r16(s + slot::x), c.from_first ? 0x1910 : 0x1950) << c.what;
        EXPECT_EQ(h.ram.r16(s + slot::y), c.from_first ? 0x0300 : 0x02A0) << c.what;
        // Speeds are 16.16 fixed point, so this is 4 pixels a frame. With state 8 the player joins
        // in the steady walk and skips the start and slow-down states.
        EXPECT_EQ(h.ram.r32(s + slot::vel_y), 0x00040000u) << c.what;
        // The attribute table holds 2 here for player 2, so this entry replaces the table's hit
        // class.
        EXPECT_EQ(h.ram.r8(s + slot::hit_class), 3) << c.what;
        EXPECT_EQ(h.ram.r16(s + slot::state), 8) << c.what;
        EXPECT_EQ(h.ram.r16(s + player_slot::weapon_kind), 0) << c.what;
        EXPECT_EQ(h.ram.r16(r + player_record::panel_count), 0) << c.what;
        EXPECT_EQ(h.ram.r16(r + player_record::lives), 3) << c.what;
        EXPECT_EQ(h.ram.r16(s + player_slot::ball_stock), 2) << c.what;
        EXPECT_EQ(h.ram.r32(r + player_record::score), c.counters_cleared ? 0u : 0x1234u) << c.what;
        // Left to the plain continue, where 0x48 & 0xB7 gives 0.
        if (c.respawn && !c.place) {
            EXPECT_EQ(h.ram.r8(r + player_record::flags), c.record_flags & 0xB7)
                << c.what << ": the continue and out-of-play bits cleared";
        }
    }
}

} // namespace
