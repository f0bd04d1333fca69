// Routines of game/text that other parts of the game call.
#pragma once

#include <cstdint>

#include "board/m68k.h"
