/*
 * Texts are parsed into a Value, written back and read again, and the results are compared with
 * fixed strings or with each other. One form of parseJson returns the Value and takes an optional
 * error pointer; the other returns a bool and fills a Value and an error, with optional limits. In
 * both, refused text is expected to yield null together with a message that names the place. The
 * conformance test needs a directory of case files on disk and is skipped without it.
 */
#include "kit/Json.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using kit::JsonError;
using kit::parseJson;
using kit::toJson;
using kit::Value;

namespace {

// The environment variable wins only if the directory it leads to exists. The fallback path is
// returned unchecked, so the caller has to test it.
std::filesystem::path conformanceDir() {
  namespace fs = std::filesystem;
  if (const char* src = std::getenv("BRISKO_SOURCE_DIR")) {
    fs::path p = fs::path(src) / ".." / "shared" / "testdata" / "json-conformance" / "test_parsing";
    if (fs::is_directory(p)) return p;
  }
  return "/work/shared/testdata/json-conformance/test_parsing";
}

// Binary mode keeps line ends and odd bytes as they are, which matters for cases about malformed
// text. A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Json, ConformanceSuite) {
  namespace fs = std::filesystem;
  fs::path dir = conformanceDir();
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no conformance cases at " << dir;
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    std::string text = readFile(entry.path());
    JsonError err;
    Value out;
    bool ok = parseJson(text, out, err);
    ++checked;
    // The first letter of the file name decides: y must be accepted, n must be refused, and any
    // other may go either way.
    if (name[0] == 'y') {
      EXPECT_TRUE(ok) << name << ": " << err.message;
    } else if (name[0] == 'n') {
      EXPECT_FALSE(ok) << name << " was accepted";
      if (!ok) {
        EXPECT_FALSE(err.message.empty()) << name;
        // After a failure the output must be null and not hold the part that was read before the
        // error.
        EXPECT_TRUE(out.isNull()) << name;
      }
    }
    // i_*: either way; reaching here means no crash. Whatever was read writes out and reads back.
    if (ok) {
      Value again = parseJson(toJson(out));
      EXPECT_EQ(toJson(again), toJson(out)) << name;
    }
  }
  // Catches a directory that exists but holds few or no cases, where the loop would otherwise pass
  // without testing much.
  EXPECT_GT(checked, 300);
}

