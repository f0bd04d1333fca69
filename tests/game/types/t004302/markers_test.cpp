// The camera-carried markers: where each ends, the carry by the camera step, the wrong-way
// step of the x markers, the retried set-up, and the companion freed only while its slot still
// holds it.
#include "tests/support/registered_call.h"
#include "tests/game/types/t004302/fixture.h"

using namespace t004302_test;

namespace {

constexpr uint16_t marker_id = 0x40;

struct Kind {
    void (*update)(uint32_t);
    uint32_t table, setup, carry;
    uint16_t record;
    bool y_axis;
    int direction;
};
const Kind kinds[] = {
    {object_069F30_update, 0x069F24, 0x069F4E, 0x069F78, 0x2950, true, 1},
    {object_069FB6_update, 0x069FAA, 0x069FCE, 0x069FFE, 0x2960, false, -1},
    {object_06A030_update, 0x06A024, 0x06A048, 0x06A078, 0x2970, false, 1},
};

SyntheticRom marker_rom(const Kind& k, uint16_t count = 16) {
    SyntheticRom rom = family_rom(count);
    put_state(rom, k.table, 0, k.setup);
    put_state(rom, k.table, 4, k.carry);
    put_state(rom, k.table, 8, 0x069F9C);
    return rom;
}

// Moves the camera by `d` on the marker's axis for one frame.
void step_camera(RamView ram, const Kind& k, int16_t d) {
    uint32_t cam_word = k.y_axis ? camera::camera_y : camera::camera_x;
    ram.w16(cam_word, uint16_t(ram.r16(cam_word) + d));
    ram.w16(camera::camera_step_x, k.y_axis ? 0 : uint16_t(d));
    ram.w16(camera::camera_step_y, k.y_axis ? uint16_t(d) : 0);
}

class MarkerTest : public FamilyTest {};

TEST_F(MarkerTest, TheDecreasingXMarkerEndsAtMinus48TheOthers49Past) {
    for (const Kind& k : kinds) {
        SyntheticRom rom = marker_rom(k);
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, own, marker_id, 0, 200, 300);
        h.ram.w16(camera::camera_x, 1000);
        h.ram.w16(camera::camera_y, 2000);
        k.update(own);
        ASSERT_EQ(h.ram.r16(own + slot::state), 4);
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x39});
        uint32_t comp = h.ram.r32(own + slot::link);
        ASSERT_EQ(comp, child(16, k.record));
        uint16_t comp_y = h.ram.r16(comp + slot::y);
        EXPECT_EQ(comp_y, k.y_axis ? 300 : 316);
        int moved = 0;
        int ends_at = k.direction < 0 ? 48 : 49;
        while (h.ram.r16(own) != 0 && moved < 60) {
            step_camera(h.ram, k, int16_t(k.direction));
            ++moved;
            k.update(own);
            if (h.ram.r16(own) != 0) {
                // Both carried with the camera.
                uint32_t field = k.y_axis ? slot::y : slot::x;
                uint16_t start = k.y_axis ? 300 : 200;
                EXPECT_EQ(h.ram.r16(own + field), uint16_t(start + k.direction * moved));
            }
        }
        EXPECT_EQ(moved, ends_at) << std::hex << k.setup;
        EXPECT_EQ(h.ram.r16(comp), 0);
    }
}

TEST_F(MarkerTest, AFrameWithoutCameraMovementNeitherMovesNorEndsAndAWrongStepEndsAtOnce) {
    for (const Kind& k : kinds) {
        SyntheticRom rom = marker_rom(k);
        RoutineHarness h(rom);
        place(h.ram, own, marker_id, 0, 200, 300);
        k.update(own);
        k.update(own);
        EXPECT_EQ(h.ram.r16(own), marker_id);
        EXPECT_EQ(h.ram.r16(own + slot::x), 200);
        EXPECT_EQ(h.ram.r16(own + slot::y), 300);
        step_camera(h.ram, k, int16_t(-k.direction));
        k.update(own);
        // The x markers end on a step the wrong way, the y marker is carried back.
        EXPECT_EQ(h.ram.r16(own) == 0, !k.y_axis) << std::hex << k.setup;
        EXPECT_EQ(h.ram.r16(own + slot::x), 200); // no carrying before the end
    }
}

