// Two helpers of the tests that share a name: the tests' own affair.
namespace helpers {
void make_slot(unsigned a0);
} // namespace helpers

using namespace helpers;

namespace {

void make_slot(int index) { (void)index; }

} // namespace
