// Tests plant addresses of their own: not scanned.
#include <cstdint>
constexpr uint32_t planted = 0xFF2EDA;
