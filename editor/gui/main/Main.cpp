/*
 * Supplies the program's entry point, which creates and runs the application object.
 */
#include "editor/gui/ModelsmithyApp.h"

wxIMPLEMENT_APP(CModelsmithyApp);
