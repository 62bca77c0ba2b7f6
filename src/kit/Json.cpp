/*
 * Converts JSON text to Values and back. For reading, parseJson checks the size, drops a
 * byte-order mark, refuses NUL bytes and runs the nlohmann event reader, whose events Builder
 * turns into a tree through a stack of open containers. A handler that returns false stops the
 * reader and leaves its reason in Builder, from which parseJson forms a message with line and
 * column. Writing is one recursive walk that appends to a string.
 */
#include "kit/Json.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

namespace kit {

namespace {

// A character iterator that tells the builder how far the reader has got, so that errors the
// builder raises itself (depth, value count) get a position too.
struct TrackedIt {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* p = nullptr;
  // Points to a variable outside the iterator, because the reader advances copies of it.
  const char** cursor = nullptr;

  reference operator*() const { return *p; }
  // Leaves the cursor just past the last byte read, which is why parseJson steps back by one for
  // limit errors.
  TrackedIt& operator++() {
    *cursor = ++p;
    return *this;
  }
  TrackedIt operator++(int) {
    TrackedIt t = *this;
    ++*this;
    return t;
  }
  bool operator==(const TrackedIt& o) const { return p == o.p; }
  bool operator!=(const TrackedIt& o) const { return p != o.p; }
};

// Builds Values straight from the reader's events (no intermediate tree).
class Builder {
 public:
  using number_integer_t = std::int64_t;
  using number_unsigned_t = std::uint64_t;
  using number_float_t = double;
  using string_t = std::string;
  using binary_t = nlohmann::json::binary_t;

  // Why reading ended early; None as long as no handler has objected.
  enum class Stop { None, Depth, Count, Syntax };

  // The limits are kept by reference and must outlive the builder.
  explicit Builder(const JsonLimits& limits) : limits_(limits) { stack_.reserve(32); }

  // In each handler, true lets the reader go on and false stops it.
  bool null() { return add(Value()); }
  bool boolean(bool v) { return add(Value(v)); }
  bool number_integer(std::int64_t v) { return add(Value(static_cast<long long>(v))); }
  // Non-negative integers arrive here and negative ones at number_integer; those beyond 64 bits
  // come as number_float.
  bool number_unsigned(std::uint64_t v) { return add(Value(static_cast<unsigned long long>(v))); }
  bool number_float(double v, const std::string&) { return add(Value(v)); }
  bool string(std::string& s) { return add(Value(std::move(s))); }
  // Required by the reader's interface; JSON text has no binary values.
  bool binary(binary_t&) { return false; }
  bool key(std::string& k) {
    // One key is enough even for nested objects: store moves it out when the inner container
    // opens, before that container's first key arrives.
    key_ = std::move(k);
    return true;
  }
  bool start_object(std::size_t) { return open(Value::map()); }
  bool start_array(std::size_t) { return open(Value::array()); }
  bool end_object() {
    // Only the frame goes; the container was put into its parent when it opened.
    stack_.pop_back();
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    stop_ = Stop::Syntax;
    errorPos_ = position;
    std::string what = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error ..." → the tail.
    size_t colon = what.find(": ");
    // The library's own position is cut off, since fillError appends one.
    message_ = colon == std::string::npos ? what : what.substr(colon + 2);
    return false;
  }

  Value& root() { return root_; }
  Stop stop() const { return stop_; }
  size_t errorPos() const { return errorPos_; }
  const std::string& message() const { return message_; }

 private:
  // One of the two is set, depending on the kind of container. They point into the container's own
  // storage, which has to stay in place when the Value is moved into its parent.
  struct Frame {
    std::vector<Value>* items;
    ValueMap* map;
  };

