// Regrouping at a round start and the filing of the round points.
#include "game/text/text.h"
#include "tests/game/players/players_fixture.h"

namespace {

using namespace players_test;

// With the request set nobody is placed, but the entry index still goes from 8 back to 0, so later
// placing starts at the first formation entry.
TEST(PlayerRegroup, RequestSetPlacesNobody) {
    Fixture f;
    f.h.ram.w16(regroup_request, 0xFFFF);
    f.h.ram.w16(entry_index, 8);
    f.h.ram.w8(joined_players_mask, 7);
    regroup_players();
    EXPECT_EQ(f.h.ram.r16(entry_index), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::handler_id), 0);
    EXPECT_EQ(f.h.ram.r8(active_players_mask), 0);
}

TEST(PlayerRegroup, PlacesParksAndMarks) {
    Fixture f;
    // Each list entry is y before x. Only player 1 counts for the formation, so list 1 gives x 22,
    // y 11; a wrong count of two would give x 44.
    f.rom.put32(entry_offset_lists + 4, 0x040000);
    f.rom.put32(entry_offset_lists + 8, 0x040100);
    f.rom.put16(0x040000, 11).put16(0x040002, 22);
    f.rom.put16(0x040100, 33).put16(0x040102, 44);
    f.rom.put16(0x040104, 55).put16(0x040106, 66);
    const RamView& r = f.h.ram;
    r.w8(core::three_player_cabinet, 0xFF);
    r.w8(joined_players_mask, 0x07);
    r.w8(active_players_mask, 0x00);
    // player 1 plays; player 2 in its continue countdown, already removed; player 3 in its
    // name entry
    put_player(f.h, 0, 3, 300, 300);
    // Values to keep (ball stock, score) stand next to values to drop: countdown and weapon go to
    // 0, and of the state bits 0xFF only 0x05 remains.
    r.w16(p1 + player_slot::countdown, 99);
    r.w16(p1 + player_slot::ball_stock, 1);
    r.w16(p1 + player_slot::weapon_kind, 2);
    r.w8(p1 + player_slot::player_state_bits, 0xFF);
    r.w32(r1 + player_record::score, 0x1234);
    // Zeroed after put_player, so that bit 0 found later can only come from regroup_players.
    r.w8(active_players_mask, 0);
    // Flag bit 6 marks the continue countdown, so this slot is wiped and parked in state 11.
    // Player 3 has bit 4 instead and keeps its position.
    r.w8(r2 + player_record::flags, 0x48);
    r.w16(p2 + slot::state, 5);
    r.w32(p2 + slot::x, 0x12345678);
    put_player(f.h, 2, 3, 77, 88);
    r.w8(active_players_mask, 0);
    r.w8(r3 + player_record::flags, 0x18);
    regroup_players();

    EXPECT_EQ(r.r8(active_players_mask), 0x01);
    EXPECT_EQ(r.r16(p1 + slot::handler_id), 4);
    EXPECT_EQ(r.r16(p1 + slot::x), 22);
    EXPECT_EQ(r.r16(p1 + slot::y), 11);
    EXPECT_EQ(r.r16(p1 + slot::state), 87);
    EXPECT_EQ(r.r16(p1 + player_slot::countdown), 0);
    EXPECT_EQ(r.r16(core::forced_input_words), 0xFFFF);
    EXPECT_EQ(r.r16(p1 + player_slot::ball_stock), 1);
    EXPECT_EQ(r.r16(p1 + player_slot::weapon_kind), 0);
    EXPECT_EQ(r.r8(p1 + player_slot::player_state_bits), 0x05);
    EXPECT_EQ(r.r32(r1 + player_record::score), 0x1234u);

    EXPECT_EQ(r.r16(p2 + slot::handler_id), 0);
    EXPECT_EQ(r.r16(p2 + slot::state), 11);
    EXPECT_EQ(r.r32(p2 + slot::x), 0u);
    EXPECT_EQ(r.r16(core::forced_input_words + 2), 0);

    EXPECT_EQ(r.r16(p3 + slot::handler_id), 12);
    EXPECT_EQ(r.r16(p3 + slot::state), 88);
    EXPECT_EQ(r.r16(p3 + slot::x), 77);
    EXPECT_EQ(r.r8(r3 + player_record::entry_flags), 0x02);
    EXPECT_EQ(r.r8(text::hud_job_request + 2), 0x04);
    EXPECT_EQ(r.r16(entry_index), 4);
}

// Player 1 must already be placed with a count of two: x 2 is the first entry of list 2, and
// player 2 takes the second, x 4.
TEST(PlayerRegroup, LaterActivePlayersCountForTheFormation) {
    Fixture f;
    f.rom.put32(entry_offset_lists + 8, 0x040100);
    f.rom.put16(0x040100, 1).put16(0x040102, 2);
    f.rom.put16(0x040104, 3).put16(0x040106, 4);
    f.h.ram.w8(joined_players_mask, 0x03);
    f.h.ram.w8(active_players_mask, 0x02); // player 2 still active from the last round
    regroup_players();
    EXPECT_EQ(f.h.ram.r16(p1 + slot::x), 2) << "two players counted";
    EXPECT_EQ(f.h.ram.r16(p2 + slot::x), 4);
}

TEST(PlayerRegroup, RoundResults) {
    // The offset counts from record byte 0x10, so 32 to 48 file the points at 0x30 to 0x40. The
    // four longs at 0x10 are cleared, and the other longs from 0x30 on keep their planted values.
    for (uint16_t offset : {uint16_t(32), uint16_t(36), uint16_t(40), uint16_t(44), uint16_t(48)}) {
        Fixture f;
        f.h.ram.w16(flow::round_result_offset, offset);
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t r = record_address(i);
            for (uint32_t k = 0x10; k < 0x44; k += 4) f.h.ram.w32(r + k, 0x11110000 + k);
            f.h.ram.w32(r + player_record::round_points, 0x500 + i);
        }
        store_player_round_results();
        for (uint32_t i = 0; i < 3; ++i) {
            uint32_t r = record_address(i);
            EXPECT_EQ(f.h.ram.r32(r + 0x10 + offset), 0x500 + i) << offset;
            for (uint32_t k = 0x10; k < 0x20; k += 4) EXPECT_EQ(f.h.ram.r32(r + k), 0u);
            for (uint32_t k = 0x30; k < 0x44; k += 4) {
                if (k != 0x10u + offset) {
                    EXPECT_EQ(f.h.ram.r32(r + k), 0x11110000 + k);
                }
            }
        }
    }
}

TEST(PlayerRegroup, ClearOneSlot) {
    Fixture f;
    // Two slots of 0x60 bytes are filled, so an overrun into the second would show. a0 is taken by
    // reference and ends there, 24 * 4 bytes on; the cycles add up to 744.
    f.h.ram.fill(0xFEEF60, 0xC0, 0xEE);
    uint32_t a0 = 0xFEEF60;
    f.h.mark();
    clear_one_slot(a0);
    // moveq #23,d7 4; 24 x clr.l (a0)+ 20; dbf 10 while looping, 14 on the last; rts 16.
    EXPECT_EQ(f.h.cycles(), 4u + 24 * 20 + 23 * 10 + 14 + 16);
    EXPECT_EQ(a0, 0xFEEF60u + 0x60);
    for (uint32_t k = 0; k < 0x60; ++k) EXPECT_EQ(f.h.ram.r8(0xFEEF60 + k), 0);
    EXPECT_EQ(f.h.ram.r8(0xFEEF60 + 0x60), 0xEE);
}

} // namespace
