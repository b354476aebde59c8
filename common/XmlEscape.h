#pragma once

#include <string>
#include <string_view>

// The text with the five characters XML reserves written as the entities
// &amp; &lt; &gt; &quot; &apos;, line breaks as &#13; and &#10;, and blanks
// that begin or end it as references too (&#32; for a space), for element
// text and attribute values alike: the program's reader trims values.
std::string EscapeXml(std::string_view text);

// The text as it was before escaping: the five named entities and numeric
// character references up to 255 become their characters. Files written
// before texts were escaped hold a bare '&' now and then; an '&' that starts
// no reference this reads is kept as it is, so those files read as they were
// meant.
std::string DecodeXmlText(std::string_view text);
