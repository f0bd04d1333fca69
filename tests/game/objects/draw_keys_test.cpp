/*
 * Checks the 16-bit draw key that a family of routines stores in an object's slot: a position in
 * the low twelve bits, with band bits 0x6000 above it. Each test builds a ROM and a harness,
 * writes y and the attribute byte through h.ram, calls a routine, then reads the key back from the
 * slot. Registers travel as reference arguments (d0, d6, d7) and x receives the carry or borrow,
 * so the tests can check these side results too. Rows of a table share one harness, so each row
 * must rewrite the inputs it depends on.
 */
#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t obj = 0xFEC740;
constexpr uint32_t other = 0xFEC7A0;

// One row for the tests that derive a key from the object's own y. The offset matters only to the
// offset test, and x is the expected carry or borrow, which the first test does not compare.
struct KeyCase {
    const char* name;
    uint16_t y;
    uint8_t attr;
    uint16_t offset;
    uint16_t key;
    uint32_t x;
};

// The attribute byte acts as the high byte of a word masked with 0x6000, so 0x40 gives 0x4000.
// With y 0x1234 cut to 0x234 the key is 0x4234.
TEST(ObjectsDrawKeys, FromYKeepsOnlyBandBits) {
    const KeyCase cases[] = {
        {"band 0x4000", 0x1234, 0x40, 0, 0x4234, 0},
        {"attr bits 7 and 0-4 dropped", 0x0010, 0x9F, 0, 0x0010, 0},
        {"both band bits", 0x0FFF, 0x60, 0, 0x6FFF, 0},
    };
    SyntheticRom rom;
    RoutineHarness h(rom);
    for (const KeyCase& c : cases) {
        h.ram.w16(obj + slot::y, c.y);
        h.ram.w8(obj + slot::sprite_attr, c.attr);
        // The high words are filled so the checks below show that only the low words change.
        uint32_t d6 = 0xAAAA0000, d7 = 0xBBBB0000;
        set_draw_key_from_y(d6, d7, obj);
        EXPECT_EQ(h.ram.r16(obj + slot::draw_key), c.key) << c.name;
        EXPECT_EQ(d6, 0xAAAA0000u | (c.y & 0xFFF)) << c.name;
        EXPECT_EQ(d7, 0xBBBB0000u | c.key) << c.name;
    }
}

// The offset is added to the whole 16-bit y and the sum is then cut to twelve bits: 5 + 0xFFF8 =
// 0xFFFD, which leaves 0xFFD under band 0x2000. Masking y first would lose the carry of 0xFFFF +
// 1.
TEST(ObjectsDrawKeys, OffsetWrapsWithinTwelveBits) {
    const KeyCase cases[] = {
        {"y 5 - 8", 0x0005, 0x20, 0xFFF8, 0x2FFD, 0},
        {"0x0FFF + 1", 0x0FFF, 0x00, 0x0001, 0x0000, 0},
        {"0xFFFF + 1 carries", 0xFFFF, 0x40, 0x0001, 0x4000, 1},
        {"0xFFFE + 1 makes 0xFFFF without a carry", 0xFFFE, 0x40, 0x0001, 0x4FFF, 0},
    };
    SyntheticRom rom;
    RoutineHarness h(rom);
    for (const KeyCase& c : cases) {
        h.ram.w16(obj + slot::y, c.y);
        h.ram.w8(obj + slot::sprite_attr, c.attr);
        // x starts at 9, a value no row expects, so a routine that failed to write it would be
        // caught.
        uint32_t d6 = 0, d7 = 0, x = 9;
        set_draw_key_from_y_offset(c.offset, d6, d7, obj, x);
        EXPECT_EQ(h.ram.r16(obj + slot::draw_key), c.key) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
    }
}

// Here y is cut to twelve bits before 32 is subtracted, so 0x5010 becomes 0x010 and borrows,
// giving 0xFFF0. The band is merged into that unmasked result, where its bits are already set.
TEST(ObjectsDrawKeys, MinusThirtyTwoIsNotMaskedAgain) {
    const KeyCase cases[] = {
        {"0x010 borrows", 0x5010, 0x00, 0, 0xFFF0, 1},
        {"0x010 band bits make no difference", 0x0010, 0x20, 0, 0xFFF0, 1},
        {"0x020 is key 0", 0x0020, 0x40, 0, 0x4000, 0},
        {"0x100", 0x0100, 0x60, 0, 0x60E0, 0},
    };
    SyntheticRom rom;
    RoutineHarness h(rom);
    for (const KeyCase& c : cases) {
        h.ram.w16(obj + slot::y, c.y);
        h.ram.w8(obj + slot::sprite_attr, c.attr);
        uint32_t d6 = 0, d7 = 0, x = 9;
        set_draw_key_from_y_minus_32(d6, d7, obj, x);
        EXPECT_EQ(h.ram.r16(obj + slot::draw_key), c.key) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
    }
}

