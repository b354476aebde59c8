#pragma once

#include <string>

class cScript;
struct cScriptStatement;

// Fills the statement from one line of script text (trimmed, its "//"
// comment already cut). Declarations add their variables to the script;
// whatever the compiler does not understand is reported to the script output
// and leaves a statement that does nothing.
void CompileStatement(cScriptStatement& statement, std::string text, cScript& script);
