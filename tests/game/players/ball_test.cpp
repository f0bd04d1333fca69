// The ball attack, the shot pose and the bounce sub-steps: view-edge marks, deflection, speed
// decay and the heading from the velocity.
#include "tests/game/players/players_fixture.h"

namespace {

using namespace players_test;

class PlayerBall : public BoardHooksTest {};

// The terrain byte is the low half of the mode word. Words are stored high byte first, hence the +
// 1, and a 16-bit write to mode_word, as in deflect_case, sets it too.
constexpr uint32_t terrain_byte = slot::mode_word + 1;
// This byte does double duty with the cull margin. player_check_view_edges saves the terrain byte
// here as it was before any mark, and bit 4 of the saved value makes player_decay_speed leave the
// velocity alone.
constexpr uint32_t previous_terrain = slot::cull_margin;
constexpr uint16_t ball_spawn_type = 0x44;

// Every speed table holds (t + 1) x 0x100 in all 80 entries, so that a speed byte gives the
// same velocity for every heading: X = Y = (t + 1) x 0x100 x 2^(n - 6).
constexpr uint32_t speed_of(uint8_t code) {
    // Code 0x77 has t = 7 and n = 7, so 0x800 << 1 = 0x1000. Code 0x20 has t = 0 and n = 2, so
    // 0x100 >> 4 = 0x10, and code 0x70 gives 0x200. The three codes the deflection tests expect
    // therefore cannot be mistaken for one another.
    uint32_t t = code & 0x0F, n = code >> 4;
    uint32_t v = (t + 1) * 0x100;
    return n >= 6 ? v << (n - 6) : v >> (6 - n);
}

SyntheticRom ball_rom() {
    SyntheticRom rom = player_rom();
    objects_test::put_speed_code_lists(rom);
    for (uint32_t t = 0; t < 16; ++t) {
        uint32_t table = 0x040000 + 0x200 * t;
        rom.put32(services::speed_table_pointers + 4 * t, table);
        for (uint32_t i = 0; i < 80; ++i) rom.put32(table + 4 * i, (t + 1) * 0x100);
    }
    // Terrain kind 3 turns every heading to 0x40.
    rom.put32(services::heading_table_pointers + 4 * 3, 0x041000);
    for (uint32_t i = 0; i < 64; ++i) rom.put8(0x041000 + i, 0x40);
    // The angle tables of the direction searches, as the object services' tests plant them.
    for (uint32_t i = 0; i < 64; ++i)
        rom.put16(services::arctan_table + 2 * i,
                  (i % 2 == 0 && i > 0) ? uint16_t(i * 256) : 0x7777);
    rom.put_bytes(services::quadrant_base_table, {0x50, 0x20, 0x30, 0x40});
    // The ball press spawns record 0x28A0 into the follower pool.
    objects_test::put_spawn_record(rom, ball_record, 0, 0, ball_spawn_type, 0x222, 0, 0, 0);
    // The type id planted here is the value ball_objects looks for at the start of each follower
    // slot, so the record, this type and the count must keep using the same constant.
    objects_test::put_type(rom, ball_spawn_type, 0, 0, 0, 0x38, 0);
    return rom;
}

struct BallFixture {
    // The harness is built from the ROM, and members are initialised in the order they are
    // declared, so rom has to stay above h.
    SyntheticRom rom = ball_rom();
    RoutineHarness h{rom};
    BallFixture() {
        capture_sound_commands();
        h.ram.w16(core::game_active, 1);
        // With the camera at (1000, 500), the usual player position (1100, 600) lies 100 pixels
        // inside the view on both axes, clear of all four edge limits.
        set_camera(h, 1000, 500);
    }
    // Prepares a walking player with the given ball stock. The input goes into the low byte of the
    // input word only; bit 5 (0x20) is the one that asks for a ball.
    void ready(uint32_t index, uint16_t stock, uint8_t input) const {
        uint32_t s = slot_address(index);
        put_player(h, index, player_state::walk, 1100, 600);
        h.ram.w16(s + player_slot::ball_stock, stock);
        h.ram.w8(s + player_slot::input_word + 1, input);
    }
};

uint32_t ball_objects() {
    uint32_t n = 0;
    // The comparison yields 0 or 1, which is added up over the four slots, so slots holding
    // another type are not counted.
    for (uint32_t k = 0; k < 4; ++k)
        n += ram_read16(follower_pool_first + 0x60 * k) == ball_spawn_type;
    return n;
}

TEST_F(PlayerBall, BallPressStartsTheAttack) {
    BallFixture f;
    f.ready(0, 2, 0x25);
    // Both halves of the input word are filled, so the later check for zero proves that the whole
    // word is cleared. The velocity, animation, direction and partner fields get nonzero values
    // for the same reason.
    f.h.ram.w8(p1 + player_slot::input_word, 0x25);
    f.h.ram.w32(p1 + slot::vel_x, 0x12345);
    f.h.ram.w32(p1 + slot::vel_y, 0x54321);
    f.h.ram.w16(p1 + player_slot::anim_frame, 3);
    f.h.ram.w16(p1 + player_slot::anim_timer, 4);
    f.h.ram.w16(p1 + player_slot::direction, 6);
    f.h.ram.w32(p1 + slot::hit_partner, hitter);
    player_use_ball(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::ball_stock), 1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 5);
    EXPECT_EQ(f.h.ram.r8(p1 + slot::flags), 0x61) << "bit 3 of 0x69 cleared";
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0u);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0u);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::input_word), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), 1);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::volley_timer), 65);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::volley_direction), 1);
    // The attack raises the wipe word itself, and a nonzero wipe word refuses further balls.
    EXPECT_EQ(f.h.ram.r16(players::object_wipe), 0xFFFF);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::hit_partner), 0u);
    EXPECT_EQ(sound_commands(), std::vector<uint8_t>{0x27});
    EXPECT_EQ(ball_objects(), 1u);
}

