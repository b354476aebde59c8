#pragma once

#include <array>
#include <memory>
#include <string>

enum class StatementKind
{
    None = 0,
    Alert = 1,
    Status = 2,
    If = 3,
    While = 4,
    Increment = 5,
    Decrement = 6,
    DebugPrint = 7,
    DebugClear = 8,
    Display = 9,
    Declaration = 10,
    Assignment = 11,
    TrainMethod = 12,
    SignalMethod = 13,
    NodeMethod = 14,
    LinkOrPanelMethod = 15,
    TerrainPointMethod = 16,
    DocumentMethod = 17,
    Call = 18,
    Return = 19,
};

// How a debug output statement ends its text.
enum class PrintMode
{
    Line = 0,
    Time = 1,
    Plain = 2,
};

// One compiled statement line. A function body is a chain of them through
// `next`; "if(" and "while(" own the chain of their body, "if(" also that of
// its else block. The two slots hold what the statement works on, compiled
// to token text where the statement's kind says so: the condition, the
// variable, the target and the value, the object and its argument, or the
// text of an alert, a status line or a call.
struct cScriptStatement
{
    cScriptStatement() = default;
    cScriptStatement(const cScriptStatement&) = delete;
    cScriptStatement& operator=(const cScriptStatement&) = delete;
    // Frees the rest of the chain one node after another, so a long function
    // does not unwind the stack once per line.
    ~cScriptStatement();

    StatementKind kind = StatementKind::None;
    std::unique_ptr<cScriptStatement> next;
    std::unique_ptr<cScriptStatement> body;
    std::unique_ptr<cScriptStatement> elseBody;
    // Of an object method, or a Document method (22..35); 0 for none.
    int methodCode = 0;
    PrintMode printMode = PrintMode::Line;
    std::array<std::string, 2> slots;
};