TEST_F(MarkerTest, ASetUpWithAFullPoolRetriesWithoutSound) {
    SyntheticRom rom = marker_rom(kinds[0], 2);
    RoutineHarness h(rom);
    start_game(h.ram);
    fill_pool(h.ram, 2);
    place(h.ram, own, marker_id);
    run<object_069F30_update>(own, 3);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    EXPECT_TRUE(sounds().empty());
    h.ram.w16(pool_slot(1), 0);
    run<object_069F30_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
}

TEST_F(MarkerTest, TheCompanionIsFreedAndCarriedOnlyWhileItsSlotStillHoldsIt) {
    for (uint32_t end_state : {4u, 8u}) { // the carry's end and the remove step
        SyntheticRom rom = marker_rom(kinds[0]);
        RoutineHarness h(rom);
        place(h.ram, own, marker_id);
        run<object_069F30_update>(own);
        uint32_t comp = h.ram.r32(own + slot::link);
        h.ram.w16(comp, 0x0098); // freed and taken by another type
        h.ram.w16(comp + slot::y, 77);
        h.ram.w16(own + slot::state, uint16_t(end_state));
        h.ram.w16(camera::camera_y, 100); // far past the limit of 48
        h.ram.w16(camera::camera_step_y, 5);
        run<object_069F30_update>(own);
        EXPECT_EQ(h.ram.r16(own), 0);
        EXPECT_EQ(h.ram.r16(comp), 0x0098) << end_state;
        EXPECT_EQ(h.ram.r16(comp + slot::y), 77);
    }
}

// The remove step 0x069F9C alone: clr.w (a0) 12; movea.l $40(a0),a1 16; move.l a1,d0 4; beq.s
// (taken 10 with no link; else 8, clr.w (a1) 12); rts 16. Which type the linked slot holds is
// the port's own test and costs nothing: a slot taken by another type is left alone and still
// costs the clr.w, as the board runs it.
TEST_F(MarkerTest, TheRemoveStepTakesTheBoardsTimeWhateverTheLinkedSlotHolds) {
    struct Case {
        const char* what;
        uint32_t link;
        uint16_t held;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"a companion", other, child_type, 12 + 16 + 4 + 8 + 12 + 16}, // 68
        {"another type", other, 0x0098, 12 + 16 + 4 + 8 + 12 + 16},    // 68
        {"no link", 0, 0, 12 + 16 + 4 + 10 + 16},                      // 58
    };
    for (const Case& c : cases) {
        SyntheticRom rom = marker_rom(kinds[0]);
        RoutineHarness h(rom);
        place(h.ram, own, marker_id, 8);
        place(h.ram, other, c.held);
        h.ram.w32(own + slot::link, c.link);
        h.mark();
        call_registered(0x069F9C, own);
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
        EXPECT_EQ(h.ram.r16(own), 0) << c.what;
        EXPECT_EQ(h.ram.r16(other), c.held == child_type ? 0 : c.held) << c.what;
    }
}

