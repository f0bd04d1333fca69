// The build settings of the updater and the program's version, given by the build.
#include "updater/updater.h"

const char* program_version() { return VORLANE_VERSION_TEXT; }

const char* updater_repository() { return VORLANE_RELEASE_REPOSITORY; }

const char* updater_package_suffix() { return VORLANE_PACKAGE_SUFFIX; }
