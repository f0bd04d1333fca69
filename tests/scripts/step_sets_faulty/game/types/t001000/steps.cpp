// Using-directives in functions.
#include "game/types/t001000/local.h"

void steps_in_a_function(uint32_t a0) {
    using namespace field_steps;
    put16(a0, 0, 1);
}

void family_in_a_function(uint32_t a0) {
    using namespace declared_steps;
    put16(a0, 0, 1);
}

void two_families_in_a_function(uint32_t a0) {
    using namespace declared_steps;
    using namespace own_put;
    // Both namespaces offer a put16, but own_put's takes two arguments, so this call can only
    // match those of field_steps, where the literal 1 picks the int overload over the uint16_t
    // one.
    put16(a0, 0, 1);
}

void alias_in_a_function(uint32_t a0) {
    namespace steps = field_steps;
    using namespace steps;
    put16(a0, 0, 1);
}

void family_alias_in_a_function(uint32_t a0) {
    namespace steps = declared_steps;
    using namespace steps;
    put16(a0, 0, 1);
}
