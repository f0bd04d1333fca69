// Computed calls and jumps of the main program dispatch by 68000 address. Each family
// registers its own routines next to them, with a one-line registration that names the
// routine's function; the registry keeps that name:
//
//     M68K_ROUTINE(0x00D62C, free_current_object);
//
// The registrations are collected before main runs and checked once at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The whole 68000 register set, for routines reached by a computed call: registers persist
// from one handler to the next inside an object walk, so thunks take and hand back all of them.
struct M68kRegs {
    uint32_t d[8];
    uint32_t a[8];
};

using M68kThunk = void (*)(M68kRegs& regs);

struct M68kRoutineRegistration {
    uint32_t address;
    M68kThunk thunk;
    const char* name;
    bool every_call; // reached by every computed call, whatever the call site's set
    M68kRoutineRegistration* next;
    M68kRoutineRegistration(uint32_t address, M68kThunk thunk, const char* name,
                            bool every_call = false);
};

// The thunk of a registered function. A function takes the whole register set, nothing, or
// one register, which is then the object register a0 (object handlers and state routines take
// the object that way); the thunk hands the register back.
template <auto fn>
void m68k_thunk(M68kRegs& regs) {
    using Fn = decltype(fn);
    if constexpr (std::is_invocable_v<Fn, M68kRegs&>) {
        fn(regs);
    } else if constexpr (std::is_invocable_v<Fn, uint32_t&>) {
        fn(regs.a[0]);
    } else {
        static_assert(std::is_invocable_v<Fn>, "a routine takes the registers, a0 or nothing");
        fn();
    }
}

#define M68K_REG_CAT2(a, b) a##b
#define M68K_REG_CAT(a, b) M68K_REG_CAT2(a, b)
// Registers the function (or function template instance) at a 68000 address, under its name.
#define M68K_ROUTINE(address, ...)                                                                 \
    static M68kRoutineRegistration M68K_REG_CAT(m68k_registration_, __LINE__)(                     \
        address, m68k_thunk<__VA_ARGS__>, #__VA_ARGS__)
// The same for a shared service that the program names by address wherever it likes (in any
// state table, as any object's handler): every computed call reaches it, whether its call
// site's set lists the address or not.
#define M68K_SHARED_ROUTINE(address, ...)                                                          \
    static M68kRoutineRegistration M68K_REG_CAT(m68k_registration_, __LINE__)(                     \
        address, m68k_thunk<__VA_ARGS__>, #__VA_ARGS__, true)

// Sorts the registrations and checks them: the same address registered for two different
// routines is an error. Returns null on success, else an error text. Builds the table on the
// first call and again after a registration made since the last build; otherwise a call
// returns the last build's result.
const char* m68k_registry_build();
// The routine registered at a 68000 address, or null.
M68kThunk m68k_registry_lookup(uint32_t address);

// A call site's set of known target addresses, sorted ascending.
struct M68kCallSet {
    const uint32_t* addresses;
    size_t count;
    // As the 68000's 24-bit address bus sees it: the high byte of the address is ignored, so a
    // jump to 0x01xxxxxx lands where a jump to 0x00xxxxxx does.
    bool contains(uint32_t address) const;
    // The whole 32-bit value: an address whose high byte is not 0 is in no set.
    bool contains_whole(uint32_t address) const;
};

// A computed call: runs the routine at `address` when the address is in the call site's set
// and a routine is registered there, or when a shared routine is registered there; otherwise
// runs nothing. Returns true when it ran one. The high byte of the address is ignored, as the
// 68000's address bus ignores it.
bool m68k_call_known(const M68kCallSet& set, uint32_t address, M68kRegs& regs);

// The call set of a whole address list, its count taken from the list's length: for lists
// whose entries are named constants, where a written count would go unchecked.
template <size_t N>
constexpr M68kCallSet m68k_call_set(const uint32_t (&addresses)[N]) {
    return {addresses, N};
}
// The same, for a dispatch that compares the whole long with its set: an address whose high
// byte is not 0 runs nothing, a shared routine's among them.
bool m68k_call_whole(const M68kCallSet& set, uint32_t address, M68kRegs& regs);
