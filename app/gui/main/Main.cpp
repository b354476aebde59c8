/*
 * Generates the program's entry point, which creates and runs CVireonApp.
 */
#include "app/gui/VireonApp.h"

wxIMPLEMENT_APP(CVireonApp);
