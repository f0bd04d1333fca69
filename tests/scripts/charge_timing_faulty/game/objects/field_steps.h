// Field steps that charge their own instruction, for the timing check's own test.
#pragma once
#include <cstdint>

inline uint16_t get16(uint32_t a, uint32_t field) {
    rt::charge(12); // move.w field(a0),dn
    return object_read16(a, field);
}
inline ZFlag test_bits(uint32_t a, uint32_t field, Imm8 mask) {
    rt::charge(16); // btst #n,field(a0)
    return rt::btst_flag(object_read8(a, field) & mask.value);
}