TEST_F(PlayerBall, NoBallWithoutAPressAStockOrWhileAWipeRuns) {
    struct Case {
        const char* what;
        uint16_t stock, wipe;
        uint8_t input;
    };
    // Each case breaks one condition and leaves the others met. Input 0x10 lacks bit 5, and stock
    // 0xFFFF has to be read as -1, because an unsigned test for nonzero would accept it.
    const Case cases[] = {
        {"no press", 2, 0, 0x10},
        {"stock 0", 0, 0, 0x20},
        {"negative stock", 0xFFFF, 0, 0x20},
        {"a wipe running", 2, 0xFFFF, 0x20},
    };
    for (const Case& c : cases) {
        BallFixture f;
        f.ready(0, c.stock, c.input);
        f.h.ram.w16(players::object_wipe, c.wipe);
        player_use_ball(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), player_state::walk) << c.what;
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::ball_stock), c.stock) << c.what;
        EXPECT_TRUE(sound_commands().empty()) << c.what;
        EXPECT_EQ(ball_objects(), 0u) << c.what;
    }
}

TEST_F(PlayerBall, OnlyTheFirstOfTwoPlayersPressingGetsTheBall) {
    BallFixture f;
    f.ready(0, 2, 0x20);
    f.ready(1, 2, 0x20);
    // The order of the calls decides who wins: the first sets object_wipe to 0xFFFF, and the
    // second then finds a wipe running and leaves player 2's state and stock untouched.
    player_use_ball(p1);
    player_use_ball(p2);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 5);
    EXPECT_EQ(f.h.ram.r16(p2 + slot::state), player_state::walk);
    EXPECT_EQ(f.h.ram.r16(p2 + player_slot::ball_stock), 2);
}

TEST_F(PlayerBall, AttackGoesOnWithAFullPool) {
    BallFixture f;
    // Type 0x48 fills all four slots, so the ball object has nowhere to go. The attack state is
    // still entered and the ball is still spent, taking the stock from 1 to 0.
    for (uint32_t k = 0; k < 4; ++k) f.h.ram.w16(follower_pool_first + 0x60 * k, 0x48);
    f.ready(0, 1, 0x20);
    player_use_ball(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 5);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::ball_stock), 0);
}

TEST_F(PlayerBall, ShotPose) {
    struct Case {
        uint16_t input, state, state_after;
    };
    // States 2 and 3 change to 6 once the low four input bits are clear, so 0x3010 counts as a
    // centred stick while 0x0001 and 0x0008 keep the state. State 0x59 stays as it is even without
    // input. The animation frame restarts only when the state changes.
    const Case cases[] = {
        {0x0000, 2, 6}, {0x3010, 3, 6}, {0x0001, 2, 2}, {0x0008, 3, 3}, {0x0000, 0x59, 0x59},
    };
    for (const Case& c : cases) {
        BallFixture f;
        f.h.ram.w16(p1 + player_slot::input_word, c.input);
        f.h.ram.w16(p1 + slot::state, c.state);
        f.h.ram.w16(p1 + player_slot::anim_frame, 2);
        player_shot_pose(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), c.state_after) << c.input << " " << c.state;
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), c.state_after == 6 ? 0 : 2);
    }
}

