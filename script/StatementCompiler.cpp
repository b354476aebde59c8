/*
 * Turns one line of script text into a statement the executor can run: a kind, a method code or
 * print mode where the kind has one, and text slots to be evaluated later. Compile tries the
 * statement forms in a fixed order and the first that fits wins. The order matters: the search for
 * "=" comes late because conditions, method arguments and declarations may contain one too.
 * Declarations also change the script, since their variable is added while the line is compiled.
 */
#include "script/StatementCompiler.h"

#include "app/ScriptOutput.h"
#include "script/ExpressionCompiler.h"
#include "script/Script.h"
#include "script/ScriptMethodTable.h"
#include "script/ScriptStatement.h"
#include "script/ScriptText.h"

#include <array>

namespace
{

void ReportStatementError(std::string_view message, std::string_view subject)
{
    AppendScriptOutput(std::string(message) + std::string(subject));
    AppendScriptOutput("\r\n");
}

// The search goes on behind the inserted text, so a replacement that contains the word is not
// replaced again. The word must not be empty, as an empty one is found at every position.
void ReplaceAll(std::string& text, std::string_view word, std::string_view replacement)
{
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + replacement.size()))
        text.replace(at, word.size(), replacement);
}

// The text without its last ")" when that is not its first character.
std::string_view WithoutClosingParenthesis(std::string_view text)
{
    // Inner parentheses stay: "f(1)+2)" gives "f(1)+2". Whatever follows the last one is dropped
    // with it.
    const std::size_t close = text.rfind(')');
    return close == std::string_view::npos || close == 0 ? text : text.substr(0, close);
}

// substr throws when the offset lies past the end; a bare "return", 6 characters read from offset
// 7, must give an empty text instead.
std::string_view From(std::string_view text, std::size_t offset)
{
    return offset < text.size() ? text.substr(offset) : std::string_view{};
}

struct DocumentMethod
{
    // Matched as a prefix; where the method takes an argument, the name ends with the parenthesis
    // so that the argument starts right behind it.
    std::string_view name;
    int code;
    bool takesArgument;
    // True sends the argument through CompileExpression; false puts its text into the slot as
    // written.
    bool compiled;
};

// The array size must equal the number of rows: a spare row would have an empty name, which every
// text starts with.
constexpr std::array<DocumentMethod, 13> DocumentMethods{{
    {"ClearAll()", 22, false, false},
    {"SetSaveTriangles()", 25, false, false},
    {"Triangulate()", 24, false, false},
    {"RunGlobalScripts()", 30, false, false},
    {"SetTrackType(", 31, true, true},
    {"SetDefaultTrackType(", 32, true, false},
    {"Merge(", 23, true, false},
    {"Load(", 29, true, false},
    {"BuildLink(", 26, true, true},
    {"DeleteNode(", 33, true, true},
    {"SetTime(", 35, true, true},
    {"LinkNodes(", 27, true, true},
    {"DeleteFeature(", 28, true, true},
}};

struct Declaration
{
    std::string_view keyword;
    char letter;
    // Characters before the name in the persistent form (0: there is none)
    // and in the plain form, as scripts have always been read.
    std::size_t persistentLength;
    std::size_t plainLength;
};

// The bool rows use the lengths of int, one short of their keywords: "bool b" read from offset 4
// gives " b", and Declare trims the blank.
constexpr std::array<Declaration, 14> Declarations{{
    {"int ", 'i', 15, 4},
    {"persistent int ", 'i', 15, 4},
    {"bool ", 'i', 15, 4},
    {"persistent bool ", 'i', 15, 4},
    {"string ", 's', 18, 7},
    {"persistent string ", 's', 18, 7},
    {"signal ", 'x', 0, 7},
    {"TerrainPoint ", 'r', 0, 13},
    {"panel ", 'p', 0, 6},
    {"node ", 'n', 0, 5},
    {"link ", 'l', 0, 5},
    {"train ", 't', 0, 6},
    {"float ", 'f', 17, 6},
    {"persistent float ", 'f', 17, 6},
}};

class StatementCompiler
{
public:
    StatementCompiler(cScriptStatement& statement, cScript& script) : statement_(statement), script_(script)
    {
    }

    void Compile(std::string text);

private:
    void Assignment(std::string_view text, std::size_t equals);
    void DocumentStatement(std::string_view text);
    void ObjectMethod(std::string_view text, char letter);
    void Declare(std::string_view text, const Declaration& declaration);

