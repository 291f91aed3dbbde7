// A look over a request body before it is parsed, for what the JSON parser would let through:
// nesting deeper than the calls need (the parser and the record readers recurse, so a body of
// a hundred thousand open brackets would overflow the stack), and \u escapes of a lone
// surrogate, which are no character and cannot be kept as UTF-8. One pass, no recursion;
// anything else malformed is left to the parser.
#pragma once

#include <string_view>

namespace kv::server {

// The deepest nesting of arrays and objects a call body may have. The deepest real body, a
// call with a record holding nested records, needs about eight.
inline constexpr int kMaxJsonDepth = 32;

enum class JsonShape { Fits, TooDeep, LoneSurrogate };

JsonShape checkJsonShape(std::string_view json, int maxDepth = kMaxJsonDepth);

}  // namespace kv::server
