// A header that owns its address.
#pragma once
#include <cstdint>
namespace text {
constexpr uint32_t hud_job_request = 0xFF2D58; // four bytes
}