    // Both references are borrowed and must outlive the compiler.
    cScriptStatement& statement_;
    cScript& script_;
};

void StatementCompiler::Compile(std::string source)
{
    ReplaceAll(source, "TRUE", "1");
    ReplaceAll(source, "FALSE", "0");
    // Cuts at the last semicolon, together with anything behind it. A missing one is reported, but
    // the line is still compiled.
    if (const std::size_t end = source.rfind(';'); end != std::string::npos)
        source.erase(end);
    else if (!source.starts_with("if") && !source.starts_with("while"))
        ReportStatementError("Expected semi-colon: ", source);
    // A view into source, which must not be modified from here on.
    const std::string_view text = TrimBlanks(source);
    const char objectLetter = script_.FindObjectPrefix(text);

    if (text.starts_with("if(") || text.starts_with("while("))
    {
        const bool isIf = text.starts_with("if(");
        const std::size_t head = isIf ? 3 : 6;
        const std::string_view condition = From(text, head);
        statement_.kind = isIf ? StatementKind::If : StatementKind::While;
        // Drops the last character as the closing parenthesis: "if(a==1)" leaves "a==1". The
        // trimming above keeps a trailing blank from being dropped in its place, and the empty
        // check keeps size() - 1 from wrapping.
        statement_.slots[0] =
            CompileExpression(condition.substr(0, condition.empty() ? 0 : condition.size() - 1), script_);
        return;
    }
    for (const auto& [word, kind] :
         {std::pair{"++", StatementKind::Increment}, std::pair{"--", StatementKind::Decrement}})
    {
        // Found at either end of the name, so "i++" and "++i" compile to the same statement.
        if (const std::size_t at = text.find(word); at != std::string_view::npos)
        {
            std::string variable(text);
            variable.erase(at, 2);
            statement_.kind = kind;
            statement_.slots[0] = CompileExpression(variable, script_);
            return;
        }
    }
    if (text.starts_with("alert(") || text.starts_with("status("))
    {
        const bool alert = text.starts_with("alert(");
        statement_.kind = alert ? StatementKind::Alert : StatementKind::Status;
        // Stored without CompileExpression, unlike the text of debug.print and Display.
        statement_.slots[0] = WithoutClosingParenthesis(From(text, alert ? 6 : 7));
        return;
    }
    if (text.starts_with("return"))
    {
        const std::string_view value = From(text, 7);
        statement_.kind = StatementKind::Return;
        // find_first_not_of gives npos for an empty value; min turns that into the size, so substr
        // yields an empty text instead of throwing.
        statement_.slots[0] =
            CompileExpression(value.substr(std::min(value.find_first_not_of(" \t"), value.size())), script_);
        return;
    }
    if (text.starts_with("Document."))
    {
        DocumentStatement(From(text, 9));
        return;
    }
    // These letters must match the Kinds table in ObjectMethod, or a letter accepted here would
    // get no kind there.
    if (objectLetter != '\0' && std::string_view("ltnpxr").find(objectLetter) != std::string_view::npos)
    {
        ObjectMethod(text, objectLetter);
        return;
    }
    // Must come before the search for "=", or "int a=5" would be taken as an assignment to "int
    // a".
    for (const Declaration& declaration : Declarations)
    {
        if (text.starts_with(declaration.keyword))
        {
            Declare(text, declaration);
            return;
        }
    }
    struct DebugPrint
    {
        std::string_view start;
        PrintMode mode;
    };
    // The starts include the parenthesis, so "debug.print(" cannot match "debug.printL(".
    for (const DebugPrint& print :
         {DebugPrint{"debug.print(", PrintMode::Plain}, DebugPrint{"debug.printL(", PrintMode::Line},
          DebugPrint{"debug.printTime(", PrintMode::Time}})
    {
        if (text.starts_with(print.start))
        {
            statement_.kind = StatementKind::DebugPrint;
            statement_.printMode = print.mode;
            statement_.slots[0] =
                CompileExpression(WithoutClosingParenthesis(From(text, print.start.size())), script_);
            return;
        }
    }
    if (text.starts_with("Display("))
    {
        statement_.kind = StatementKind::Display;
        statement_.slots[0] = CompileExpression(WithoutClosingParenthesis(From(text, 8)), script_);
        return;
    }
    if (text.starts_with("debug.clear()"))
    {
        statement_.kind = StatementKind::DebugClear;
        return;
    }
    // The first "=" splits the line, so "a=b==1" assigns "b==1" to a. One at position 0 has no
    // target and is passed over.
    if (const std::size_t equals = text.find('='); equals != std::string_view::npos && equals >= 1)
    {
        Assignment(text, equals);
        return;
    }
    const std::size_t dot = text.find('.');
    const std::string_view object = dot == std::string_view::npos ? std::string_view{} : text.substr(0, dot);
    // A name before the dot that is a variable rules out a call. The whole text, arguments
    // included, becomes the slot.
    if (script_.FindVariable(object) < 0 && script_.FindFunction(text))
    {
        statement_.kind = StatementKind::Call;
        statement_.slots[0] = text;
        return;
    }
    ReportStatementError("Unrecognised Statement: ", text);
}

