// A test file named helpers_test.cpp.
