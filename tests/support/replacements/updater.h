// The updater's release service with a way in for tests, and a fresh updater for each test. A
// test program that links vorlane_test_updater_replacements runs this service in place of the
// program's own (updater/release_service.cpp): unset, it is the build setting, checked against
// the system's certificates, as the program's is.
#pragma once

// The release service's address ("https://host[:port]") in place of the build setting; null
// restores the build setting.
void updater_set_service_address(const char* address);
// The file of the only certificates the service is trusted with, in place of the system's
// store; null restores the system's store.
void updater_set_service_ca_file(const char* path);
// Back to the state of a fresh run: the threads joined, the staged names freed, the record
// cleared.
void updater_reset();
