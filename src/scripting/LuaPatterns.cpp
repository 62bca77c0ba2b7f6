// Lua 5.1's patterns, matched by backtracking as the language defines them, with two differences
// that only a hostile pattern sees: every few thousand steps the matcher looks at the state's time
// bound (past it, the script stops as a looping script does), and items nest at most
// kMaxDepth deep ("pattern too complex"), so no pattern can exhaust the native stack.
#include "scripting/LuaPatterns.h"

#include <lua.hpp>

#include <cstddef>
#include <cstring>

#include "scripting/LuaBounds.h"

namespace brisko {

namespace {

constexpr int kMaxCaptures = 32;
constexpr int kMaxDepth = 200;
// Matcher steps between two looks at the clock: a few microseconds.
constexpr int kStepsPerCheck = 4096;
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;

// Thrown inside the matcher only and caught before any Lua call: a malformed pattern (its
// message) or the state's bound passed (no message).
struct PatternStop {
  const char* message;
};

struct Capture {
  const char* start;
  ptrdiff_t length;
};

struct Matcher {
  lua_State* L;
  const char* subject;
  const char* subjectEnd;
  const char* patternEnd;
  int level = 0;  // captures opened so far
  int depth = 0;  // nested items now being matched
  int steps = 0;
  Capture captures[kMaxCaptures];
};

void step(Matcher& m) {
  if (++m.steps < kStepsPerCheck) return;
  m.steps = 0;
  if (boundCheck(m.L)) throw PatternStop{nullptr};
}

// The character classes (with %g, printable but not a space, as the interpreter has it), by the
// ASCII table (the interpreter's own are not the C locale's).
bool inClass(unsigned char c, unsigned char letter) {
  bool in;
  switch (letter | 0x20) {
    case 'a': in = (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; break;
    case 'c': in = c < 32 || c == 127; break;
    case 'd': in = c >= '0' && c <= '9'; break;
    case 'g': in = c > 32 && c < 127; break;
    case 'l': in = c >= 'a' && c <= 'z'; break;
    case 'p': in = c > 32 && c < 127 && !inClass(c, 'w'); break;
    case 's': in = c == ' ' || (c >= 9 && c <= 13); break;
    case 'u': in = c >= 'A' && c <= 'Z'; break;
    case 'w': in = inClass(c, 'a') || inClass(c, 'd'); break;
    case 'x': in = inClass(c, 'd') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); break;
    case 'z': in = c == 0; break;
    default: return letter == c;  // an escaped character stands for itself
  }
  return (letter >= 'A' && letter <= 'Z') ? !in : in;
}

// The end of the single-character item at `p` (a character, `.`, `%x` or a set).
const char* itemEnd(Matcher& m, const char* p) {
  const char c = *p++;
  if (c == '%') {
    if (p >= m.patternEnd) throw PatternStop{"malformed pattern (ends with '%')"};
    return p + 1;
  }
  if (c == '[') {
    if (p < m.patternEnd && *p == '^') ++p;
    do {  // the first character is never the closing bracket
      if (p >= m.patternEnd) throw PatternStop{"malformed pattern (missing ']')"};
      if (*p++ == '%' && p < m.patternEnd) ++p;
    } while (p >= m.patternEnd || *p != ']');
    return p + 1;
  }
  return p;
}

// `set` points at '[', `last` at its ']'.
bool inSet(unsigned char c, const char* set, const char* last) {
  bool matches = true;
  if (set[1] == '^') {
    matches = false;
    ++set;
  }
  while (++set < last) {
    if (*set == '%') {
      ++set;
      if (inClass(c, static_cast<unsigned char>(*set))) return matches;
    } else if (set[1] == '-' && set + 2 < last) {
      set += 2;
      if (static_cast<unsigned char>(set[-2]) <= c && c <= static_cast<unsigned char>(*set)) return matches;
    } else if (static_cast<unsigned char>(*set) == c) {
      return matches;
    }
  }
  return !matches;
}

bool singleMatches(const Matcher& m, const char* s, const char* p, const char* ep) {
  if (s >= m.subjectEnd) return false;
  const auto c = static_cast<unsigned char>(*s);
  switch (*p) {
    case '.': return true;
    case '%': return inClass(c, static_cast<unsigned char>(p[1]));
    case '[': return inSet(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
  }
}

const char* match(Matcher& m, const char* s, const char* p);

// The longest run of the item first, then shorter ones.
const char* greedy(Matcher& m, const char* s, const char* p, const char* ep) {
  ptrdiff_t count = 0;
  while (singleMatches(m, s + count, p, ep)) {
    ++count;
    step(m);
  }
  for (; count >= 0; --count) {
    if (const char* e = match(m, s + count, ep + 1)) return e;
  }
  return nullptr;
}

// The shortest run of the item first, then longer ones.
const char* lazy(Matcher& m, const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* e = match(m, s, ep + 1)) return e;
    if (!singleMatches(m, s, p, ep)) return nullptr;
    ++s;
    step(m);
  }
}

const char* openCapture(Matcher& m, const char* s, const char* p, ptrdiff_t length) {
  if (m.level >= kMaxCaptures) throw PatternStop{"too many captures"};
  m.captures[m.level] = {s, length};
  ++m.level;
  const char* e = match(m, s, p);
  if (!e) --m.level;
  return e;
}

const char* closeCapture(Matcher& m, const char* s, const char* p) {
  int open = m.level - 1;
  while (open >= 0 && m.captures[open].length != kUnfinished) --open;
  if (open < 0) throw PatternStop{"invalid pattern capture"};
  m.captures[open].length = s - m.captures[open].start;
  const char* e = match(m, s, p);
  if (!e) m.captures[open].length = kUnfinished;
  return e;
}

// %bxy at `s`: the end of the balanced run, or null.
const char* balanced(Matcher& m, const char* s, const char* p) {
  if (p + 1 >= m.patternEnd) throw PatternStop{"unbalanced pattern"};
  if (s >= m.subjectEnd || *s != p[0]) return nullptr;
  int open = 1;
  while (++s < m.subjectEnd) {
    step(m);
    if (*s == p[1]) {
      if (--open == 0) return s + 1;
    } else if (*s == p[0]) {
      ++open;
    }
  }
  return nullptr;
}

int captureIndex(Matcher& m, char digit) {
  const int index = digit - '1';
  if (index < 0 || index >= m.level || m.captures[index].length == kUnfinished)
    throw PatternStop{"invalid capture index"};
  return index;
}

const char* backReference(Matcher& m, const char* s, char digit) {
  const Capture& c = m.captures[captureIndex(m, digit)];
  if (c.length < 0 || m.subjectEnd - s < c.length || std::memcmp(c.start, s, static_cast<size_t>(c.length)) != 0)
    return nullptr;
  return s + c.length;
}

// Matches the pattern from `p` against the subject from `s`: the match's end, or null.
const char* match(Matcher& m, const char* s, const char* p) {
  if (++m.depth > kMaxDepth) throw PatternStop{"pattern too complex"};
  struct Leave {
    Matcher& m;
    ~Leave() { --m.depth; }
  } leave{m};
  for (;;) {
    step(m);
    if (p >= m.patternEnd) return s;
    switch (*p) {
      case '(':
        if (p + 1 < m.patternEnd && p[1] == ')') return openCapture(m, s, p + 2, kPosition);
        return openCapture(m, s, p + 1, kUnfinished);
      case ')': return closeCapture(m, s, p + 1);
      case '$':
        if (p + 1 == m.patternEnd) return s == m.subjectEnd ? s : nullptr;
        break;
      case '%':
        if (p + 1 >= m.patternEnd) break;
        if (p[1] == 'b') {
          s = balanced(m, s, p + 2);
          if (!s) return nullptr;
          p += 4;
          continue;
        }
        if (p[1] == 'f') {
          p += 2;
          if (p >= m.patternEnd || *p != '[') throw PatternStop{"missing '[' after '%f' in pattern"};
          const char* ep = itemEnd(m, p);
          const auto before = static_cast<unsigned char>(s == m.subject ? '\0' : s[-1]);
          const auto here = static_cast<unsigned char>(s < m.subjectEnd ? *s : '\0');
          if (inSet(before, p, ep - 1) || !inSet(here, p, ep - 1)) return nullptr;
          p = ep;
          continue;
        }
        if (p[1] >= '0' && p[1] <= '9') {
          s = backReference(m, s, p[1]);
          if (!s) return nullptr;
          p += 2;
          continue;
        }
        break;
      default: break;
    }
    // A single-character item and its quantifier.
    const char* ep = itemEnd(m, p);
    const bool here = singleMatches(m, s, p, ep);
    const char quantifier = ep < m.patternEnd ? *ep : '\0';
    switch (quantifier) {
      case '?':
        if (here) {
          if (const char* e = match(m, s + 1, ep + 1)) return e;
        }
        p = ep + 1;
        continue;
      case '*': return greedy(m, s, p, ep);
      case '+': return here ? greedy(m, s + 1, p, ep) : nullptr;
      case '-': return lazy(m, s, p, ep);
      default:
        if (!here) return nullptr;
        ++s;
        p = ep;
        continue;
    }
  }
}

// Runs the matcher at `s`: the match's end, or null. A malformed pattern raises its error, a
// state past its bound stops, both after the matcher's own frames are left.
const char* matchAt(Matcher& m, const char* s, const char* p) {
  const char* message = nullptr;
  try {
    m.level = 0;
    m.depth = 0;
    return match(m, s, p);
  } catch (const PatternStop& stop) {
    message = stop.message;
  }
  if (!message) raiseBoundStop(m.L);
  luaL_error(m.L, "%s", message);
  return nullptr;
}

void pushCapture(Matcher& m, int i, const char* s, const char* e) {
  if (i >= m.level) {
    if (i != 0) luaL_error(m.L, "invalid capture index");
    lua_pushlstring(m.L, s, static_cast<size_t>(e - s));
    return;
  }
  const Capture& c = m.captures[i];
  if (c.length == kUnfinished) luaL_error(m.L, "unfinished capture");
  if (c.length == kPosition)
    lua_pushinteger(m.L, static_cast<lua_Integer>(c.start - m.subject + 1));
  else
    lua_pushlstring(m.L, c.start, static_cast<size_t>(c.length));
}

// The captures (the whole match when there are none and `s` is given); returns their count.
int pushCaptures(Matcher& m, const char* s, const char* e) {
  const int count = (m.level == 0 && s) ? 1 : m.level;
  luaL_checkstack(m.L, count, "too many captures");
  for (int i = 0; i < count; ++i) pushCapture(m, i, s, e);
  return count;
}

// A start position as the string functions read it: negative counts from the end; 0-based.
size_t startOffset(lua_State* L, int arg, size_t length) {
  lua_Integer init = luaL_optinteger(L, arg, 1);
  if (init < 0) init += static_cast<lua_Integer>(length) + 1;
  if (init < 1) return 0;
  if (static_cast<size_t>(init) - 1 > length) return length;  // past the end: the end
  return static_cast<size_t>(init) - 1;
}

bool hasSpecials(const char* p, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (std::strchr("^$*+?.([%-", p[i]) && p[i] != '\0') return true;
  return false;
}

Matcher matcherFor(lua_State* L, const char* s, size_t sLength, const char* p, size_t pLength) {
  Matcher m;
  m.L = L;
  m.subject = s;
  m.subjectEnd = s + sLength;
  m.patternEnd = p + pLength;
  return m;
}

int findOrMatch(lua_State* L, bool find) {
  size_t sLength = 0, pLength = 0;
  const char* s = luaL_checklstring(L, 1, &sLength);
  const char* p = luaL_checklstring(L, 2, &pLength);
  const size_t init = startOffset(L, 3, sLength);
  if (find && (lua_toboolean(L, 4) || !hasSpecials(p, pLength))) {
    const void* at = pLength == 0 ? s + init : memmem(s + init, sLength - init, p, pLength);
    if (!at) {
      lua_pushnil(L);
      return 1;
    }
    const size_t start = static_cast<size_t>(static_cast<const char*>(at) - s);
    lua_pushinteger(L, static_cast<lua_Integer>(start + 1));
    lua_pushinteger(L, static_cast<lua_Integer>(start + pLength));
    return 2;
  }
  Matcher m = matcherFor(L, s, sLength, p, pLength);
  const bool anchored = pLength > 0 && *p == '^';
  if (anchored) ++p;
  const char* from = s + init;
  do {
    if (const char* e = matchAt(m, from, p)) {
      if (!find) return pushCaptures(m, from, e);
      lua_pushinteger(L, static_cast<lua_Integer>(from - s + 1));
      lua_pushinteger(L, static_cast<lua_Integer>(e - s));
      return pushCaptures(m, nullptr, nullptr) + 2;
    }
  } while (from++ < m.subjectEnd && !anchored);
  lua_pushnil(L);
  return 1;
}

int patternFind(lua_State* L) { return findOrMatch(L, true); }
int patternMatch(lua_State* L) { return findOrMatch(L, false); }

// gmatch's iterator: upvalues are the subject, the pattern and the offset to go on from.
int gmatchStep(lua_State* L) {
  size_t sLength = 0, pLength = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &sLength);
  const char* p = lua_tolstring(L, lua_upvalueindex(2), &pLength);
  Matcher m = matcherFor(L, s, sLength, p, pLength);
  for (const char* from = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); from <= m.subjectEnd;
       ++from) {
    if (const char* e = matchAt(m, from, p)) {
      // An empty match moves on by one, so the iteration ends.
      lua_pushinteger(L, static_cast<lua_Integer>(e - s + (e == from ? 1 : 0)));
      lua_replace(L, lua_upvalueindex(3));
      return pushCaptures(m, from, e);
    }
  }
  return 0;
}

int patternGmatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, gmatchStep, 3);
  return 1;
}

// The replacement text with its %0-%9 in place; any other character after '%' stands for itself.
void addReplacementText(Matcher& m, luaL_Buffer& b, const char* s, const char* e) {
  size_t length = 0;
  const char* text = lua_tolstring(m.L, 3, &length);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '%') {
      luaL_addchar(&b, text[i]);
      continue;
    }
    ++i;
    const char c = i < length ? text[i] : '\0';
    if (c < '0' || c > '9') {
      luaL_addchar(&b, c);
    } else if (c == '0') {
      luaL_addlstring(&b, s, static_cast<size_t>(e - s));
    } else {
      pushCapture(m, c - '1', s, e);
      luaL_addvalue(&b);
    }
  }
}

void addReplacement(Matcher& m, luaL_Buffer& b, const char* s, const char* e) {
  lua_State* L = m.L;
  switch (lua_type(L, 3)) {
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int count = pushCaptures(m, s, e);
      lua_call(L, count, 1);
      break;
    }
    case LUA_TTABLE:
      pushCapture(m, 0, s, e);
      lua_gettable(L, 3);
      break;
    default: addReplacementText(m, b, s, e); return;
  }
  if (!lua_toboolean(L, -1)) {  // false or nil keeps the match
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(&b);
}

