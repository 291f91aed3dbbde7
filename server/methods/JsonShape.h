// A look over a request body before it is parsed, for what the JSON parser would let through:
// nesting deeper than the calls need (the parser and the record readers recurse, so a body of
// a hundred thousand open brackets would overflow the stack), and \u escapes of a lone
// surrogate, which are no character and cannot be kept as UTF-8. One pass, no recursion;
// anything else malformed is left to the parser.
#pragma once

#include <rapidjson/document.h>
#include <optional>
#include <string>
#include <string_view>

namespace kv::server {

// The deepest nesting of arrays and objects a call body may have. The deepest real body, a
// call with a record holding nested records, needs about eight.
inline constexpr int kMaxJsonDepth = 32;

enum class JsonShape { Fits, TooDeep, LoneSurrogate };

JsonShape checkJsonShape(std::string_view json, int maxDepth = kMaxJsonDepth);

// The first member name that appears twice in one object anywhere in the value, or nothing.
// Readers disagree on such an object (one lookup finds the first, a loop over the members
// keeps the last), so a body holding one is refused whole before anything reads it. Names
// are compared as parsed, so an escaped spelling of a name counts as that name.
std::optional<std::string> repeatedMember(const rapidjson::Value& value);

}  // namespace kv::server
