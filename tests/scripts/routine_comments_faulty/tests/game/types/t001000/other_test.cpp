// A test file named other_test.cpp.
