#pragma once

#include <string>
#include <string_view>

// The text with the five characters XML reserves written as the entities
// &amp; &lt; &gt; &quot; &apos;, for element text and attribute values alike.
std::string EscapeXml(std::string_view text);
