// The shared draw-key routines 0x00165E (key from y), 0x0016F6 (key 0) and 0x001704 (key at
// its maximum) run from the state table of any object type: a handler of each family, its
// table long for the object's state planted as one of the three, sets the draw key that
// routine gives. Beside each, the same handler with the long two bytes on (no routine there)
// leaves the key as it was. The families whose every handler sets the draw key itself after its
// state routine (t0262a0, t0598c2), and t048bf0, whose handlers dispatch by no table of
// addresses, have no row.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/objects/object_slot.h"
#include "game/objects/runners.h"
#include "tests/support/harness.h"

namespace {

constexpr uint32_t object = 0xFEC740;

struct Family {
    const char* folder;
    uint32_t handler;
    uint32_t table;        // the long the object's state (0) selects
    uint16_t key_without;  // the key the handler leaves when the long names no routine
};

constexpr uint16_t planted_key = 0x0555;

const Family families[] = {
    {"t004302", 0x067CF2, 0x067D06, planted_key}, // wave generator
    {"t01b998", 0x01CE08, 0x01CE2A, planted_key}, // multi-piece structure
    {"t0207ea", 0x0218C4, 0x021866, planted_key}, // tile enemy
    {"t022f22", 0x0244EC, 0x02450E, planted_key}, // arc carrier (state byte +0x38)
    {"t027cac", 0x027CAC, 0x027F5E, 0x2234}, // homing enemy: hit table, after the key from y
    {"t02b092", 0x02BFD8, 0x02BFEE, planted_key}, // enemy generator
    {"t02df28", 0x030752, 0x030766, planted_key}, // panel, copy 1
    {"t032e7c", 0x034B8A, 0x034B72, planted_key}, // layer boss gunner (state word +0x30)
    {"t04ccca", 0x04CECA, 0x04CEDA, planted_key}, // structure
    {"t0512f8", 0x052D66, 0x052D7E, planted_key}, // multi-part structure
    {"t054130", 0x054D16, 0x054D4A, planted_key}, // target
    {"t0552d4", 0x0552D4, 0x0552F6, planted_key}, // largest structure
    {"t05887a", 0x05887A, 0x058892, planted_key}, // set piece
    {"t05e384", 0x061172, 0x061186, planted_key}, // colour script
    {"t062eb0", 0x066D5C, 0x066D54, planted_key}, // step-word clearer
    {"t0708e8", 0x07132C, 0x07131C, planted_key}, // closing piece
};

TEST(StateTableDrawKeys, EveryFamilyReachesTheThreeRoutines) {
    // y 0x1234, sprite_attr bits 5-6 = 01: band 0x2000.
    struct Routine {
        uint32_t address;
        uint16_t key; // 0: the family's key without a routine
    } const routines[] = {
        {0x001704, 0x2FFF}, // set_draw_key_max
        {0x001706, 0},      // control: no routine there
        {0x00165E, 0x2234}, // set_draw_key_from_y
        {0x001660, 0},      // control
        {0x0016F6, 0x2000}, // clear_draw_key
        {0x0016F8, 0},      // control
    };
    for (const Family& f : families) {
        for (const Routine& r : routines) {
            SyntheticRom rom;
            rom.put32(f.table, r.address);
            RoutineHarness h(rom);
            h.ram.w16(object + slot::handler_id, 4);
            h.ram.w32(object + slot::y, 0x12340000);
            h.ram.w8(object + slot::sprite_attr, 0x20);
            h.ram.w16(object + slot::draw_key, planted_key);
            M68kRegs regs{};
            regs.a[object_register] = object;
            call_object_handler(f.handler, regs);
            EXPECT_EQ(h.ram.r16(object + slot::draw_key), r.key ? r.key : f.key_without)
                << f.folder << std::hex << " 0x" << f.handler << ", table long 0x" << r.address;
        }
    }
}

} // namespace