TEST(ObjectsDrawKeys, FixedKeysIgnoreY) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w16(obj + slot::y, 0x0123);
    // Of 0x3F only bit 5 belongs to the band, so both fixed keys carry 0x2000: the largest is
    // 0x2FFF and the cleared one is 0x2000, not zero.
    h.ram.w8(obj + slot::sprite_attr, 0x3F);
    uint32_t d7 = 0x12340000;
    set_draw_key_max(d7, obj);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x2FFF);
    EXPECT_EQ(d7, 0x12342FFFu);
    uint32_t d0 = 0x55550000;
    clear_draw_key(d0, obj);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x2000);
    EXPECT_EQ(d0, 0x55552000u); // high word kept
}

TEST(ObjectsDrawKeys, FromOtherObjects) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    // The follower takes the followed object's y and band.
    h.ram.w16(other + slot::y, 0x0100);
    h.ram.w8(other + slot::sprite_attr, 0x40);
    // The two objects get different bands so the key shows whose was used: 0x4103 holds the band
    // of other, where obj's own would give 0x2103.
    h.ram.w8(obj + slot::sprite_attr, 0x20);
    uint32_t d6 = 0, d7 = 0, x = 0;
    set_draw_key_from_object_y(3, d6, d7, obj, other, x);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x4103);
    // The X flag is the carry out of the 16-bit sum of the source's y and the offset.
    const struct {
        uint16_t y;
        uint16_t offset;
        uint16_t key;
        uint32_t x;
    } sums[] = {{0xFFFC, 0x0003, 0x4FFF, 0}, {0xFFFC, 0x0004, 0x4000, 1}};
    for (const auto& c : sums) {
        h.ram.w16(other + slot::y, c.y);
        x = 9;
        set_draw_key_from_object_y(c.offset, d6, d7, obj, other, x);
        EXPECT_EQ(h.ram.r16(obj + slot::draw_key), c.key) << std::hex << c.y << "+" << c.offset;
        EXPECT_EQ(x, c.x) << std::hex << c.y << "+" << c.offset;
    }
    // A leader places a linked object below itself, in its own band, even across a borrow.
    const struct {
        uint16_t source;
        uint16_t offset;
        uint16_t key;
    } cases[] = {{0x6002, 0xFFFD, 0x6FFF}, {0xFFF0, 0xFFFF, 0x6FEF}, {0x2010, 0xFFFF, 0x200F}};
    for (const auto& c : cases) {
        // The roles are swapped here: obj supplies the key and other receives the result. The band
        // comes from the source key, not from the sum: 0x6002 + 0xFFFD = 0x5FFF, yet the key is
        // 0x6FFF.
        h.ram.w16(obj + slot::draw_key, c.source);
        set_draw_key_from_object_key(c.offset, d6, d7, obj, other, x);
        EXPECT_EQ(h.ram.r16(other + slot::draw_key), c.key) << std::hex << c.source;
    }
}

TEST(ObjectsDrawKeys, FromOtherObjectsTheXFlagIsTheCarryOfTheWordAdd) {
    const struct {
        uint16_t word; // the source's y or key
        uint16_t offset;
        uint32_t x;
    } cases[] = {{0xFFFF, 0x0000, 0}, {0xFFFF, 0x0001, 1}, {0xFFFE, 0x0001, 0},
                 {0x0001, 0xFFFF, 1}, {0x0000, 0xFFFF, 0}};
    SyntheticRom rom;
    RoutineHarness h(rom);
    // An offset of 0xFFFF acts as -1 and carries for a source of 1 but not of 0, so x is no sign
    // of a negative result. Both routines must agree on every row.
    for (const auto& c : cases) {
        uint32_t d6 = 0, d7 = 0, x = 9;
        h.ram.w16(other + slot::y, c.word);
        set_draw_key_from_object_y(c.offset, d6, d7, obj, other, x);
        EXPECT_EQ(x, c.x) << "object y " << std::hex << c.word << " + " << c.offset;
        x = 9;
        h.ram.w16(obj + slot::draw_key, c.word);
        set_draw_key_from_object_key(c.offset, d6, d7, obj, other, x);
        EXPECT_EQ(x, c.x) << "object key " << std::hex << c.word << " + " << c.offset;
    }
}

TEST(ObjectsDrawKeys, ReachableByAddress) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w16(obj + slot::y, 0x0042);
    // Called through the registry, a routine takes its object from a0 instead of an argument. No
    // attribute is written in this test, and the expected keys have an empty band.
    M68kRegs r{};
    r.a[0] = obj;
    ASSERT_NE(m68k_registry_lookup(0x00165E), nullptr);
    m68k_registry_lookup(0x00165E)(r);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x0042);
    m68k_registry_lookup(0x001704)(r);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x0FFF);
    m68k_registry_lookup(0x0016F6)(r);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x0000);
}

} // namespace
