// A test file named family_hits_test.cpp.