TEST_F(PlayerBall, ViewEdgeMarks) {
    struct Case {
        const char* what;
        int16_t dx, dy;  // whole position minus the camera's
        int32_t vx, vy;  // velocity signs
        int16_t power;
        uint8_t mark;     // terrain byte afterwards (0x05 unchanged)
        int16_t power_after;
    };
    // The limits are inclusive: X at 20 or less, X at 236 or more, Y at 16 or less, Y at 280 or
    // more. A mark also needs a velocity pointing outward, so a player standing at an edge or
    // already moving back in gets none. Sides mark 2, top and bottom mark 1, and a side wins when
    // both apply. Marking raises a power below 1 to 1 and leaves a larger one, such as 5, alone.
    const Case cases[] = {
        {"left edge moving left", 20, 100, -1, 0, 0, 2, 1},
        {"one past the left edge", 21, 100, -1, 0, 0, 0x05, 0},
        {"left edge standing", 20, 100, 0, 0, 0, 0x05, 0},
        {"left edge moving in", 20, 100, 1, 0, 0, 0x05, 0},
        {"far left moving left", -50, 100, -1, 0, -3, 2, 1},
        {"right edge moving right", 236, 100, 1, 0, 5, 2, 5},
        {"one short of the right edge", 235, 100, 1, 0, 0, 0x05, 0},
        {"right edge moving left", 236, 100, -1, 0, 0, 0x05, 0},
        {"top edge moving up", 100, 16, 0, -1, 0, 1, 1},
        {"below the top edge", 100, 17, 0, -1, 0, 0x05, 0},
        {"bottom edge moving down", 100, 280, 0, 1, 0, 1, 1},
        {"above the bottom edge", 100, 279, 0, 1, 0, 0x05, 0},
        {"bottom edge moving up", 100, 280, 0, -1, 0, 0x05, 0},
        {"left and top at once: the side only", 20, 16, -1, -1, 0, 2, 1},
    };
    for (const Case& c : cases) {
        BallFixture f;
        f.h.ram.w16(p1 + slot::x, uint16_t(1000 + c.dx));
        f.h.ram.w16(p1 + slot::y, uint16_t(500 + c.dy));
        f.h.ram.w32(p1 + slot::vel_x, uint32_t(c.vx * 0x8000));
        f.h.ram.w32(p1 + slot::vel_y, uint32_t(c.vy * 0x8000));
        f.h.ram.w16(p1 + player_slot::contact_timer, uint16_t(c.power));
        // 0x05 differs from both marks, so an untouched terrain byte can be told from a marked
        // one. It must reach previous_terrain in every case, marked or not.
        f.h.ram.w8(p1 + terrain_byte, 0x05);
        f.h.ram.w16(players::bounce_sound_timer, 40);
        player_check_view_edges(p1);
        EXPECT_EQ(f.h.ram.r8(p1 + terrain_byte), c.mark) << c.what;
        EXPECT_EQ(f.h.ram.r8(p1 + previous_terrain), 0x05) << c.what;
        EXPECT_EQ(int16_t(f.h.ram.r16(p1 + player_slot::contact_timer)), c.power_after) << c.what;
        EXPECT_EQ(f.h.ram.r16(players::bounce_sound_timer), c.mark == 0x05 ? 40 : 1) << c.what;
    }
}

// A player moving along x at `vx` and touching a hitter of the class.
void deflect_case(const BallFixture& f, uint32_t vx, int hit_class, uint16_t terrain) {
    f.h.ram.w16(p1 + slot::x, 1100);
    f.h.ram.w16(p1 + slot::y, 600);
    f.h.ram.w32(p1 + slot::vel_x, vx);
    f.h.ram.w32(p1 + slot::vel_y, 0);
    // 0x0055 is a marker: deflections off a partner clear this word, while the zone bounce leaves
    // it.
    f.h.ram.w16(p1 + slot::aux_word, 0x0055);
    f.h.ram.w16(p1 + slot::mode_word, terrain);
    // A negative class means no hitter, and the partner field is then not written. Otherwise the
    // hitter stands 50 pixels to the right of the player in the same row.
    if (hit_class >= 0) {
        f.h.ram.w16(hitter + slot::handler_id, 0x80);
        f.h.ram.w8(hitter + slot::hit_class, uint8_t(hit_class));
        f.h.ram.w16(hitter + slot::x, 1150);
        f.h.ram.w16(hitter + slot::y, 600);
        f.h.ram.w32(p1 + slot::hit_partner, hitter);
    }
}

