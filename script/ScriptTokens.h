#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The compiled form of a script expression is its text with variables,
// object methods, document getters, object lookups and built-in functions
// replaced by tokens. A token is framed by control characters that a loaded
// script text never holds (loading turns them into blanks), so no literal,
// name or operator of the script can be read as a token or as part of one,
// and a method code is written in decimal inside the frame rather than as a
// character that could pass for a quote or a parenthesis:
//
//   Open letter index Close              variable "{i3}"
//   Open letter index '.' code Close     object method, followed by "(" args ")"
//   Open 'D' code Close                  document getter, followed by "(" args ")"
//   Open '#' name [Separator arg]* Close object lookup or built-in function;
//                                        the arguments are compiled text and
//                                        may hold whole tokens
namespace script_token
{

inline constexpr char Open = '\x01';
inline constexpr char Close = '\x02';
inline constexpr char Separator = '\x03';

std::string Variable(char letter, int index);
std::string Method(char letter, int index, int code);
std::string DocumentGetter(int code);
// `name` without its '#': "s", "nc", "strl", ...
std::string Named(std::string_view name, std::initializer_list<std::string_view> arguments);

// The position of the Close that ends the token opening at `open`, past any
// token nested in its arguments; the end of the text when it is not closed.
std::size_t TokenClose(std::string_view text, std::size_t open);
// The position of the ")" that closes the "(" at `open`, stepping over
// quoted text and whole tokens; the end of the text when there is none.
std::size_t MatchingParenthesis(std::string_view text, std::size_t open);

} // namespace script_token

// Blanks in place of every control character but tab, line feed and carriage
// return, the token frame among them.
std::string WithoutControlCharacters(std::string text);
