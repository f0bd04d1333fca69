// The turret phase word, cleared at a round start.
#include "game/routine.h"
#include "game/types/t022f22/t022f22.h"

void clear_turret_phase() {
    rt::store_word(turret::turret_phase, 0);
    cycle_charge_return();
}
