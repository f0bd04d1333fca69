// The planted boards of routine_digest: for the routines whose paths its seeded boards do not
// reach, boards on which a few work-RAM, slot or register values are set to lead a run down one
// path each, so that a change of that path's time or of what it does changes the routine's
// line; and the routines that the program calls directly, registered at no address, which the
// digest runs on their planted boards only.
#pragma once

#include <span>

#include "board/registry.h"

// A routine that the program calls directly: its name (its key in the digest's list), the entry
// the digest calls it through and how many board frames a run may go on for (a routine that
// waits for the frame's end at its start needs two).
struct DirectRoutine {
    const char* name;
    M68kThunk entry;
    int frames;
};

// What a planted board's run leaves when it took the path the board is named for: a byte,
// word or long of the work RAM, at an address or in the slot that a0 held when the run began,
// that equals a value (or differs from it), and the run's cycles within a bound. A mark of no
// width looks at the cycles alone. routine_digest names each planted board whose run left
// otherwise: a change that makes a board miss its path cannot drop the path from the digest
// unseen.
struct PlantLeaves {
    bool in_slot;   // `at` is an offset into the slot a0 held; else a work-RAM address
    uint32_t at;
    uint8_t width;  // 1, 2 or 4 bytes; 0: no field
    bool differs;   // the field is other than `value`; else equal to it
    uint32_t value;
    uint32_t min_cycles = 0, max_cycles = 0xFFFFFFFF;
    // The same mark with the run's cycles within [lo, hi] too.
    constexpr PlantLeaves within(uint32_t lo, uint32_t hi) const {
        PlantLeaves l = *this;
        l.min_cycles = lo, l.max_cycles = hi;
        return l;
    }
};
constexpr PlantLeaves slot_byte(uint32_t field, uint8_t value) {
    return {true, field, 1, false, value};
}
constexpr PlantLeaves slot_word(uint32_t field, uint16_t value) {
    return {true, field, 2, false, value};
}
constexpr PlantLeaves slot_long(uint32_t field, uint32_t value) {
    return {true, field, 4, false, value};
}
constexpr PlantLeaves ram_byte(uint32_t address, uint8_t value) {
    return {false, address, 1, false, value};
}
constexpr PlantLeaves ram_word(uint32_t address, uint16_t value) {
    return {false, address, 2, false, value};
}
constexpr PlantLeaves ram_long(uint32_t address, uint32_t value) {
    return {false, address, 4, false, value};
}
// The byte other than `value`.
constexpr PlantLeaves not_ram_byte(uint32_t address, uint8_t value) {
    return {false, address, 1, true, value};
}
// Only the run's cycles within [lo, hi].
constexpr PlantLeaves cycles_within(uint32_t lo, uint32_t hi) {
    return {false, 0, 0, false, 0, lo, hi};
}

// A planted board: the routine (its address in six hex digits, or the name of a routine called
// directly), the path the board leads it down, the plant, which sets its values on a board
// filled as the seeded boards of small bytes are (every byte 0-7, so that the
// pointers it holds lead into the program ROM) and on the registers seeded with it, and what
// the run leaves on that path.
struct PlantedBoard {
    const char* routine;
    const char* path;
    void (*plant)(M68kRegs& regs);
    PlantLeaves leaves;
};

// The program ROM of the planted boards: the seeded ROM of the runs (`seeded`), with the pointer
// tables of the velocity, direction and palette services leading into the ROM, so that a path
// that moves by a heading or a velocity or sets colours goes on past them; every spawn record
// of one type, whose pool is runner group 4; the first tile blocks; a number roll, the panel steps'
// tile lists and the gun's animation step; a pair of the colour animator's script, player state 0
// and player 1's partners.
const uint8_t* planted_rom(const uint8_t* seeded);

std::span<const DirectRoutine> direct_routines();
std::span<const PlantedBoard> planted_boards();
// The enemies' planted boards (routine_plants_enemies.cpp), run after those of planted_boards().
std::span<const PlantedBoard> enemy_planted_boards();
// A board whose mark its run cannot leave (routine_digest --plants --with-miss): it shows that
// a board that misses its path is named.
const PlantedBoard& missing_planted_board();