TEST(Json, NumbersKeepIntVersusFloat) {
  struct Case {
    const char* text;
    Value::Type type;
    const char* written;
  };
  // A point or an exponent makes a number a Float, even when it is whole: "1e2" is written as
  // "100.0" so that it reads back as a Float. Both ends of the signed 64-bit range stay Int, while
  // 2^64 no longer fits and becomes a Float. "-0" is an Int and so loses its sign.
  const Case cases[] = {
      {"1", Value::Type::Int, "1"},
      {"-0", Value::Type::Int, "0"},
      {"1.0", Value::Type::Float, "1.0"},
      {"1e2", Value::Type::Float, "100.0"},
      {"-2.5", Value::Type::Float, "-2.5"},
      {"9223372036854775807", Value::Type::Int, "9223372036854775807"},
      {"-9223372036854775808", Value::Type::Int, "-9223372036854775808"},
      {"18446744073709551616", Value::Type::Float, "18446744073709551616.0"},
      {"1.5e300", Value::Type::Float, "1.5e+300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    JsonError err;
    Value v = parseJson(c.text, &err);
    EXPECT_EQ(v.type(), c.type) << err.message;
    EXPECT_EQ(toJson(v), c.written);
  }
  // Floats read back bit for bit.
  for (double d : {0.1, 1.0 / 3, 1e-300, 5e-324, DBL_MAX, -123456.789, 2.5e15, 1e21}) {
    Value back = parseJson(toJson(Value(d)));
    ASSERT_TRUE(back.isFloat()) << d;
    double b = back.asNumber();
    // Compares the bytes because == is looser; it would, for instance, take 0.0 and -0.0 as the
    // same.
    EXPECT_EQ(std::memcmp(&d, &b, sizeof d), 0) << toJson(Value(d));
  }
  EXPECT_EQ(toJson(Value(std::nan(""))), "null");
  JsonError err;
  EXPECT_TRUE(parseJson("[1E400]", &err).isNull());  // past the range of a float: refused
  EXPECT_NE(err.message.find("overflow"), std::string::npos) << err.message;
}

TEST(Json, ByteOrderMarkIsSkipped) {
  Value v = parseJson("\xEF\xBB\xBF{\"a\": [1]}");
  ASSERT_TRUE(v.isMap());
  EXPECT_EQ(v.get("a").at(0).asInt(), 1);
  JsonError err;
  // With the mark skipped nothing is left, and an empty text is an error.
  EXPECT_TRUE(parseJson("\xEF\xBB\xBF", &err).isNull());
  EXPECT_FALSE(err.message.empty());
}

TEST(Json, ErrorsNameLineAndColumn) {
  struct Case {
    const char* text;
    int line, column;
  };
  // Lines and columns start at 1. In the first row the third line has two spaces, "b" in quotes at
  // 3 to 5, a colon at 6 and a space at 7, which puts the bracket at 8. Text that ends too early
  // is reported at its last character, so "[1, 2" gives 6 and not 7, and a byte order mark takes
  // up no column.
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  \"b\": ]\n}", 3, 8},
      {"[\"\xC3\xA9\", x]", 1, 7},  // columns count characters, not bytes
      {"[1, 2", 1, 6},               // end of input
      {"\xEF\xBB\xBF[tru]", 1, 5},
      {"", 1, 1},
      {"{\"a\" 1}", 1, 6},
      {"[1]\n\n  x", 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    JsonError err;
    EXPECT_TRUE(parseJson(c.text, &err).isNull());
    EXPECT_EQ(err.line, c.line) << err.message;
    EXPECT_EQ(err.column, c.column) << err.message;
    std::string tail = " at line " + std::to_string(c.line) + ", column " + std::to_string(c.column);
    // The size is compared first because the subtraction below is unsigned and would wrap for a
    // message shorter than the tail.
    EXPECT_TRUE(err.message.size() > tail.size() &&
                err.message.compare(err.message.size() - tail.size(), tail.size(), tail) == 0)
        << err.message;
  }
}

TEST(Json, DepthSizeAndCountLimits) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  JsonError err;
  // 512 levels are the deepest accepted. One more is refused at the bracket that opens level 513,
  // which is also column 513.
  EXPECT_TRUE(parseJson(nested(512), &err).isArray()) << err.message;
  EXPECT_TRUE(parseJson(nested(513), &err).isNull());
  EXPECT_NE(err.message.find("nesting"), std::string::npos) << err.message;
  EXPECT_EQ(err.line, 1);
  EXPECT_EQ(err.column, 513);
  // A deep hostile text fails cleanly instead of exhausting the stack.
  EXPECT_TRUE(parseJson(std::string(200000, '['), &err).isNull());

  // Leading spaces are valid JSON, so only the size can be the cause of the refusal.
  std::string big(size_t(64) << 20, ' ');
  big += "1";  // one byte over 64 MiB
  EXPECT_TRUE(parseJson(big, &err).isNull());
  EXPECT_NE(err.message.find("too large"), std::string::npos) << err.message;

  kit::JsonLimits small;
  small.maxBytes = 10;
  Value out;
  EXPECT_FALSE(parseJson("[1,2,3,4,5,6]", out, err, small));
  // The byte limit is raised first so that only the value count decides. The array counts as a
  // value itself: "[1,2,3]" makes 4 and passes, "[1,2,3,4]" makes 5 and fails.
  small.maxBytes = 1000;
  small.maxValues = 4;
  EXPECT_TRUE(parseJson("[1,2,3]", out, err, small)) << err.message;
  EXPECT_FALSE(parseJson("[1,2,3,4]", out, err, small));
  EXPECT_NE(err.message.find("values"), std::string::npos) << err.message;
}