// The remove step frees the linked slot while it holds the type that any of the three marker
// kinds' companion records makes, each record its own type here; a slot of another type,
// also one that another record of the family makes, is left alone.
TEST_F(MarkerTest, TheRemoveStepFreesTheLinkedSlotOfEachCompanionsTypeOnly) {
    struct Case {
        const char* what;
        uint16_t held;
        bool freed;
    };
    const Case cases[] = {
        {"the y marker's companion", 0x0045, true},
        {"the decreasing x marker's companion", 0x0046, true},
        {"the increasing x marker's companion", 0x0047, true},
        {"the family's other children", child_type, false},
        {"another type", 0x0098, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticRom rom = marker_rom(kinds[0]);
        put_spawn_record(rom, 0x2950, 0, 0, 0x0045, 0x2950, 0, 0, 0);
        put_spawn_record(rom, 0x2960, 0, 0, 0x0046, 0x2960, 0, 0, 0);
        put_spawn_record(rom, 0x2970, 0, 0, 0x0047, 0x2970, 0, 0, 0);
        RoutineHarness h(rom);
        place(h.ram, own, marker_id, 8);
        place(h.ram, other, c.held);
        h.ram.w32(own + slot::link, other);
        call_registered(0x069F9C, own);
        EXPECT_EQ(h.ram.r16(own), 0);
        EXPECT_EQ(h.ram.r16(other), c.freed ? 0 : c.held);
    }
}

// The y carry 0x069F78 alone: move.w camera_step_y,d0 16; add.w d0,$C(a0) 16; movea.l $40(a0),a1
// 16; add.w d0,$C(a1) 16; move.w $30(a0),d0 12; sub.w camera_y,d0 16; then short of the limit
// bmi.s not taken 8 and rts 16 (116), past it bmi.s taken 10, movea.l $40(a0),a1 16, clr.w
// (a1) 12, clr.w (a0) 12 and rts 16 (158). The board writes through the link whatever its slot
// holds: a slot taken by another type is neither carried nor freed and takes the same time.
TEST_F(MarkerTest, TheYCarryTakesTheBoardsTimeWhateverTheLinkedSlotHolds) {
    struct Case {
        const char* what;
        uint16_t held;
        bool ends;
        uint64_t cycles;
    };
    const uint64_t carried = 16 + 16 + 16 + 16 + 12 + 16;
    const Case cases[] = {
        {"a companion, carried", child_type, false, carried + 8 + 16},            // 116
        {"another type, carried", 0x0098, false, carried + 8 + 16},               // 116
        {"a companion, ended", child_type, true, carried + 10 + 16 + 12 + 12 + 16}, // 158
        {"another type, ended", 0x0098, true, carried + 10 + 16 + 12 + 12 + 16},    // 158
    };
    for (const Case& c : cases) {
        SyntheticRom rom = marker_rom(kinds[0]);
        RoutineHarness h(rom);
        place(h.ram, own, marker_id, 4, 200, 300);
        place(h.ram, other, c.held, 0, 200, 77);
        h.ram.w32(own + slot::link, other);
        h.ram.w16(own + 0x30, c.ends ? 48 : 200);
        h.ram.w16(camera::camera_y, 100);
        h.ram.w16(camera::camera_step_y, 5);
        h.mark();
        call_registered(0x069F78, own);
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
        EXPECT_EQ(h.ram.r16(own), c.ends ? 0 : marker_id) << c.what;
        bool own_companion = c.held == child_type;
        EXPECT_EQ(h.ram.r16(other), own_companion && c.ends ? 0 : c.held) << c.what;
        EXPECT_EQ(h.ram.r16(other + slot::y), own_companion ? 82 : 77) << c.what;
    }
}

TEST_F(MarkerTest, TheRemoveStepFreesBothAndTheSpriteCyclesStayInTheirRanges) {
    struct Case {
        const Kind* kind;
        uint16_t code, next;
    };
    for (Case c : {Case{&kinds[0], 0x120F, 0x0208}, Case{&kinds[0], 0x0E0C, 0x0E0D},
                   Case{&kinds[1], 0x0E07, 0x0E00}, Case{&kinds[2], 0x0E17, 0x0E10}}) {
        SyntheticRom rom = marker_rom(*c.kind);
        RoutineHarness h(rom);
        place(h.ram, own, marker_id, 8);
        place(h.ram, other, 0x0044);
        h.ram.w32(own + slot::link, other);
        h.ram.w16(own + slot::sprite_code, c.code);
        c.kind->update(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.next) << std::hex << c.code;
        EXPECT_EQ(h.ram.r16(own), 0);
        EXPECT_EQ(h.ram.r16(other), 0);
    }
}

} // namespace