TEST_F(PlayerBall, DeflectionOffHitters) {
    struct Case {
        const char* what;
        int hit_class;
        uint32_t vx;
        uint32_t speed_after; // both components; 0: velocity unchanged
    };
    // With the planted lists, the high digit of a code is the whole pixels minus one and the low
    // digit the sixteenths: 0x88000 is 8.5 pixels, so 0x78. Classes 8 and 9 ignore the incoming
    // speed and use 0x77, even at rest. Classes 10 and 11 keep the measured code up to 0x70 and
    // cut anything above down to it.
    const Case cases[] = {
        {"class 8: code 0x77", 8, 0x30000, speed_of(0x77)},
        {"class 9 at rest: code 0x77", 9, 0, speed_of(0x77)},
        {"class 10 keeps its code 0x20 (3 px)", 10, 0x30000, speed_of(0x20)},
        {"class 11: code 0x80 (9 px) becomes 0x70", 11, 0x90000, speed_of(0x70)},
        {"class 11: code 0x70 (8 px) stays", 11, 0x80000, speed_of(0x70)},
        {"class 10: code 0x78 (8.5 px) becomes 0x70", 10, 0x88000, speed_of(0x70)},
    };
    for (const Case& c : cases) {
        BallFixture f;
        deflect_case(f, c.vx, c.hit_class, 0x0003);
        player_deflect(p1);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), c.speed_after) << c.what;
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), c.speed_after) << c.what;
        EXPECT_EQ(f.h.ram.r16(p1 + slot::aux_word), 0) << c.what;
        EXPECT_TRUE(sound_commands().empty()) << c.what << ": no terrain rebound";
    }
}

TEST_F(PlayerBall, OtherPartnersStopTheTerrainRebound) {
    // 7 and 12 lie just outside the deflecting classes 8 to 11, and 0x80 has the sign bit of a
    // byte set. Any of these partners still ends the routine before the terrain is looked at,
    // though the auxiliary word is cleared.
    for (int hit_class : {0, 7, 12, 0x20, 0x80}) {
        BallFixture f;
        deflect_case(f, 0x30000, hit_class, 0x0003);
        player_deflect(p1);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0x30000u) << hit_class;
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0u) << hit_class;
        EXPECT_EQ(f.h.ram.r16(p1 + slot::aux_word), 0) << hit_class;
        EXPECT_TRUE(sound_commands().empty()) << hit_class;
    }
}

TEST_F(PlayerBall, ZoneCellTakesOnlyTheZoneBounce) {
    BallFixture f;
    // 0x0013 is terrain kind 3 with bit 4, the zone bit, set. That bit is handled ahead of
    // everything else: otherwise the class 8 partner would set code 0x77 and clear the auxiliary
    // word.
    deflect_case(f, 0x30000, 8, 0x0013);
    player_deflect(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::aux_word), 0x0055) << "kept by the zone bounce";
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0x30000u) << "no zone on the map: no change";
    EXPECT_TRUE(sound_commands().empty());
}

TEST_F(PlayerBall, TerrainRebound) {
    struct Case {
        const char* what;
        uint16_t terrain;
        int16_t timer;
        bool rebound, sound;
    };
    // Kind 3 rebounds whatever the timer says; the timer only limits the sound. At zero or below,
    // the sound plays and the timer restarts at 64, while a running 54 is left as it is. Bit 6
    // alone, or bits in the high byte of the mode word, are no terrain to rebound from.
    const Case cases[] = {
        {"kind 3, timer run out", 0x0003, 0, true, true},
        {"kind 3, timer negative", 0x0003, -5, true, true},
        {"kind 3, timer running", 0x0003, 54, true, false},
        {"only bit 6", 0x0040, 0, false, false},
        {"only the high byte", 0x0300, 0, false, false},
    };
    for (const Case& c : cases) {
        BallFixture f;
        deflect_case(f, 0x30000, -1, c.terrain);
        f.h.ram.w16(players::bounce_sound_timer, uint16_t(c.timer));
        // The command is read from RAM, so the test expects whatever value is stored here.
        f.h.ram.w16(players::bounce_sound_id, 0x45);
        player_deflect(p1);
        EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), c.rebound ? 0x40 : 0) << c.what;
        // 3 px along x is code 0x20, below both caps
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), c.rebound ? speed_of(0x20) : 0x30000u) << c.what;
        EXPECT_EQ(sound_commands(), c.sound ? std::vector<uint8_t>{0x45} : std::vector<uint8_t>{})
            << c.what;
        EXPECT_EQ(int16_t(f.h.ram.r16(players::bounce_sound_timer)), c.sound ? 64 : c.timer)
            << c.what;
    }
}