int patternGsub(lua_State* L) {
  size_t sLength = 0, pLength = 0;
  const char* s = luaL_checklstring(L, 1, &sLength);
  const char* p = luaL_checklstring(L, 2, &pLength);
  const int type = lua_type(L, 3);
  luaL_argcheck(L, type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE, 3,
                "string/function/table expected");
  const lua_Integer limit = luaL_optinteger(L, 4, static_cast<lua_Integer>(sLength) + 1);
  Matcher m = matcherFor(L, s, sLength, p, pLength);
  const bool anchored = pLength > 0 && *p == '^';
  if (anchored) ++p;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  const char* from = s;
  lua_Integer count = 0;
  while (count < limit) {
    const char* e = matchAt(m, from, p);
    if (e) {
      ++count;
      addReplacement(m, b, from, e);
    }
    if (e && e > from)
      from = e;
    else if (from < m.subjectEnd)
      luaL_addchar(&b, *from++);
    else
      break;
    if (anchored) break;
  }
  luaL_addlstring(&b, from, static_cast<size_t>(m.subjectEnd - from));
  luaL_pushresult(&b);
  lua_pushinteger(L, count);
  return 2;
}

}  // namespace

void installLuaPatterns(lua_State* L) {
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  const luaL_Reg functions[] = {
      {"find", patternFind}, {"match", patternMatch}, {"gmatch", patternGmatch}, {"gsub", patternGsub}};
  for (const luaL_Reg& f : functions) {
    lua_pushcfunction(L, f.func);
    lua_setfield(L, -2, f.name);
  }
  lua_pop(L, 1);
}

}  // namespace brisko