  bool store(Value&& v) {
    // Containers count as values too, keys do not. With a limit of 3, the fourth value stops the
    // reading.
    if (++count_ > limits_.maxValues) {
      stop_ = Stop::Count;
      return false;
    }
    // With no container open, this is the top-level value.
    if (stack_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Frame& top = stack_.back();
    if (top.items)
      top.items->push_back(std::move(v));
    else
      top.map->set(std::move(key_), std::move(v));
    return true;
  }
  bool add(Value&& v) { return store(std::move(v)); }
  bool open(Value&& container) {
    // With a limit of 2, the third bracket of "[[[" is refused.
    if (static_cast<int>(stack_.size()) >= limits_.maxDepth) {
      stop_ = Stop::Depth;
      return false;
    }
    // Taken before the move below, after which container no longer holds the data.
    Frame f{container.arrayItems(), container.mapData()};
    if (!store(std::move(container))) return false;
    // Pushed only after storing, because store puts the value into whatever is on top, which must
    // still be the parent.
    stack_.push_back(f);
    return true;
  }

  const JsonLimits& limits_;
  Value root_;
  std::vector<Frame> stack_;
  std::string key_;
  size_t count_ = 0;
  Stop stop_ = Stop::None;
  size_t errorPos_ = 0;
  std::string message_;
};

void fillError(JsonError& error, std::string_view text, size_t offset, const std::string& message) {
  if (offset > text.size()) offset = text.size();
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  int column = 1;
  // UTF-8 continuation bytes are skipped, so a two-byte letter advances the column by one.
  for (size_t i = lineStart; i < offset; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  error.line = line;
  error.column = column;
  error.message = message + " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// ---- writer

void writeString(std::string_view s, std::string& out) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  size_t i = 0, n = s.size();
  while (i < n) {
    // Finds the longest stretch of plain ASCII, which is copied in one go; quotes, backslashes,
    // control characters and non-ASCII bytes end it.
    size_t run = i;
    while (run < n) {
      auto c = static_cast<unsigned char>(s[run]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++run;
    }
    out.append(s.data() + i, run - i);
    i = run;
    if (i >= n) break;
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
      }
      ++i;
      continue;
    }
    // A UTF-8 sequence: copied when well-formed, otherwise one U+FFFD per bad byte, so that the output
    // is always valid JSON.
    size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // A sequence cut short by the end of the string fails here, before the loop could read past
    // it.
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok && len == 3) {
      auto c1 = static_cast<unsigned char>(s[i + 1]);
      ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);  // overlong, surrogates
    }
    if (ok && len == 4) {
      auto c1 = static_cast<unsigned char>(s[i + 1]);
      // After 0xF0, a second byte below 0x90 would encode something that fits in three bytes;
      // after 0xF4, one from 0x90 up lies beyond U+10FFFF.
      ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
    }
    if (ok) {
      out.append(s.data() + i, len);
      i += len;
    } else {
      // Only one byte is skipped, so the next is examined afresh: 0xE2 followed by "A" gives
      // U+FFFD and then "A".
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  out += '"';
}

void writeFloat(double d, std::string& out) {
  // JSON has no notation for NaN or infinities.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buf[32];
  // Writes the shortest digits that read back as the same double, at most 24 characters.
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  std::string_view t(buf, static_cast<size_t>(res.ptr - buf));
  out += t;
  // 3.0 comes out as "3" and gets ".0"; "1e+30" already reads as a float.
  if (t.find_first_of(".eE") == std::string_view::npos) out += ".0";  // stays a float when read back
}

void newline(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<size_t>(depth), '\t');
}

void writeValue(const Value& v, std::string& out, bool pretty, int depth) {
  // The outermost value has depth 0, so 512 nested levels are written, as many as the default read
  // limit accepts; a container below that becomes null.
  constexpr int kMaxDepth = 512;  // also ends reference cycles
  switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Object:
    case Value::Type::Function: out += "null"; return;
    case Value::Type::Bool: out += v.asBool() ? "true" : "false"; return;
    case Value::Type::Int: {
      char buf[24];
      auto res = std::to_chars(buf, buf + sizeof buf, v.asInt());
      out.append(buf, res.ptr);
      return;
    }
    case Value::Type::Float: writeFloat(v.asNumber(), out); return;
    case Value::Type::String: writeString(v.stringView(), out); return;
    case Value::Type::Array: {
      if (depth >= kMaxDepth) {
        out += "null";
        return;
      }
      const auto& items = *v.arrayItems();
      // Empty containers stay on one line in pretty mode too.
      if (items.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        if (pretty) newline(out, depth + 1);
        writeValue(items[i], out, pretty, depth + 1);
      }
      if (pretty) newline(out, depth);
      out += ']';
      return;
    }
    case Value::Type::Map: {
      if (depth >= kMaxDepth) {
        out += "null";
        return;
      }
      const auto& entries = v.entries();
      if (entries.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, value] : entries) {
        if (!first) out += ',';
        first = false;
        if (pretty) newline(out, depth + 1);
        writeString(key, out);
        out += pretty ? ": " : ":";
        writeValue(value, out, pretty, depth + 1);
      }
      if (pretty) newline(out, depth);
      out += '}';
      return;
    }
  }
}

}  // namespace