TEST_F(PlayerBall, ViewEdgeReboundIsSilentInItsOwnFrame) {
    BallFixture f;
    // 1010 is 10 pixels from the camera, inside the left limit of 20, and the velocity is -3
    // pixels, so the edge check leaves mark 2 and sets the sound timer to 1. That must happen
    // before player_deflect, which sees a running timer and stays silent.
    f.h.ram.w16(p1 + slot::x, 1010);
    f.h.ram.w16(p1 + slot::y, 600);
    f.h.ram.w32(p1 + slot::vel_x, 0xFFFD0000);
    f.h.ram.w16(players::bounce_sound_id, 0x45);
    player_check_view_edges(p1);
    player_deflect(p1);
    EXPECT_TRUE(sound_commands().empty());
    EXPECT_EQ(f.h.ram.r16(players::bounce_sound_timer), 1);
    // The side mark acts as terrain kind 2: the velocity is rebuilt at the code of 3 px.
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), speed_of(0x20));
}

TEST_F(PlayerBall, SpeedDecayAboveTheCap) {
    struct Case {
        int32_t v, after;
    };
    // The cap is 0x31000 in either direction, and a speed exactly on it is kept. Beyond it, 0x1000
    // is taken off the magnitude in one step, so 0x31001 drops to 0x30001, below the cap, and is
    // not clamped to it.
    const Case cases[] = {
        {0x31000, 0x31000},   {0x31001, 0x30001},  {-0x31000, -0x31000},
        {-0x31001, -0x30001}, {-0x40000, -0x3F000}, {0, 0},
        {0x7FFFFFFF, 0x7FFFEFFF},
    };
    for (const Case& c : cases) {
        for (bool held : {false, true}) {
            BallFixture f;
            f.h.ram.w32(p1 + slot::vel_x, uint32_t(c.v));
            f.h.ram.w32(p1 + slot::vel_y, uint32_t(c.v));
            // 0x10 sets bit 4 alone and 0x2F sets bits 0 to 3 and 5, which shows that bit 4 is
            // what suspends the decay.
            f.h.ram.w8(p1 + previous_terrain, held ? 0x10 : 0x2F);
            player_decay_speed(p1);
            int32_t e = held ? c.v : c.after;
            EXPECT_EQ(int32_t(f.h.ram.r32(p1 + slot::vel_x)), e) << c.v << " " << held;
            EXPECT_EQ(int32_t(f.h.ram.r32(p1 + slot::vel_y)), e) << c.v << " " << held;
        }
    }
}

TEST_F(PlayerBall, HeadingFromTheVelocity) {
    struct Case {
        const char* what;
        uint32_t vx, vy;
        uint8_t heading; // with the planted quadrant bases
    };
    // Along x only the first (y) difference is 0: 0x50 + 255 - 0; along y only the second is
    // 0, which searches to the top index: 0x50 + 255 - 63.
    const Case cases[] = {
        {"along x", 0x10000, 0, 0x4F},
        {"a small step along x still reaches a whole pixel", 0x1000, 0, 0x4F},
        {"along y", 0, 0x8000, 0x10},
    };
    for (const Case& c : cases) {
        BallFixture f;
        f.h.ram.w32(p1 + slot::x, 0x044C8000);
        f.h.ram.w32(p1 + slot::y, 0x02580000);
        f.h.ram.w32(p1 + slot::vel_x, c.vx);
        f.h.ram.w32(p1 + slot::vel_y, c.vy);
        player_face_velocity(p1);
        EXPECT_EQ(f.h.ram.r8(p1 + slot::heading), c.heading) << c.what;
        // The top three bits of the heading give one of eight directions: 0x4F gives 2 and 0x10
        // gives 0.
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), c.heading >> 5) << c.what;
    }
}

} // namespace
