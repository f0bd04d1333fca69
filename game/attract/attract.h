// Routines of game/attract that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"
