// A test file named family_test.cpp.
