// The background pieces 0x065AD2, 0x065BD6 and 0x065CEA: the set-up, the releases, the hit
// rules and 8-bit damage, the colour flash and its countdown, destruction with the children
// freed only while their slots still hold them, the break-up and the finish.
#include "game/types/t062eb0/pieces_local.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

constexpr uint32_t table_ad2 = 0x065AC2, table_bd6 = 0x065BB6, table_cea = 0x065CD6;
constexpr uint32_t break_offsets = 0x065BCA;
constexpr uint32_t normal_ad2 = 0x065A7A, hit_ad2 = 0x05E74A;
constexpr uint32_t normal_cea = 0x065C92, hit_cea = 0x05E72E;
constexpr uint32_t normal_colour = 0x00112233, hit_colour = 0x00445566;

// A one-entry colour list at `at`.
void put_colour_list(FamilyRom& rom, uint32_t at, uint32_t colour) {
    rom.rom.put32(at, colour).put32(at + 4, 0x80000000);
}

FamilyRom pieces_rom() {
    FamilyRom rom = family_rom({0x2730, 0x2980, 0x29A0, 0x29B0, 0x3EE0});
    put_states(rom, table_ad2, {0x065AE0, 0x065AF6, 0x065B30, 0x065BA2});
    put_states(rom, table_bd6, {0x065AE0, 0x065BE4, 0x065C00, 0x065C70, 0x065C8A});
    put_states(rom, table_cea, {0x065AE0, 0x065CF8, 0x065D1C, 0x065D84, 0x065C70});
    put_colour_list(rom, normal_ad2, normal_colour);
    put_colour_list(rom, hit_ad2, hit_colour);
    put_colour_list(rom, normal_cea, normal_colour);
    put_colour_list(rom, hit_cea, hit_colour);
    int16_t offsets[] = {-24, 24, -8, 8, -40, 40};
    for (uint32_t i = 0; i < 6; ++i)
        rom.rom.put16(break_offsets + 2 * i, uint16_t(offsets[i]));
    for (uint16_t b : {0xF4, 0x108, 0x13C})
        put_tile_block(rom, b, 0x4321);
    return rom;
}

struct Piece {
    FamilyRom rom;
    FamilyTest t;
    void (*handler)(uint32_t);
    Piece(void (*h)(uint32_t), uint16_t state, uint8_t hit_points = 0)
        : rom(pieces_rom()), t(rom), handler(h) {
        put_object(object, state, hit_points);
    }
    void update() { handler(object); }
    uint16_t state() const { return ram_read16(object + slot::state); }
};

uint32_t colour_at(uint32_t a) {
    return bus_read32(a);
}

// The set-up clears both event words, stamps the footprint and moves on to the release.
TEST(BackgroundPiece, SetupStampsAndClearsTheEventWords) {
    Piece p(object_065AD2_update, 0);
    p.t.h.ram.w16(flow::stage_event_word, 0xFFFF);
    p.t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
    p.update();
    EXPECT_EQ(p.state(), 4);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word), 0);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word_2), 0);
    EXPECT_TRUE(stamped_at(200, 100));
}

// 0x065AD2's release clears the signal and places both children; a second child that finds no
// room takes the first back out, so the next signal makes no duplicate.
TEST(BackgroundPiece, FirstReleaseMakesBothChildrenOrNone) {
    FamilyRom rom = pieces_rom();
    rom.record(0x3EE0, 0, 0, 0x0060); // the second child lives in the own type's pool
    FamilyTest t(rom);
    for (uint32_t i = 1; i < 24; ++i)
        put_object(own_slot(i), 0x7000);
    put_object(object, 4);
    t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
    object_065AD2_update(object);
    EXPECT_EQ(t.h.ram.r16(flow::stage_event_word_2), 0);
    EXPECT_EQ(children(0x29B0), 0u);
    EXPECT_EQ(t.h.ram.r32(object + 0x4C), 0u);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 4);
    t.h.ram.w16(own_slot(7), 0);
    t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
    object_065AD2_update(object);
    uint32_t first = child_of(0x29B0);
    EXPECT_EQ(children(0x29B0), 1u);
    EXPECT_EQ(t.h.ram.r32(object + 0x4C), first);
    EXPECT_EQ(t.h.ram.r32(object + 0x48), own_slot(7));
    EXPECT_EQ(t.h.ram.r16(first + slot::x), 200 - 16);
    EXPECT_EQ(t.h.ram.r16(own_slot(7) + slot::x), 200 - 12);
    EXPECT_EQ(t.h.ram.r16(own_slot(7) + slot::y), 108);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 8);
}

