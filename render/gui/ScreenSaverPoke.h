#pragma once

// Tells the desktop's screen saver service that the user is present. Where
// no such service answers, nothing happens; the call never waits for it.
void PokeScreenSaver();
