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

// A planted board: the routine (its address in six hex digits, or the name of a routine called
// directly), the path the board leads it down, and the plant, which sets its values on a board
// filled as the seeded boards of small bytes are (every byte 0-7, so that the
// pointers it holds lead into the program ROM) and on the registers seeded with it.
struct PlantedBoard {
    const char* routine;
    const char* path;
    void (*plant)(M68kRegs& regs);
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