// The first piece's release (0x065AF6) alone on a signal: tst.w stage_event_word_2 16, beq.s
// 8; clr.w stage_event_word_2 20; move.w #$29B0,d0 8, moveq #-16,d2 4, moveq #0,d3 4, jsr
// spawn_child_object_offset 20, beq.s (10 taken: rts 16, 106); move.l a1,$4C(a0) 16; move.w
// #$3EE0,d0 8, moveq #-12,d2 4, moveq #8,d3 4, jsr 20, beq.s (10 taken: rts 16, 166); move.l
// a1,$48(a0) 16, move.w #8,$20(a0) 16, rts 16: 196. The port's taking back of the first child
// when the second finds no room is no instruction of the board's and charges nothing.
TEST(BackgroundPiece, FirstReleaseTakesTheBoardsTimeWhicheverChildFindsNoRoom) {
    enum class Room { both, first_only, none };
    const struct {
        Room room;
        int64_t own;
    } cases[] = {{Room::both, 196}, {Room::first_only, 166}, {Room::none, 106}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.room));
        auto with_board = [&](auto run) {
            FamilyRom rom = pieces_rom();
            rom.record(0x3EE0, 0, 0, 0x0060); // the second child lives in the own type's pool
            FamilyTest t(rom);
            for (uint32_t i = 1; i < 24; ++i)
                if (c.room != Room::both || i != 7) put_object(own_slot(i), 0x7000);
            if (c.room == Room::none) fill_child_pool();
            put_object(object, 4);
            t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
            run(t.h);
        };
        auto replay = [&](service_calls::Replay&) {
            uint32_t d0 = 0x29B0, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            spawn_child_object_offset(d0, d1, uint16_t(-16), 0, object, a1, a2, a3, z);
            EXPECT_EQ(z != 0, c.room == Room::none);
            if (z != 0) return;
            d0 = 0x3EE0;
            spawn_child_object_offset(d0, d1, uint16_t(-12), 8, object, a1, a2, a3, z);
            EXPECT_EQ(z != 0, c.room == Room::first_only);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x065AF6, object, replay), c.own);
    }
}

// Damage is an 8-bit subtraction and the piece is destroyed when the result has bit 7 set:
// 0 and 129-255 fall at the first hit of 1, 12 less 144 leaves 124. Where the subtraction
// overflows, the sign of the result and a signed compare of the two bytes disagree: 128 less 1
// leaves 127 and the piece stands; 127 less 144 leaves 0xEF and it falls.
TEST(BackgroundPiece, DestroyedWhenTheResultHasBit7Set) {
    struct Case {
        uint8_t hit_points, damage;
        bool destroyed;
        uint8_t left;
    } cases[] = {{0, 1, true, 0xFF},    {128, 1, false, 127},   {129, 1, true, 128},
                 {255, 1, true, 254},   {1, 1, false, 0},       {12, 144, false, 124},
                 {12, 13, true, 0xFF},  {127, 144, true, 0xEF}, {127, 1, false, 126}};
    for (const Case& c : cases) {
        Piece p(object_065CEA_update, 8, c.hit_points);
        link_hitter(object, 1, c.damage);
        p.update();
        EXPECT_EQ(p.state(), c.destroyed ? 12 : 8) << int(c.hit_points) << "-" << int(c.damage);
        EXPECT_EQ(p.t.h.ram.r8(object + slot::hit_points), c.left);
        if (c.damage == 1) {
            Piece q(object_065AD2_update, 8, c.hit_points);
            link_hitter(object, 1, 99);
            q.update();
            EXPECT_EQ(q.state(), c.destroyed ? 12 : 8) << int(c.hit_points);
        }
    }
}