bool parseJson(std::string_view text, Value& out, JsonError& error, const JsonLimits& limits) {
  // Cleared first, so a failed call leaves null in out and nothing from an earlier error.
  out = Value();
  error = JsonError();
  if (text.size() > limits.maxBytes) {
    error.message = "JSON text too large: " + std::to_string(text.size()) + " bytes (the limit is " +
                    std::to_string(limits.maxBytes) + ")";
    return false;
  }
  // Removed before anything is measured, so offsets and columns count from the first real
  // character.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
  // The reader takes a NUL byte for the end of the text; no valid JSON holds one unescaped.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    fillError(error, text, nul, "invalid character (a NUL byte)");
    return false;
  }
  Builder builder(limits);
  const char* cursor = text.data();
  TrackedIt first{text.data(), &cursor}, last{text.data() + text.size(), &cursor};
  // The last two arguments require that only whitespace follows the value, and make comments a
  // syntax error.
  bool ok = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false);
  if (ok && builder.stop() == Builder::Stop::None) {
    out = std::move(builder.root());
    return true;
  }
  // Number of bytes read; the limit cases point at the last of them, and the zero check keeps the
  // unsigned subtraction from wrapping.
  size_t consumed = static_cast<size_t>(cursor - text.data());
  switch (builder.stop()) {
    case Builder::Stop::Depth:
      fillError(error, text, consumed ? consumed - 1 : 0,
                "nesting deeper than " + std::to_string(limits.maxDepth) + " levels");
      break;
    case Builder::Stop::Count:
      fillError(error, text, consumed ? consumed - 1 : 0,
                "more than " + std::to_string(limits.maxValues) + " values");
      break;
    case Builder::Stop::Syntax:
      // The reader's position is the number of bytes read, so it is one more than the offset of
      // the offending byte.
      fillError(error, text, builder.errorPos() ? builder.errorPos() - 1 : 0, builder.message());
      break;
    case Builder::Stop::None: fillError(error, text, consumed, "invalid JSON"); break;
  }
  return false;
}

bool parseJson(std::string_view text, Value& out, JsonError& error) {
  return parseJson(text, out, error, JsonLimits());
}

Value parseJson(std::string_view text, JsonError* error) {
  Value out;
  JsonError e;
  // error is written only on failure. As the text "null" also gives a null Value, a caller that
  // must tell the two apart should pass a fresh JsonError and look at its message.
  if (!parseJson(text, out, e, JsonLimits()) && error) *error = std::move(e);
  return out;
}

void writeJson(const Value& v, std::string& out, bool pretty) { writeValue(v, out, pretty, 0); }

std::string toJson(const Value& v, bool pretty) {
  std::string out;
  writeJson(v, out, pretty);
  return out;
}

}  // namespace kit
