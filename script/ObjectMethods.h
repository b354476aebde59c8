#pragma once

#include "script/ObjectStatements.h"
#include "script/ScriptObjects.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CTrain;
class LayoutView;
class cLink;
class cNode;
class cSignal;
class cTrackDoc;

// What the object statements share: their messages, their argument lists
// and the searches by position they all make.

// A message of the object statements on the script output, with its line end.
void ReportScriptError(std::string_view message);

// The argument text of a method cut into `count` pieces at the commas between
// them; commas inside quotes, parentheses or tokens belong to their piece.
// Missing pieces are empty (and evaluate to 0); text after the last piece
// expected is ignored.
std::vector<std::string> SplitArguments(std::string_view text, std::size_t count);

// A method's argument pieces, each evaluated when it is read. Evaluating may
// run other scripts (a panel's Call), which may end this one: the method
// asks Ended() before it acts.
class MethodArguments
{
public:
    MethodArguments(cScript& script, std::string_view text, std::size_t count);

    int Int(std::size_t index);
    double Float(std::size_t index);
    std::string Text(std::size_t index);
    bool Ended() const { return !*alive_; }

private:
    cScript& script_;
    std::shared_ptr<const bool> alive_;
    std::vector<std::string> pieces_;
};

// The object variable a compiled text begins with: its type letter, the
// index of its value cell, the code of the method called on it (-1 for
// none) and the compiled text between that call's parentheses.
struct ObjectVariableToken
{
    char letter = 0;
    int index = 0;
    int code = -1;
    std::string arguments;
};
std::optional<ObjectVariableToken> ReadObjectVariableToken(std::string_view text);
// The name of the object lookup ("ft", "nc", ...) a compiled text begins
// with; empty when it begins otherwise.
std::string_view LeadingLookupName(std::string_view text);

// The object of that kind in the script's cell, or none.
void* CellObject(cScript& script, int index, ScriptObjects::Kind kind);

// The document's first view; none, said on the script output, when the
// script has no document or the document no view.
LayoutView* ViewForScript(cScript& script);

// How far a script's search for a node by position reaches.
inline constexpr float ScriptNodeRadius = 2.0f;

// The first "signal" feature standing at the node; none for no node.
cSignal* FirstSignalAt(const cNode* node);

// The actions of each kind of object method, by the method's code.
StatementResult RunTrainMethod(int code, const std::string& argument, cScript& script, CTrain& train);
StatementResult RunSignalMethod(int code, const std::string& argument, cScript& script, cSignal& signal);
StatementResult RunNodeMethod(int code, const std::string& argument, cScript& script, cNode& node);
StatementResult RunLinkMethod(int code, const std::string& argument, cScript& script, cLink& link);
StatementResult RunTerrainPointMethod(int code, cScript& script, int point);
