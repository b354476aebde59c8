#pragma once

// A layout that arrives with a readme shows it in a window of its own, which
// the next readme reuses. The readme is only shown: it runs nothing and
// reaches no network, and shows files only from the folder it came from and
// the program folder.
void InstallReadmeViewer();
void RemoveReadmeViewer();
