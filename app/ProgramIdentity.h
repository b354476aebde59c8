#pragma once

// Tells the platform layer which program it serves: the caption of the
// program's message boxes, and VIREON_HOME as the environment variable that
// may name another program folder (a development tree, a test's sandbox).
void AnnounceProgramIdentity();