void StatementCompiler::Assignment(std::string_view text, std::size_t equals)
{
    statement_.kind = StatementKind::Assignment;
    // The target is compiled too, because the executor reads its type letter and cell index from
    // the token in this slot.
    statement_.slots[0] = CompileExpression(text.substr(0, equals), script_);
    statement_.slots[1] = CompileExpression(text.substr(equals + 1), script_);
}

void StatementCompiler::DocumentStatement(std::string_view text)
{
    statement_.kind = StatementKind::DocumentMethod;
    for (const DocumentMethod& method : DocumentMethods)
    {
        if (!text.starts_with(method.name))
            continue;
        statement_.methodCode = method.code;
        if (method.takesArgument)
        {
            const std::string_view argument = WithoutClosingParenthesis(text.substr(method.name.size()));
            statement_.slots[1] =
                method.compiled ? CompileExpression(argument, script_) : std::string(argument);
        }
        return;
    }
}

void StatementCompiler::ObjectMethod(std::string_view text, char letter)
{
    static constexpr std::array<std::pair<char, StatementKind>, 6> Kinds{{
        {'t', StatementKind::TrainMethod},
        {'x', StatementKind::SignalMethod},
        {'n', StatementKind::NodeMethod},
        {'l', StatementKind::LinkOrPanelMethod},
        {'p', StatementKind::LinkOrPanelMethod},
        {'r', StatementKind::TerrainPointMethod},
    }};
    for (const auto& [kindLetter, kind] : Kinds)
    {
        if (kindLetter == letter)
            statement_.kind = kind;
    }
    // Without a dot, dot + 1 wraps to 0 and the whole text is looked up as the method.
    const std::size_t dot = text.find('.');
    statement_.slots[0] = CompileExpression(text.substr(0, dot), script_);
    const std::string_view method = text.substr(dot + 1);
    const ScriptMethodEntry* entry = FindLeadingScriptMethod(letter, method);
    if (!entry)
    {
        ReportStatementError("Invalid method: ", method);
        return;
    }
    statement_.methodCode = entry->code;
    // Works whether or not the entry's name includes the parenthesis: a rest of "(5)" or "5)" both
    // end as "5".
    std::string_view argument = method.substr(entry->name.size());
    if (argument.starts_with('('))
        argument.remove_prefix(1);
    statement_.slots[1] = CompileExpression(WithoutClosingParenthesis(argument), script_);
}

void StatementCompiler::Declare(std::string_view text, const Declaration& declaration)
{
    // Does nothing when run. With an initial value, Assignment below overwrites the kind, so the
    // value is stored each time the statement runs.
    statement_.kind = StatementKind::Declaration;
    const bool persistent = declaration.persistentLength != 0 && text.starts_with("persistent");
    const std::string_view declared =
        TrimBlanks(From(text, persistent ? declaration.persistentLength : declaration.plainLength));
    const std::size_t equals = declared.find('=');
    const bool initialised = equals != std::string_view::npos && equals >= 1;
    const std::string_view name = TrimBlanks(initialised ? declared.substr(0, equals) : declared);
    // A name the script already knows keeps its variable and type. A new one is added before its
    // initial value is compiled.
    if (script_.FindVariable(name) < 0)
    {
        // Upper case marks a persistent variable: "i" is added as "I".
        const char letter =
            persistent ? static_cast<char>(declaration.letter - 'a' + 'A') : declaration.letter;
        script_.AddVariable(name, letter);
    }
    // A terrain point takes no initial value.
    if (initialised && declaration.letter != 'r')
        Assignment(declared, equals);
}

} // namespace

void CompileStatement(cScriptStatement& statement, std::string text, cScript& script)
{
    StatementCompiler(statement, script).Compile(std::move(text));
}