// 0x065AD2 counts classes 1, 3 and negative odd ones; 0x065CEA classes 1, 0 and negative ones.
TEST(BackgroundPiece, HitRulesByClass) {
    struct Case {
        uint8_t hit_class;
        bool ad2, cea;
    } cases[] = {{0, false, true},    {1, true, true},    {2, false, false},
                 {3, true, false},    {5, false, false},  {0xFF, true, true},
                 {0xFE, false, true}, {0x81, true, true}, {0x80, false, true}};
    for (const Case& c : cases) {
        for (bool cea : {false, true}) {
            Piece p(cea ? object_065CEA_update : object_065AD2_update, 8, 5);
            link_hitter(object, c.hit_class, 1);
            p.update();
            EXPECT_EQ(p.t.h.ram.r8(object + slot::hit_points), (cea ? c.cea : c.ad2) ? 4 : 5)
                << cea << " " << int(c.hit_class);
        }
    }
}

// A counted hit shows the hit colours for one call; the next four calls show the normal
// colours and ignore hits; the fifth counts again.
TEST(BackgroundPiece, FlashThenFourCallsOfNormalColours) {
    Piece p(object_065AD2_update, 8, 20);
    link_hitter(object, 1);
    p.update();
    EXPECT_EQ(colour_at(0x380780), hit_colour);
    for (int n = 0; n < 4; ++n) {
        p.update();
        EXPECT_EQ(colour_at(0x380780), normal_colour) << n;
        EXPECT_EQ(p.t.h.ram.r8(object + slot::hit_points), 19) << n;
    }
    p.update();
    EXPECT_EQ(p.t.h.ram.r8(object + slot::hit_points), 18);
    EXPECT_EQ(colour_at(0x380780), hit_colour);
}

// The countdown falls while no counted hit comes and stays at its lowest value, 0x8000
// (32,768 calls after it went negative), so that a hit still counts there instead of being
// ignored for the next 32,768 calls. Controls: from 0x8001 it reaches 0x8000 and the hit
// counts; from 1 it reaches 0 and the hit is ignored with the normal colours shown.
TEST(BackgroundPiece, FlashCountdownStaysAtItsLowestValue) {
    const struct {
        uint16_t countdown;
        bool hitter;
        uint16_t countdown_after;
        uint8_t hit_points_after;
        uint32_t colour;
    } cases[] = {{0x8001, true, 4, 19, hit_colour},
                 {0x8000, true, 4, 19, hit_colour},
                 {0x8000, false, 0x8000, 20, 0},
                 {0x0001, true, 0, 20, normal_colour}};
    for (const auto& c : cases) {
        Piece p(object_065AD2_update, 8, 20);
        bus_write32(0x380780, 0);
        p.t.h.ram.w16(object + 0x36, c.countdown);
        if (c.hitter) link_hitter(object, 1);
        p.update();
        std::string what = std::to_string(c.countdown) + (c.hitter ? " hit" : "");
        EXPECT_EQ(p.t.h.ram.r16(object + 0x36), c.countdown_after) << what;
        EXPECT_EQ(p.t.h.ram.r8(object + slot::hit_points), c.hit_points_after) << what;
        EXPECT_EQ(colour_at(0x380780), c.colour) << what;
    }
}

// Destroyed, 0x065AD2 releases 0x2730 and 0x29A0, frees its children, shows sprite 0 and its
// normal colours; a child slot that now holds another object is left alone.
TEST(BackgroundPiece, DestroyedFreesOnlyItsOwnChildren) {
    for (bool reused : {false, true}) {
        Piece p(object_065AD2_update, 8, 0);
        uint32_t a = child_slot(10), b = child_slot(11);
        put_object(a, 0);
        put_object(b, 0);
        p.t.h.ram.w16(a, child_type);
        p.t.h.ram.w16(b, reused ? 0x7C : child_type);
        p.t.h.ram.w32(object + 0x4C, a);
        p.t.h.ram.w32(object + 0x48, b);
        p.t.h.ram.w16(object + slot::sprite_code, 0x0123);
        link_hitter(object, 1);
        p.update();
        EXPECT_EQ(p.state(), 12);
        EXPECT_EQ(p.t.h.ram.r16(a), 0);
        EXPECT_EQ(p.t.h.ram.r16(b), reused ? 0x7C : 0);
        EXPECT_EQ(children(0x2730), 1u);
        EXPECT_EQ(children(0x29A0), 1u);
        EXPECT_EQ(p.t.h.ram.r16(object + slot::sprite_code), 0);
        EXPECT_EQ(colour_at(0x380780), normal_colour);
    }
}