TEST(Json, KeysKeepTheirOrder) {
  const char* text = R"({"zeta":1,"alpha":{"y":[true,false,null],"b":"s"},"mid":2.5})";
  Value v = parseJson(text);
  EXPECT_EQ(v.keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
  EXPECT_EQ(toJson(v), text);
  // A duplicate key keeps its first place and takes the last value.
  Value d = parseJson(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(toJson(d), R"({"a":3,"b":2})");
}

TEST(Json, PrettyOutputIndentsWithTabs) {
  Value v = parseJson(R"({"song":{"notes":[[0,1],[]],"meta":{}},"speed":2.0,"name":"x"})");
  // Empty arrays and maps stay on one line even in pretty output, and 2.0 keeps its point.
  EXPECT_EQ(toJson(v, true),
            "{\n"
            "\t\"song\": {\n"
            "\t\t\"notes\": [\n"
            "\t\t\t[\n"
            "\t\t\t\t0,\n"
            "\t\t\t\t1\n"
            "\t\t\t],\n"
            "\t\t\t[]\n"
            "\t\t],\n"
            "\t\t\"meta\": {}\n"
            "\t},\n"
            "\t\"speed\": 2.0,\n"
            "\t\"name\": \"x\"\n"
            "}");
  EXPECT_EQ(toJson(parseJson(toJson(v, true))), toJson(v));
}

TEST(Json, StringsEscapeAndStayValid) {
  struct Case {
    std::string in;
    const char* out;
  };
  // A slash is written as it is, and so is valid UTF-8 beyond ASCII. Each broken byte is replaced
  // on its own, so the three bytes of the encoded surrogate turn into three U+FFFD.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {"caf\xC3\xA9 \xF0\x9F\x8E\xB5", "\"caf\xC3\xA9 \xF0\x9F\x8E\xB5\""},
      {"bad\xFF\xC3", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\""},  // broken UTF-8 becomes U+FFFD
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded surrogate
  };
  for (const auto& c : cases) {
    std::string written = toJson(Value(c.in));
    EXPECT_EQ(written, c.out);
    EXPECT_TRUE(parseJson(written).isString()) << written;
  }
  // The two escapes form a surrogate pair and must join into one four-byte character.
  EXPECT_EQ(parseJson(R"("\u00e9\ud83c\udfb5")").asString(), "\xC3\xA9\xF0\x9F\x8E\xB5");
  std::string withNul("\"a\\u0000b\"");
  // The length is given because a string built from the bare literal would stop at the NUL.
  EXPECT_EQ(parseJson(withNul).asString(), std::string("a\0b", 3));
  JsonError err;
  // The 7 bytes are "[1]", the NUL and "[2]", so the error belongs at column 4.
  EXPECT_TRUE(parseJson(std::string("[1]\0[2]", 7), &err).isNull());  // a raw NUL byte is no JSON
  EXPECT_EQ(err.column, 4);
}

TEST(Json, ValuesWithoutJsonFormWriteNull) {
  Value m = Value::map();
  m.set("f", Value::function([](std::vector<Value>&) { return Value(); }));
  m.set("inf", Value(INFINITY));
  m.set("n", Value());
  EXPECT_EQ(toJson(m), R"({"f":null,"inf":null,"n":null})");
  Value cycle = Value::array();
  // The array now contains itself, so a writer without a depth limit would never finish. The text
  // it does write must also stay within the depth the parser accepts.
  cycle.push(cycle);
  std::string out = toJson(cycle);  // ends at the depth limit instead of recursing forever
  EXPECT_TRUE(parseJson(out).isArray());
  // Emptying the array breaks its hold on itself, so its storage can be released.
  cycle.arrayItems()->clear();
}
