// The slips the other rules leave alone, each fault beside a row of its shape that is right
// (marked `// control`): immediates made at run time.
#include "game/routine.h"

using namespace rt;

Imm16 chosen(bool wide) { return wide ? Imm16(8) : Imm16(4); }
const rt::Imm16& picked(const Imm16& a, const Imm16& b, bool first);
inline Imm8 quick_step() { return 1; }
consteval Imm16 with_bits(const Imm16& group) { return Imm16(group.value | 0x80); } // control
uint16_t plain_value(const Imm16& value) { return value.value; } // control

void lambdas(bool wide) {
    auto pick = [wide]() -> Imm16 { return wide ? 8 : 4; };
    auto value = [wide]() -> uint16_t { return wide ? 8 : 4; }; // control
    const Imm16 size(8); // control
    Imm16 step = 2; // control
    (void)pick;
    (void)value;
    (void)size;
    (void)step;
}

// A member is a function too.
struct Picker {
    bool wide;
    Imm16 operator()() const { return 4; }
    Imm8 step() const { return 1; }
    operator Imm16() const { return 4; }
    consteval Imm16 fixed() const { return 4; } // control
    uint16_t value() const { return wide ? 8 : 4; } // control
    Imm16 size = 8; // control
};