// 0x065CEA destroyed: score for the hitter's player, its child freed while still its own,
// 0x2730, no colours in that call.
TEST(BackgroundPiece, ScoringPieceDestroyed) {
    for (bool reused : {false, true}) {
        Piece p(object_065CEA_update, 8, 0);
        uint32_t a = child_slot(10);
        put_object(a, 0);
        p.t.h.ram.w16(a, reused ? 0x7C : child_type);
        p.t.h.ram.w32(object + 0x4C, a);
        link_hitter(object, 1);
        p.update();
        EXPECT_EQ(p.state(), 12);
        EXPECT_EQ(score_of_player_1(), points);
        EXPECT_EQ(p.t.h.ram.r16(a), reused ? 0x7C : 0);
        EXPECT_EQ(children(0x2730), 1u);
        EXPECT_EQ(colour_at(0x380700), 0u);
    }
}

// A child freed at a destruction: movea.l $4C(a0),a1 16; clr.w (a1) 12 = 28 on every path, as
// the board runs both whatever the stored address holds. A slot that another type has taken is
// left as it is, and only the address of a child freed is cleared (the port's own write).
TEST(BackgroundPiece, FreeingAChildTakesTheBoardsTimeWhateverItsSlotHolds) {
    struct Case {
        const char* what;
        bool stored;
        uint16_t held;
        bool freed;
    };
    const Case cases[] = {{"its child", true, child_type, true},
                          {"another type", true, 0x7C, false},
                          {"no address", false, child_type, false}};
    for (const Case& c : cases) {
        Piece p(object_065AD2_update, 8, 0);
        uint32_t a = child_slot(10);
        put_object(a, 0);
        p.t.h.ram.w16(a, c.held);
        p.t.h.ram.w32(object + background_pieces::first_child, c.stored ? a : 0);
        p.t.h.mark();
        background_pieces::free_child(object, background_pieces::first_child,
                                      background_pieces::release_child);
        EXPECT_EQ(p.t.h.cycles(), 16u + 12u) << c.what; // 28
        EXPECT_EQ(p.t.h.ram.r16(a), c.freed ? 0 : c.held) << c.what;
        EXPECT_EQ(p.t.h.ram.r32(object + background_pieces::first_child),
                  c.stored && !c.freed ? a : 0u)
            << c.what;
    }
}

// The removal of 0x065AD2: footprint out, slot free, the report inverted, tile block erased.
TEST(BackgroundPiece, RemovalReportsAndErases) {
    Piece p(object_065AD2_update, 0);
    p.update(); // set-up: stamps
    p.t.h.ram.w16(object + slot::state, 12);
    bus_write16(0x202000, 0x1111);
    p.update();
    EXPECT_FALSE(stamped_at(200, 100));
    EXPECT_EQ(p.t.h.ram.r16(object), 0);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word), 0xFFFF);
    EXPECT_EQ(bus_read16(0x202000), 0);
}

// Two pieces that finish before the stage script reads the report invert it twice: it reads 0.
TEST(BackgroundPiece, TwoReportsBeforeTheScriptReadsThemCancelOut) {
    Piece p(object_065AD2_update, 12);
    uint32_t other = own_slot(1);
    put_object(other, 12);
    p.t.h.ram.w16(flow::stage_event_word, 0);
    p.update();
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word), 0xFFFF);
    object_065AD2_update(other);
    EXPECT_EQ(p.t.h.ram.r16(object), 0);
    EXPECT_EQ(p.t.h.ram.r16(other), 0);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word), 0);
}

