/*
 * Turns the build's version and year constants into wxString values.
 */
#include "src/commandline/programversion.h"

wxString ProgramVersion() { return SORVEL_VERSION; }

wxString ProgramBuildYear() { return SORVEL_BUILD_YEAR; }
