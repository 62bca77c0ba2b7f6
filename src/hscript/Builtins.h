#pragma once
// Members of the script language's built-in values (strings, arrays) and the limits that keep a
// hostile script from exhausting memory with them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/Value.h"

namespace hscript {

// Largest array a script may build, and the longest text.
inline constexpr std::size_t kMaxArrayLength = std::size_t{1} << 20;
inline constexpr std::size_t kMaxStringLength = std::size_t{1} << 24;

// Calls a function value on behalf of a built-in (sort comparators, map and filter callbacks).
using CallFn = std::function<kit::Value(const kit::Value& fn, std::vector<kit::Value>& args)>;

// Member `name` of a String or an Array called with args. `found` is false when there is no such
// member. Bad arguments throw std::runtime_error with the reason.
kit::Value stringMember(const std::string& s, const std::string& name, std::vector<kit::Value>& args, bool& found);
kit::Value arrayMember(const kit::Value& array, const std::string& name, std::vector<kit::Value>& args,
                       const CallFn& call, bool& found);
bool isStringMember(const std::string& name);
bool isArrayMember(const std::string& name);

// 32-bit wrap of an integer (the language's Int).
inline long long wrapInt(long long v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

}  // namespace hscript
