#pragma once

#include <filesystem>
#include <string>
#include <vector>

class cTrackDoc;

// The steps of the program's start-up and shut-down that need no window, in
// the order the application calls them around its own (frame, view, shell
// registration, update check).

// Set when the reduced edition's stock list (Cadet/Stock.xml in the program
// folder) exists; the reduced edition can be switched on only then.
extern bool CadetStockAvailable;
// A layout package named on the command line, lower-cased; the view opens it
// when it first shows and empties it.
extern std::string PendingPackagePath;

struct CommandLine
{
    // The first argument that is no switch, made absolute; empty when none
    // names a file.
    std::string fileName;
    // Switches start with "-", or with "/" and hold no other separator, as
    // "/cadet" does: an absolute path is always a file name.
    std::vector<std::string> switches;
};

// A relative file name is taken from `startFolder`, the folder the program
// was started from: start-up makes the program folder current before the
// file is opened, and a program that takes the file over has a folder of its
// own.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::filesystem::path& startFolder);

// The program folder becomes the current folder, the random generator is
// seeded with the time, the settings file is opened, the build's version is
// recorded and the settings are read; with logging on, the log records the
// start.
void BeginStartup();

// The reduced edition is on when a switch asks for it ("/cadet" or
// "--cadet" in any letter case) and its stock list is there.
void ApplyReducedEdition(const CommandLine& commandLine);

// A package (".trp") gets a new, empty layout and waits in
// PendingPackagePath; a named layout is opened; without a name a new layout
// is made. False when that failed, which ends the start-up.
bool OpenFirstDocument(cTrackDoc& document, const CommandLine& commandLine);

// The last step before the program ends: the settings are written.
void EndProgram();
