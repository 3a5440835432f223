// brennick-ctl's JSON output: compact, one object a line, safe on a terminal.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// The object on one line. Texts that are not UTF-8 (file names may hold any
// bytes) get replacement characters rather than making the output invalid.
std::string JsonOutputLine(const nlohmann::ordered_json& json);

// A line of JSON with the characters that a terminal acts on rather than
// shows written as \uXXXX: the controls U+0080 to U+009F and the direction
// overrides U+202A to U+202E and U+2066 to U+2069. JSON escapes the controls
// below U+0020 itself; the line means the same.
std::string WithHiddenCharactersEscaped(const std::string& json);