// 0x065BD6's release leaves the signal set; 0x065CEA's clears it once its child exists and
// keeps it while the pool is full.
TEST(BackgroundPiece, ReleasesAndTheSignal) {
    Piece p(object_065BD6_update, 4);
    p.t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
    p.t.h.ram.w16(object + slot::sprite_code, 0x0123);
    p.update();
    EXPECT_EQ(p.state(), 8);
    EXPECT_EQ(p.t.h.ram.r16(object + slot::sprite_code), 0);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word_2), 0xFFFF);
    EXPECT_EQ(children(0x2730), 1u);
    Piece q(object_065CEA_update, 4);
    q.t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
    fill_child_pool();
    q.update();
    EXPECT_EQ(q.state(), 4);
    EXPECT_EQ(q.t.h.ram.r16(flow::stage_event_word_2), 0xFFFF);
    q.t.h.ram.w16(child_slot(2), 0);
    q.update();
    EXPECT_EQ(q.state(), 8);
    EXPECT_EQ(q.t.h.ram.r16(flow::stage_event_word_2), 0);
    EXPECT_EQ(q.t.h.ram.r32(object + 0x4C), child_slot(2));
}

// The break-up places two children on calls 1, 5 and 9 at the table's x offsets and 16 lower,
// ends on call 10 (0x065BD6: block 0x13C drawn, state 12), and the finish releases 0x2980 on
// its 13th call, frees the piece and inverts the report.
TEST(BackgroundPiece, BreakUpAndFinish) {
    Piece p(object_065BD6_update, 8);
    p.t.h.ram.w16(object + slot::state, 0);
    p.update(); // set-up: stamps
    p.t.h.ram.w16(object + slot::state, 8);
    int16_t offsets[] = {-24, 24, -8, 8, -40, 40};
    std::vector<int> steps;
    for (int call = 1; call <= 10; ++call) {
        uint32_t before = children(0x2730);
        p.update();
        if (children(0x2730) > before) steps.push_back(call);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(children(0x2730), 6u);
    for (int16_t dx : offsets) {
        bool found = false;
        for (uint32_t i = 0; i < 32; ++i)
            found |= ram_read16(child_slot(i) + slot::x) == uint16_t(200 + dx) &&
                     ram_read16(child_slot(i) + slot::y) == 116;
        EXPECT_TRUE(found) << dx;
    }
    EXPECT_EQ(p.state(), 12);
    EXPECT_EQ(bus_read16(0x202000), 0x4321);
    EXPECT_FALSE(stamped_at(200, 100));
    int calls = 0;
    while (p.t.h.ram.r16(object) != 0 && calls < 20)
        p.update(), ++calls;
    EXPECT_EQ(calls, 13);
    EXPECT_EQ(children(0x2980), 1u);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word), 0xFFFF);
}

// 0x065CEA's break-up erases block 0x108 at its end and goes to state 16; with the pool full a
// step places nothing and the children come at later steps.
TEST(BackgroundPiece, ScoringPieceBreakUpEndsWithTheBlockErased) {
    Piece p(object_065CEA_update, 12);
    fill_child_pool();
    p.update();
    EXPECT_EQ(p.t.h.ram.r16(object + 0x30), 0);
    for (uint32_t i = 0; i < 32; ++i)
        p.t.h.ram.w16(child_slot(i), 0);
    bus_write16(0x202000, 0x1111);
    int calls = 0;
    while (p.state() == 12 && calls < 30)
        p.update(), ++calls;
    EXPECT_EQ(children(0x2730), 6u);
    EXPECT_EQ(p.state(), 16);
    EXPECT_EQ(bus_read16(0x202000), 0);
}

// 0x065BD6's last routine stamps the footprint and frees the slot; the footprint stays.
TEST(BackgroundPiece, StampAndFreeLeavesTheFootprint) {
    Piece p(object_065BD6_update, 16);
    p.update();
    EXPECT_EQ(p.t.h.ram.r16(object), 0);
    EXPECT_TRUE(stamped_at(200, 100));
}

} // namespace
