// The namespaces of the rows: each fault beside a namespace of the same shape without it.
#pragma once

#include <cstdint>

#include "game/objects/call_steps.h"
#include "game/objects/field_steps.h"
#include "game/objects/register_steps.h"

namespace runtime_words {

inline void charge(int cycles) { (void)cycles; }

} // namespace runtime_words

// A step set brought in whole, beside another namespace brought in whole.
namespace whole_set {
using namespace field_steps;
} // namespace whole_set
namespace plain_family {
using namespace runtime_words;
} // namespace plain_family

// One step taken in, and a family that declares its own function of the step's name.
namespace declared_steps {
using field_steps::put16;
} // namespace declared_steps
namespace own_put {
void put16(uint32_t a0, uint16_t v);
} // namespace own_put
// Reaches put16 of field_steps through declared_steps.
namespace through_declared {
using namespace declared_steps;
} // namespace through_declared

// A step of the C library's name, and a function of a global function's name: each hides the
// global one inside its own namespace.
namespace random_user {
using call_steps::random;
} // namespace random_user
namespace panel_family {
void draw_panel(uint32_t a0);
} // namespace panel_family

// A step taken in beside the family's own function of its name, and beside another name.
namespace own_and_used {
using register_steps::parent_of;
uint32_t parent_of(uint32_t a0);
} // namespace own_and_used
namespace used_only {
using register_steps::parent_of;
uint32_t parent_of_slot(uint32_t a0);
} // namespace used_only

// One name taken from two sets, and two names from two sets.
namespace spawn_twice {
using call_steps::spawn;
using register_steps::spawn;
} // namespace spawn_twice
namespace spawn_once {
using call_steps::spawn;
using register_steps::parent_of;
} // namespace spawn_once

// A namespace inside another, brought into it: its functions meet the outer one's there.
namespace nested_words {
namespace inner {
void step(uint32_t a0);
} // namespace inner
using namespace inner;
void step(uint16_t v);
} // namespace nested_words
namespace nested_other {
namespace inner {
void other_step(uint32_t a0);
} // namespace inner
using namespace inner;
void step(uint16_t v);
} // namespace nested_other

// A step taken in beside the family's own function of its name declared over two lines, and
// beside another name declared so; a using-declaration over two lines beside the family's own.
namespace own_split {
using field_steps::get16;
inline uint16_t
get16(uint32_t a0) { return uint16_t(a0); }
} // namespace own_split
namespace split_only {
using field_steps::get16;
inline uint16_t
get16_twice(uint32_t a0) { return uint16_t(a0 * 2); }
} // namespace split_only
namespace split_using {
using field_steps::
    partner;
uint32_t partner(uint32_t a0, uint16_t v);
} // namespace split_using
