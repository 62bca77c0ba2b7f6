/*
 * Turns script text into a tree of Expr nodes owned by a Program, resolving names in the same
 * pass. A Lexer cuts the text into tokens and drops disabled preprocessor branches; a
 * recursive-descent Parser pulls those tokens on demand through a push-back stack. While building
 * nodes, the Parser tracks function and block scopes, so an identifier becomes a local slot, a
 * captured variable or a global at the moment it is read, and the order of declarations and scope
 * changes matters. Syntax errors are thrown with a line number and abandon the whole parse.
 */
#include "hscript/Parser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "hscript/StackGuard.h"

namespace hscript {

namespace {

enum class Tok : std::uint8_t {
  Eof,
  Const,
  Id,
  Op,
  POpen,
  PClose,
  BrOpen,
  BrClose,
  BkOpen,
  BkClose,
  Comma,
  Semicolon,
  Dot,
  DoubleDot,
  Question,
  Meta,
  Prepro,
};

// A token owns its text, so it can be pushed back or kept after the lexer has moved on. Test kind
// before text: the string constant "else" and the keyword else carry the same text and differ only
// in kind.
struct Token {
  Tok kind = Tok::Eof;
  std::string text;  // identifier, operator, meta or directive name; constant's source form
  kit::Value value;  // constants
  int line = 1;
};

bool isOpChar(char c) {
  switch (c) {
    case '+': case '*': case '/': case '-': case '=': case '!': case '>': case '<': case '&': case '|':
    case '^': case '%': case '~':
      return true;
    default:
      return false;
  }
}

// The lexer grows an operator one character at a time and asks here whether the longer form
// exists, so each prefix of an operator must be listed too: >>>= is reachable only because >, >>
// and >>> are known. A new binary operator also needs an entry in opLevel and binOpOf, a new
// assignment in isAssignOp.
bool isKnownOp(std::string_view op) {
  static const char* const ops[] = {"%",   "*",   "/",   "+",   "-",  "<<", ">>", ">>>", "|",  "&",  "^",
                                    "==",  "!=",  ">",   "<",   ">=", "<=", "&&", "||",  "=",  "+=", "-=",
                                    "*=",  "/=",  "%=",  "<<=", ">>=", ">>>=", "|=", "&=", "^=", "=>",
                                    "!",   "~",   "++",  "--",  "->"};
  for (const char* o : ops)
    if (op == o) return true;
  return false;
}

bool isIdStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdChar(char c) { return isIdStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void syntax(const std::string& message, int line) { throw Error(Error::Kind::Syntax, message, line); }

class Lexer {
 public:
  // Keeps a view, not a copy, so the text must outlive the lexer.
  explicit Lexer(std::string_view text) : s_(text) {
    // A NUL character ends the input.
    size_t nul = s_.find('\0');
    if (nul != std::string_view::npos) s_ = s_.substr(0, nul);
  }

  int line() const { return line_; }

  // The next token, with disabled preprocessor branches skipped.
  Token next() {
    // Loops because a directive yields no token of its own: it only moves the position or the
    // branch stack, after which the next raw token is tried. At the end of input the position
    // stays put, so further calls return Eof again.
    for (;;) {
      Token t = raw();
      if (t.kind == Tok::Eof) {
        if (!open_.empty()) syntax("Invalid preprocessor (Unclosed)", t.line);
        return t;
      }
      if (t.kind != Tok::Prepro) return t;
      directive(t);
    }
  }

 private:
  // Returns -1 past the end. The cast to unsigned char keeps bytes of 0x80 and above positive, so
  // they can't be mistaken for the end of input.
  int peekc(size_t ahead = 0) const { return pos_ + ahead < s_.size() ? static_cast<unsigned char>(s_[pos_ + ahead]) : -1; }

  [[noreturn]] void invalidChar(int c) {
    if (c < 0) syntax("Invalid character: EOF", line_);
    std::string ch(1, static_cast<char>(c));
    syntax("Invalid character: '" + ch + "' (" + std::to_string(c) + ")", line_);
  }

  Token make(Tok kind, std::string text = {}) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.line = line_;
    return t;
  }

  // Scans one token without acting on directives, which come back as Prepro tokens. next()
  // interprets them, while skipBranch() and the condition parser call this directly to avoid
  // recursing into directive handling.
  Token raw() {
    for (;;) {
      int c = peekc();
      if (c < 0) return make(Tok::Eof, "<eof>");
      ++pos_;
      switch (c) {
        case ' ': case '\t': case '\r': continue;
        case '\n': ++line_; continue;
        case '(': return make(Tok::POpen, "(");
        case ')': return make(Tok::PClose, ")");
        case '{': return make(Tok::BrOpen, "{");
        case '}': return make(Tok::BrClose, "}");
        case '[': return make(Tok::BkOpen, "[");
        case ']': return make(Tok::BkClose, "]");
        case ',': return make(Tok::Comma, ",");
        case ';': return make(Tok::Semicolon, ";");
        case ':': return make(Tok::DoubleDot, ":");
        case '?': return make(Tok::Question, "?");
        case '\'': case '"': return string(static_cast<char>(c));
        case '.':
          // A dot followed by a digit starts a number such as .5, so the dot is given back and
          // number() reads it as the fraction point. Two dots must be followed by a third, as the
          // only longer form is the range operator.
          if (isDigit(static_cast<char>(peekc()))) {
            --pos_;
            return number();
          }
          if (peekc() == '.') {
            ++pos_;
            if (peekc() != '.') invalidChar('.');
            ++pos_;
            return make(Tok::Op, "...");
          }
          return make(Tok::Dot, ".");
        case '@': {
          std::string name = ident();
          return make(Tok::Meta, "@" + name);
        }
        case '#': {
          std::string name = ident();
          if (name.empty()) invalidChar('#');
          return make(Tok::Prepro, name);
        }
        default: break;
      }
      if (isDigit(static_cast<char>(c))) {
        --pos_;
        return number();
      }
      if (isIdStart(static_cast<char>(c))) {
        --pos_;
        Token t = make(Tok::Id);
        t.text = ident();
        return t;
      }
      if (isOpChar(static_cast<char>(c))) {
        // Comments are tested before operators, because / is itself an operator character. A line
        // comment stops in front of its newline, leaving the main loop to count it; a block
        // comment counts its own newlines and does not nest.
        if (c == '/' && peekc() == '/') {
          while (peekc() >= 0 && peekc() != '\n') ++pos_;
          continue;
        }
        if (c == '/' && peekc() == '*') {
          ++pos_;
          for (;;) {
            int d = peekc();
            if (d < 0) syntax("Unterminated comment", line_);
            ++pos_;
            if (d == '\n') ++line_;
            if (d == '*' && peekc() == '/') {
              ++pos_;
              break;
            }
          }
          continue;
        }
        std::string op(1, static_cast<char>(c));
        // Takes the longest known operator. For a=-1 the text "=-" is unknown, so = ends there and
        // - becomes a token of its own, whereas >>>= is gathered whole in four steps.
        while (peekc() >= 0 && isOpChar(static_cast<char>(peekc())) && isKnownOp(op + static_cast<char>(peekc())))
          op += static_cast<char>(s_[pos_++]);
        return make(Tok::Op, op);
      }
      --pos_;
      invalidChar(c);
    }
  }

  std::string ident() {
    size_t start = pos_;
    while (peekc() >= 0 && isIdChar(static_cast<char>(peekc()))) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  Token number() {
    Token t = make(Tok::Const);
    size_t start = pos_;
    if (peekc() == '0' && peekc(1) == 'x') {
      pos_ += 2;
      std::uint32_t v = 0;
      size_t digits = 0;
      for (;;) {
        int c = peekc();
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) break;
        // Unsigned arithmetic makes the wrap well defined, and the result is then reread as
        // signed: 0xFFFFFFFF gives -1 and 0x80000000 gives -2147483648. Digits beyond eight push
        // the highest ones out.
        v = v * 16 + static_cast<std::uint32_t>(d);  // wraps to 32 bits
        ++pos_;
        ++digits;
      }
      if (!digits) invalidChar(peekc());
      t.value = kit::Value(static_cast<long long>(static_cast<std::int32_t>(v)));
      t.text = std::string(s_.substr(start, pos_ - start));
      return t;
    }
    bool isFloat = false;
    while (isDigit(static_cast<char>(peekc()))) ++pos_;
    // The second character is checked so that a range survives: in 1...5 the number stops at 1 and
    // the three dots are left for the operator. With a single dot, as in 1.5 or 1., the value is a
    // Float.
    if (peekc() == '.' && peekc(1) != '.') {
      isFloat = true;
      ++pos_;
      while (isDigit(static_cast<char>(peekc()))) ++pos_;
    }
    if (peekc() == 'e' || peekc() == 'E') {
      // An e counts as an exponent only if digits follow, after an optional sign. Otherwise the
      // position goes back to the e, so 2em is read as the number 2 and then the name em.
      size_t save = pos_;
      ++pos_;
      if (peekc() == '-' || peekc() == '+') ++pos_;
      if (isDigit(static_cast<char>(peekc()))) {
        isFloat = true;
        while (isDigit(static_cast<char>(peekc()))) ++pos_;
      } else {
        pos_ = save;
      }
    }
    std::string text(s_.substr(start, pos_ - start));
    t.text = text;
    if (!isFloat) {
      // Decimal digits: an Int when the value fits 32 bits, a Float otherwise.
      if (text.size() <= 10) {
        long long v = std::strtoll(text.c_str(), nullptr, 10);
        if (v <= INT32_MAX) {
          t.value = kit::Value(v);
          return t;
        }
      }
    }
    t.value = kit::Value(std::strtod(text.c_str(), nullptr));
    return t;
  }

  Token string(char quote) {
    // Made before the body is read, so the token and an "Unterminated string" error carry the line
    // of the opening quote even when the string spans several lines.
    Token t = make(Tok::Const);
    std::string out;
    for (;;) {
      int c = peekc();
      if (c < 0) syntax("Unterminated string", t.line);
      ++pos_;
      if (c == quote) break;
      if (c == '\n') ++line_;
      if (c == '\\') {
        int e = peekc();
        if (e < 0) syntax("Unterminated string", t.line);
        ++pos_;
        switch (e) {
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case '\'': out += '\''; break;
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          // Escapes other than the six above are errors. The step back leaves the position on the
          // rejected character.
          default: --pos_; invalidChar(e);
        }
        continue;
      }
      out += static_cast<char>(c);
    }
    t.text = out;
    t.value = kit::Value(std::move(out));
    return t;
  }

  // ---- preprocessor: no name is defined, so `#if X` is false and `#if !X` true.
  void directive(const Token& t) {
    // Example: in "#if X a #else b #end" the condition is false, so skipBranch passes over a,
    // enters at #else and records an open branch that #end later closes. With "#if !X" the branch
    // is recorded here, a is delivered, and #else closes the record and skips b through #end.
    if (t.text == "if") {
      if (condition()) {
        open_.push_back(true);
      } else {
        skipBranch(true);
      }
    } else if (t.text == "elseif" || t.text == "else") {
      if (open_.empty()) syntax("Invalid preprocessor (Unexpected #" + t.text + ")", t.line);
      // Evaluated only to consume its tokens and reject a malformed condition; the result is
      // irrelevant because an earlier branch already ran.
      if (t.text == "elseif") condition();
      // A branch was already taken: everything up to #end goes.
      open_.pop_back();
      skipBranch(false);
    } else if (t.text == "end") {
      if (open_.empty()) syntax("Invalid preprocessor (Unexpected #end)", t.line);
      open_.pop_back();
    } else {
      syntax("Invalid preprocessor (Unknown #" + t.text + ")", t.line);
    }
  }

  // Skips to the #elseif / #else / #end that closes this branch. `canEnter`: a later branch may run.
  void skipBranch(bool canEnter) {
    // Counts #if directives opened inside the skipped text, so that their #elseif, #else and #end
    // are not taken for those of the branch being skipped. Skipped text still goes through raw(),
    // so a bad character or an unterminated string in it is an error.
    int nested = 0;
    for (;;) {
      Token t = raw();
      if (t.kind == Tok::Eof) syntax("Invalid preprocessor (Unclosed)", t.line);
      if (t.kind != Tok::Prepro) continue;
      if (t.text == "if") {
        ++nested;
      } else if (t.text == "end") {
        // The closing #end is consumed here and nothing is popped: the caller either never
        // recorded this branch or has already removed the record.
        if (nested == 0) return;
        --nested;
      } else if (nested == 0 && canEnter && t.text == "elseif") {
        if (condition()) {
          open_.push_back(true);
          return;
        }
      } else if (nested == 0 && canEnter && t.text == "else") {
        open_.push_back(true);
        return;
      }
    }
  }

  // A condition of names, "!", "&&", "||" and parentheses; every name is undefined.
  bool condition() { return condOr(0); }
  bool condOr(int depth) {
    bool v = condAnd(depth);
    while (peekOp("||")) v = condAnd(depth) || v;
    return v;
  }
  bool condAnd(int depth) {
    bool v = condUnary(depth);
    while (peekOp("&&")) v = condUnary(depth) && v;
    return v;
  }
  bool condUnary(int depth) {
    // Each ! or opening parenthesis adds one level, so this bounds the recursion on long runs of
    // them.
    if (depth > 64) syntax("Invalid preprocessor (Can't eval)", line_);
    Token t = raw();
    if (t.kind == Tok::Op && t.text == "!") return !condUnary(depth + 1);
    if (t.kind == Tok::Id) return false;
    if (t.kind == Tok::POpen) {
      bool v = condOr(depth + 1);
      Token c = raw();
      if (c.kind != Tok::PClose) syntax("Invalid preprocessor (Can't eval " + c.text + ")", c.line);
      return v;
    }
    syntax("Invalid preprocessor (Can't eval " + t.text + ")", t.line);
  }
  bool peekOp(const char* op) {
    // Lookahead by rewinding: the position and the line are saved together, as raw() may have
    // crossed newlines. A token that is not the wanted operator is scanned again later by whoever
    // needs it.
    size_t save = pos_;
    int saveLine = line_;
    Token t = raw();
    if (t.kind == Tok::Op && t.text == op) return true;
    pos_ = save;
    line_ = saveLine;
    return false;
  }

  std::string_view s_;
  size_t pos_ = 0;
  int line_ = 1;
  // One entry for each #if whose branch is being delivered. The stored value is not read; what
  // matters is whether the stack is empty. A skipped #if has no entry until one of its later
  // branches is entered.
  std::vector<bool> open_;
};

// ---- parser

struct BlockScope {
  // Names in order of declaration, each with its slot. The same name may occur twice; lookup runs
  // backwards, so the latest one wins.
  std::vector<std::pair<std::string, int>> names;
  // The slots that belong to this block, including unnamed ones from hiddenSlot(). They end up in
  // the scopeSlots of the node that owns the block.
  std::vector<int> slots;
};

// The scopes of one function being parsed, linked to those of the enclosing function. It lives on
// the C++ stack of run() or functionBody(), so pointers to it are good only while that call is
// active. A null parent marks the top level.
struct FnScope {
  FunctionInfo* info = nullptr;
  FnScope* parent = nullptr;
  std::vector<BlockScope> blocks;
};

// Where a name was found: a local slot, an index into the captures, or by default a global, which
// has no index.
struct Resolved {
  Op op = Op::Global;
  int index = -1;
};

// Level 0 also covers assignments, => and ->, which stops binary() and leaves them to expr() and
// postfix(). Since % sits above * and /, a * b % c groups as a * (b % c).
int opLevel(std::string_view op) {
  // Tighter operators have higher levels; 0 = not a binary operator of levels 1-9 of the table.
  if (op == "%") return 9;
  if (op == "*" || op == "/") return 8;
  if (op == "+" || op == "-") return 7;
  if (op == "<<" || op == ">>" || op == ">>>") return 6;
  if (op == "|" || op == "&" || op == "^") return 5;
  if (op == "==" || op == "!=" || op == ">" || op == "<" || op == ">=" || op == "<=") return 4;
  if (op == "...") return 3;
  if (op == "&&") return 2;
  if (op == "||") return 1;
  return 0;
}

BinOp binOpOf(std::string_view op) {
  static const std::pair<const char*, BinOp> table[] = {
      {"+", BinOp::Add},    {"-", BinOp::Sub},    {"*", BinOp::Mul},     {"/", BinOp::Div},    {"%", BinOp::Mod},
      {"<<", BinOp::Shl},   {">>", BinOp::Shr},   {">>>", BinOp::UShr},  {"&", BinOp::BitAnd}, {"|", BinOp::BitOr},
      {"^", BinOp::BitXor}, {"==", BinOp::Eq},    {"!=", BinOp::Ne},     {"<", BinOp::Lt},     {"<=", BinOp::Le},
      {">", BinOp::Gt},     {">=", BinOp::Ge},    {"...", BinOp::Range}, {"=>", BinOp::Pair}};
  for (const auto& [name, b] : table)
    if (op == name) return b;
  return BinOp::None;
}

bool isAssignOp(std::string_view op) {
  return op == "=" || op == "+=" || op == "-=" || op == "*=" || op == "/=" || op == "%=" || op == "<<=" ||
         op == ">>=" || op == ">>>=" || op == "|=" || op == "&=" || op == "^=" || op == "=>";
}

class Parser {
 public:
  explicit Parser(std::string_view text) : lex_(text) {}

  // Top-level code is parsed as the body of a function without a parent, so its variables get
  // slots like those of other functions. The scope object is local to this call, and fn_ points at
  // it for the whole parse.
  std::shared_ptr<const Program> run() {
    auto program = std::make_shared<Program>();
    program_ = program.get();
    FunctionInfo* main = newFunction();
    program->main = main;
    FnScope top;
    top.info = main;
    top.blocks.emplace_back();
    fn_ = &top;
    std::vector<ExprPtr> exprs;
    int firstLine = lex_.line();
    for (;;) {
      // The end is tested first because fullExpr() demands an expression. fullExpr() pushes an Eof
      // back when it meets one, which is how the loop gets to see it.
      Token t = next();
      if (t.kind == Tok::Eof) break;
      push(std::move(t));
      fullExpr(exprs);
    }
    // A lone expression becomes the root itself. As soon as a slot was declared, as in "var x =
    // 1", a Block is needed to carry the slot list; empty input also gives a Block, with no kids.
    if (exprs.size() == 1 && top.blocks.back().slots.empty()) {
      program->root = std::move(exprs[0]);
    } else {
      ExprPtr block = mk(Op::Block, exprs.empty() ? firstLine : exprs[0]->line);
      for (auto& e : exprs) adopt(*block, std::move(e));
      block->scopeSlots = top.blocks.back().slots;
      program->root = std::move(block);
    }
    // A plain pointer into the tree that program->root owns, so it must be taken after the root
    // has been settled.
    main->body = program->root.get();
    return program;
  }

 private:
  // ---- tokens
  Token next() {
    if (!pushed_.empty()) {
      Token t = std::move(pushed_.back());
      pushed_.pop_back();
      return t;
    }
    return lex_.next();
  }
  // Last in, first out: to put back several tokens, push the later one first.
  void push(Token t) { pushed_.push_back(std::move(t)); }
  // The reference points into pushed_ and dies with the next call of next() or push(). Callers
  // therefore finish their tests on it, or copy the token, before they consume it.
  const Token& peek() {
    if (pushed_.empty()) pushed_.push_back(lex_.next());
    return pushed_.back();
  }
  [[noreturn]] void unexpected(const Token& t) { syntax("Unexpected token: \"" + t.text + "\"", t.line); }
  void ensure(Tok kind) {
    Token t = next();
    if (t.kind != kind) unexpected(t);
  }
  void ensureId(const char* id) {
    Token t = next();
    if (t.kind != Tok::Id || t.text != id) unexpected(t);
  }
  bool maybe(Tok kind) {
    if (peek().kind == kind) {
      next();
      return true;
    }
    return false;
  }
  std::string ident() {
    Token t = next();
    if (t.kind != Tok::Id) unexpected(t);
    return t.text;
  }

  // ---- nodes
  ExprPtr mk(Op op, int line) {
    auto e = std::make_unique<Expr>();
    e->op = op;
    e->line = line;
    return e;
  }
  // Attaches a child and keeps depth at one more than that of the deepest child. Nest limits
  // recursion while parsing, but a + a + a ... is built by a loop and deepens the tree without
  // recursing, so the limit has to be enforced here too. Null children are stored as they are and
  // add no depth.
  void adopt(Expr& parent, ExprPtr kid) {
    if (!kid) {
      parent.kids.push_back(nullptr);
      return;
    }
    int d = kid->depth + 1;
    if (d > parent.depth) {
      parent.depth = d;
      if (d > kMaxNesting) syntax("Expression nested too deeply", lex_.line());
    }
    parent.kids.push_back(std::move(kid));
  }
  ExprPtr mk1(Op op, int line, ExprPtr a) {
    ExprPtr e = mk(op, line);
    adopt(*e, std::move(a));
    return e;
  }
  ExprPtr mk2(Op op, int line, ExprPtr a, ExprPtr b) {
    ExprPtr e = mk(op, line);
    adopt(*e, std::move(a));
    adopt(*e, std::move(b));
    return e;
  }
  FunctionInfo* newFunction() {
    // Functions are held by pointer, so a FunctionInfo keeps its address when parsing a nested
    // function makes this vector grow.
    program_->functions.push_back(std::make_unique<FunctionInfo>());
    return program_->functions.back().get();
  }

  // Recursion guard of every nested parse.
  struct Nest {
    // Scope object that counts one nesting level for as long as it lives. It refuses to go on at
    // the fixed limit or when the real stack runs short, whichever comes first.
    explicit Nest(Parser& p) : p_(p) {
      if (++p_.nest_ > kMaxNesting || nearStackEnd()) syntax("Expression nested too deeply", p_.lex_.line());
    }
    ~Nest() { --p_.nest_; }
    Parser& p_;
  };

  // ---- scopes
  void pushScope() { fn_->blocks.emplace_back(); }
  std::vector<int> popScope() {
    std::vector<int> slots = std::move(fn_->blocks.back().slots);
    fn_->blocks.pop_back();
    return slots;
  }
  int declare(const std::string& name) {
    // slotCount is only ever raised, so two sibling blocks that each declare x get different
    // slots. Leaving a block ends the visibility of its names but does not release slot numbers.
    int slot = fn_->info->slotCount++;
    fn_->blocks.back().names.emplace_back(name, slot);
    fn_->blocks.back().slots.push_back(slot);
    return slot;
  }
  // Reserves storage that script code can't reach by name; it holds the array that a comprehension
  // builds.
  int hiddenSlot() {
    int slot = fn_->info->slotCount++;
    fn_->blocks.back().slots.push_back(slot);
    return slot;
  }
  // Searches innermost block first. A name found in an outer function is recorded as a capture in
  // each function on the way back in. Example: f has x in slot 0, g is inside f, and h inside g
  // reads x. Then g records {false, 0}, a local of f, and h records {true, 0}, capture 0 of g. A
  // name found nowhere is a global, and nothing is recorded.
  static Resolved resolveIn(FnScope* fs, const std::string& name) {
    for (auto b = fs->blocks.rbegin(); b != fs->blocks.rend(); ++b)
      for (auto n = b->names.rbegin(); n != b->names.rend(); ++n)
        if (n->first == name) return {Op::Local, n->second};
    if (!fs->parent) return {};
    FunctionInfo* info = fs->info;
    // captureNames and captures are filled in step, so position i describes the same variable in
    // both.
    for (size_t i = 0; i < info->captureNames.size(); ++i)
      if (info->captureNames[i] == name) return {Op::Upval, static_cast<int>(i)};
    Resolved outer = resolveIn(fs->parent, name);
    if (outer.op == Op::Global) return outer;
    info->captures.push_back({outer.op == Op::Upval, outer.index});
    info->captureNames.push_back(name);
    return {Op::Upval, static_cast<int>(info->captures.size() - 1)};
  }
  ExprPtr identifier(const std::string& name, int line) {
    // These three names become constants before any scope lookup, so a variable with such a name
    // could not be read back.
    if (name == "true" || name == "false" || name == "null") {
      ExprPtr e = mk(Op::Const, line);
      e->value = name == "null" ? kit::Value() : kit::Value(name == "true");
      e->name = name;
      return e;
    }
    Resolved r = resolveIn(fn_, name);
    ExprPtr e = mk(r.op, line);
    e->slot = r.index;
    e->name = name;
    return e;
  }

  // ---- grammar
  static bool isBlock(const Expr* e) {
    while (e) {
      switch (e->op) {
        case Op::Block:
        case Op::ObjectLit:
        case Op::Switch: return !e->paren;
        case Op::Function: e = e->kids.empty() ? nullptr : e->kids[0].get(); break;
        case Op::Var: e = e->kids.empty() ? nullptr : e->kids[0].get(); break;
        case Op::If:
          if (e->flag) return false;
          e = e->kids.size() > 2 && e->kids[2] ? e->kids[2].get() : e->kids[1].get(); break;
        case Op::Assign:
        case Op::Binop:
        case Op::And:
        case Op::Or: e = e->kids.back().get(); break;
        case Op::IncDec:
          if (e->flag) return false;
          e = e->kids[0].get();
          break;
        case Op::While:
        case Op::For: e = e->kids[1].get(); break;
        case Op::DoWhile: e = e->kids[1].get(); break;
        case Op::Return: e = e->kids.empty() ? nullptr : e->kids[0].get(); break;
        case Op::Try: e = e->kids[1].get(); break;
        default: return false;
      }
      if (e && e->paren) return false;
    }
    return false;
  }

  // Parses one statement with its terminator. It may append several nodes: "var a = 1, b = 2;"
  // gives two Var nodes, so callers pass a vector.
  void fullExpr(std::vector<ExprPtr>& out) {
    ExprPtr e = expr();
    bool isVar = e->op == Op::Var;
    out.push_back(std::move(e));
    Token t = next();
    while (t.kind == Tok::Comma && isVar) {
      out.push_back(varDecl(t.line));
      t = next();
    }
    if (t.kind != Tok::Semicolon && t.kind != Tok::Eof) {
      // After a block-like expression the token read here already belongs to the next statement or
      // closes the surrounding block, so it is put back.
      if (isBlock(out.back().get()))
        push(std::move(t));
      else
        unexpected(t);
    }
    if (t.kind == Tok::Eof) push(std::move(t));
  }

  // A full expression: assignment level.
  ExprPtr expr() {
    Nest nest(*this);
    ExprPtr left = ternary();
    const Token& t = peek();
    if (t.kind == Tok::Op && isAssignOp(t.text)) {
      Token op = next();
      // Recursing into expr() makes assignment right-associative: a = b = c is a = (b = c).
      ExprPtr right = expr();
      if (op.text == "=>") {
        ExprPtr e = mk2(Op::Binop, op.line, std::move(left), std::move(right));
        e->bop = BinOp::Pair;
        return e;
      }
      ExprPtr e = mk2(Op::Assign, op.line, std::move(left), std::move(right));
      if (op.text != "=") {
        e->flag = true;
        // Dropping the final = leaves the plain operator, so >>>= looks up >>> and gives UShr. The
        // flag tells a compound assignment from a simple one.
        e->bop = binOpOf(std::string_view(op.text).substr(0, op.text.size() - 1));
      }
      return e;
    }
    return left;
  }

  ExprPtr ternary() {
    ExprPtr cond = binary(1);
    if (peek().kind != Tok::Question) return cond;
    int line = next().line;
    ExprPtr a = expr();
    ensure(Tok::DoubleDot);
    ExprPtr b = expr();
    ExprPtr e = mk(Op::If, line);
    e->flag = true;  // a ternary: never block-like
    adopt(*e, std::move(cond));
    adopt(*e, std::move(a));
    adopt(*e, std::move(b));
    return e;
  }

  // Operators of levels >= minLevel, left-associative; chains are built in a loop.
  ExprPtr binary(int minLevel) {
    ExprPtr left = unary();
    for (;;) {
      const Token& t = peek();
      if (t.kind != Tok::Op) return left;
      int level = opLevel(t.text);
      if (level == 0 || level < minLevel) return left;
      Token op = next();
      // Asking for a level one higher on the right makes equal operators group to the left: a - b
      // - c is (a - b) - c. In 1 + 2 * 3 the + has level 7, so the right side is parsed with level
      // 8, takes the * and returns 2 * 3 as a whole.
      ExprPtr right = binary(level + 1);
      if (op.text == "&&" || op.text == "||") {
        left = mk2(op.text == "&&" ? Op::And : Op::Or, op.line, std::move(left), std::move(right));
      } else {
        left = mk2(Op::Binop, op.line, std::move(left), std::move(right));
        left->bop = binOpOf(op.text);
      }
    }
  }

  ExprPtr unary() {
    const Token& t = peek();
    if (t.kind == Tok::Op) {
      if (t.text == "-") {
        int line = next().line;
        Nest nest(*this);
        ExprPtr e = unary();
        // Folds a minus sign into a number literal, so -5 is a constant and not a Neg node. A
        // parenthesised number is left alone.
        if (e->op == Op::Const && e->value.isNumber() && !e->paren) {
          if (e->value.isInt())
            e->value = kit::Value(static_cast<long long>(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(e->value.asInt()))));
          else
            e->value = kit::Value(-e->value.asNumber());
          return e;
        }
        return mk1(Op::Neg, line, std::move(e));
      }
      if (t.text == "!" || t.text == "~") {
        Token op = next();
        Nest nest(*this);
        return mk1(op.text == "!" ? Op::Not : Op::BitNot, op.line, unary());
      }
      if (t.text == "++" || t.text == "--") {
        Token op = next();
        Nest nest(*this);
        ExprPtr e = mk1(Op::IncDec, op.line, unary());
        e->flag = true;
        e->bop = op.text == "++" ? BinOp::Add : BinOp::Sub;
        return e;
      }
    }
    return postfix(primary());
  }

  ExprPtr postfix(ExprPtr e) {
    for (;;) {
      const Token& t = peek();
      switch (t.kind) {
        case Tok::Dot: {
          int line = next().line;
          std::string name = ident();
          ExprPtr f = mk1(Op::Field, line, std::move(e));
          f->name = std::move(name);
          e = std::move(f);
          continue;
        }
        case Tok::POpen: {
          int line = next().line;
          ExprPtr call;
          // A call on a plain field access turns into a MethodCall that takes over the receiver as
          // its first child, followed by the arguments. The Field node itself is dropped. With
          // parentheses, as in (a.b)(c), the field is read first and its value is called.
          if (e->op == Op::Field && !e->paren) {
            call = mk(Op::MethodCall, line);
            call->name = e->name;
            adopt(*call, std::move(e->kids[0]));
          } else {
            call = mk1(Op::Call, line, std::move(e));
          }
          args(*call, Tok::PClose);
          e = std::move(call);
          continue;
        }
        case Tok::BkOpen: {
          int line = next().line;
          ExprPtr index = expr();
          ensure(Tok::BkClose);
          e = mk2(Op::Index, line, std::move(e), std::move(index));
          continue;
        }
        case Tok::Op:
          // After a block, ++ or -- is left unread, so that it can begin the next statement as a
          // prefix operator.
          if ((t.text == "++" || t.text == "--") && !e->paren && !isBlock(e.get())) {
            Token op = next();
            ExprPtr inc = mk1(Op::IncDec, op.line, std::move(e));
            inc->bop = op.text == "++" ? BinOp::Add : BinOp::Sub;
            e = std::move(inc);
            continue;
          }
          // A name followed by -> was in fact a parameter. The identifier node is discarded and
          // only its name is used; the lambda's body runs to the end of a full expression, so no
          // further postfix parts are looked for.
          if (t.text == "->" && (e->op == Op::Local || e->op == Op::Upval || e->op == Op::Global) && !e->paren) {
            int line = next().line;
            return arrow({e->name}, line);
          }
          if (t.text == "->" && e->paren && (e->op == Op::Local || e->op == Op::Upval || e->op == Op::Global)) {
            int line = next().line;
            return arrow({e->name}, line);
          }
          return e;
        default: return e;
      }
    }
  }

  // A trailing comma is not accepted here, unlike in array and object literals: after a comma
  // another expression must follow.
  void args(Expr& call, Tok close) {
    if (maybe(close)) return;
    for (;;) {
      adopt(call, expr());
      Token t = next();
      if (t.kind == close) return;
      if (t.kind != Tok::Comma) unexpected(t);
    }
  }

  ExprPtr primary() {
    Token t = next();
    switch (t.kind) {
      case Tok::Const: {
        ExprPtr e = mk(Op::Const, t.line);
        e->value = t.value;
        return e;
      }
      case Tok::Id: {
        if (ExprPtr e = structure(t)) return e;
        return identifier(t.text, t.line);
      }
      case Tok::POpen: {
        // Empty parentheses have a meaning only as the parameter list of a lambda, so -> must
        // follow.
        if (peek().kind == Tok::PClose) {
          next();
          Token arrowTok = next();
          if (arrowTok.kind != Tok::Op || arrowTok.text != "->") unexpected(arrowTok);
          return arrow({}, arrowTok.line);
        }
        ExprPtr e = expr();
        Token c = next();
        if (c.kind == Tok::PClose) {
          // Parentheses add no node; the mark on the inner expression is what later tests look at
          // to tell (x) from x.
          e->paren = true;
          return e;
        }
        // A comma after a bare name means a lambda's parameter list, as in (a, b) -> a + b. The
        // first name has already been parsed as an expression, so it is recovered from the node;
        // the rest must be plain names.
        if (c.kind == Tok::Comma && (e->op == Op::Local || e->op == Op::Upval || e->op == Op::Global) && !e->paren) {
          std::vector<std::string> names{e->name};
          for (;;) {
            names.push_back(ident());
            Token n = next();
            if (n.kind == Tok::PClose) break;
            if (n.kind != Tok::Comma) unexpected(n);
          }
          Token arrowTok = next();
          if (arrowTok.kind != Tok::Op || arrowTok.text != "->") unexpected(arrowTok);
          return arrow(std::move(names), arrowTok.line);
        }
        unexpected(c);
      }
      case Tok::BrOpen: return braces(t.line);
      case Tok::BkOpen: return bracket(t.line);
      default: unexpected(t);
    }
  }

  ExprPtr braces(int line) {
    // `{}` is an empty object; `{ name: ...` an object literal; anything else a block.
    const Token& first = peek();
    if (first.kind == Tok::BrClose) {
      next();
      return mk(Op::ObjectLit, line);
    }
    if (first.kind == Tok::Id) {
      // Two tokens are needed to decide. The name is taken out, the token behind it is peeked, and
      // the name is pushed back on top so that both come out again in their original order.
      Token id = next();
      bool object = peek().kind == Tok::DoubleDot;
      push(std::move(id));
      if (object) return objectLiteral(line);
    }
    ExprPtr block = mk(Op::Block, line);
    pushScope();
    std::vector<ExprPtr> exprs;
    for (;;) {
      fullExpr(exprs);
      Token t = next();
      if (t.kind == Tok::BrClose) break;
      if (t.kind == Tok::Eof) unexpected(t);
      push(std::move(t));
    }
    for (auto& e : exprs) adopt(*block, std::move(e));
    block->scopeSlots = popScope();
    return block;
  }

  ExprPtr objectLiteral(int line) {
    ExprPtr obj = mk(Op::ObjectLit, line);
    // names[i] belongs to kids[i]. Keys must be identifiers, a comma before the closing brace is
    // allowed, and a repeated key is kept as a further entry.
    for (;;) {
      Token t = next();
      if (t.kind == Tok::BrClose) break;
      if (t.kind != Tok::Id) unexpected(t);
      ensure(Tok::DoubleDot);
      obj->names.push_back(t.text);
      adopt(*obj, expr());
      Token sep = next();
      if (sep.kind == Tok::BrClose) break;
      if (sep.kind != Tok::Comma) unexpected(sep);
    }
    return obj;
  }

  ExprPtr bracket(int line) {
    ExprPtr arr = mk(Op::ArrayLit, line);
    int compSlot = -1;
    for (;;) {
      Token t = next();
      if (t.kind == Tok::BkClose) break;
      bool loop = t.kind == Tok::Id && (t.text == "for" || t.text == "while" || t.text == "do");
      // The array's slot is reserved before the loop is parsed, while the enclosing block is the
      // current scope. It thus belongs outside the loop's own scope and does not share the
      // lifetime of the slots declared for the body.
      if (loop && arr->kids.empty() && compSlot < 0) compSlot = hiddenSlot();
      push(std::move(t));
      adopt(*arr, expr());
      Token sep = next();
      if (sep.kind == Tok::BkClose) break;
      if (sep.kind != Tok::Comma) unexpected(sep);
    }
    if (arr->kids.size() == 1) {
      Op k = arr->kids[0]->op;
      // A single unparenthesised loop is a comprehension. [(for (i in a) i)] stays an ordinary
      // array literal with one element.
      if ((k == Op::For || k == Op::While || k == Op::DoWhile) && !arr->kids[0]->paren) {
        if (compSlot < 0) compSlot = hiddenSlot();
        ExprPtr comp = mk(Op::Comprehension, line);
        comp->slot = compSlot;
        ExprPtr loop = std::move(arr->kids[0]);
        loop = pushInto(std::move(loop), compSlot);
        adopt(*comp, std::move(loop));
        return comp;
      }
    }
    return arr;
  }

  // The innermost expression of a comprehension's loop chain is pushed into its array.
  ExprPtr pushInto(ExprPtr e, int slot) {
    Nest nest(*this);
    // Descends through loops, ifs without else and blocks of one expression, then wraps what it
    // finds in a Push. In [for (i in a) if (i > 1) i * 2] it passes the For and the If and wraps i
    // * 2, so elements that fail the test add nothing. An if with else, or a block of several
    // expressions, is pushed as one value.
    switch (e->op) {
      case Op::For:
      case Op::While:
      case Op::DoWhile: e->kids[1] = pushInto(std::move(e->kids[1]), slot); return e;
      case Op::If:
        if (e->kids.size() == 2 || !e->kids[2]) {
          e->kids[1] = pushInto(std::move(e->kids[1]), slot);
          return e;
        }
        break;
      case Op::Block:
        if (e->kids.size() == 1) {
          e->kids[0] = pushInto(std::move(e->kids[0]), slot);
          return e;
        }
        break;
      default: break;
    }
    int line = e->line;
    ExprPtr p = mk1(Op::Push, line, std::move(e));
    p->slot = slot;
    return p;
  }

  ExprPtr varDecl(int line) {
    std::string name = ident();
    ExprPtr e = mk(Op::Var, line);
    e->name = name;
    const Token& t = peek();
    if (t.kind == Tok::Op && t.text == "=") {
      next();
      adopt(*e, expr());
    }
    // Declared after the initializer has been parsed, so in "var x = x + 1" the x on the right
    // refers to an earlier variable and not to the new one.
    e->slot = declare(name);
    return e;
  }

  // Keywords in expression position; null for an ordinary name.
  ExprPtr structure(const Token& kw) {
    const std::string& id = kw.text;
    int line = kw.line;
    if (id == "if") {
      ensure(Tok::POpen);
      ExprPtr cond = expr();
      ensure(Tok::PClose);
      ExprPtr e = mk(Op::If, line);
      adopt(*e, std::move(cond));
      adopt(*e, expr());
      bool semi = false;
      // A semicolon may stand before else, so it has to be read before it is known whether an else
      // follows. If none does, both tokens go back, the semicolon last so that it comes out first
      // and still ends the statement.
      Token t = next();
      if (t.kind == Tok::Semicolon) {
        semi = true;
        t = next();
      }
      if (t.kind == Tok::Id && t.text == "else") {
        adopt(*e, expr());
      } else {
        int semiLine = t.line;
        push(std::move(t));
        if (semi) {
          Token s;
          s.kind = Tok::Semicolon;
          s.text = ";";
          s.line = semiLine;
          push(std::move(s));
        }
      }
      return e;
    }
    if (id == "var") return varDecl(line);
    if (id == "while") {
      ExprPtr cond = expr();
      // The condition is child 0 and the body child 1. isBlock() and pushInto() rely on that
      // order, and the do loop below keeps it although its body is parsed first.
      ExprPtr e = mk(Op::While, line);
      adopt(*e, std::move(cond));
      pushScope();
      adopt(*e, expr());
      e->scopeSlots = popScope();
      return e;
    }
    if (id == "do") {
      pushScope();
      ExprPtr body = expr();
      // The body's scope is closed before the condition is read, so variables declared in the body
      // are not visible in the condition.
      std::vector<int> slots = popScope();
      ensureId("while");
      ExprPtr cond = expr();
      ExprPtr e = mk(Op::DoWhile, line);
      adopt(*e, std::move(cond));
      adopt(*e, std::move(body));
      e->scopeSlots = std::move(slots);
      return e;
    }
    if (id == "for") {
      ensure(Tok::POpen);
      std::string name = ident();
      ensureId("in");
      ExprPtr iter = expr();
      ensure(Tok::PClose);
      ExprPtr e = mk(Op::For, line);
      e->name = name;
      // The iterated expression is parsed before the loop's scope opens, so in "for (x in x)" the
      // second x is an outer one.
      adopt(*e, std::move(iter));
      pushScope();
      e->slot = declare(name);
      adopt(*e, expr());
      e->scopeSlots = popScope();
      return e;
    }
    if (id == "break") return mk(Op::Break, line);
    if (id == "continue") return mk(Op::Continue, line);
    if (id == "else") unexpected(kw);
    if (id == "inline") {
      Token f = next();
      if (f.kind != Tok::Id || f.text != "function") unexpected(f);
      return function(f.line);
    }
    if (id == "function") return function(line);
    if (id == "return") {
      ExprPtr e = mk(Op::Return, line);
      // A semicolon is the only sign of a return without a value; with any other token the value
      // is parsed, and a closing brace there is a syntax error.
      if (peek().kind != Tok::Semicolon) adopt(*e, expr());
      return e;
    }
    if (id == "new") {
      std::string name = ident();
      while (maybe(Tok::Dot)) name += "." + ident();
      ensure(Tok::POpen);
      ExprPtr e = mk(Op::New, line);
      e->name = std::move(name);
      args(*e, Tok::PClose);
      return e;
    }
    if (id == "throw") return mk1(Op::Throw, line, expr());
    if (id == "try") {
      ExprPtr body = expr();
      ensureId("catch");
      ensure(Tok::POpen);
      std::string name = ident();
      ensure(Tok::DoubleDot);
      // The type after the colon must be exactly this name, so one handler takes whatever is
      // thrown. The caught value's variable lives in the handler's scope and is not visible in the
      // try body.
      ensureId("Dynamic");
      ensure(Tok::PClose);
      ExprPtr e = mk(Op::Try, line);
      adopt(*e, std::move(body));
      pushScope();
      e->slot = declare(name);
      e->name = name;
      adopt(*e, expr());
      e->scopeSlots = popScope();
      return e;
    }
    if (id == "switch") return switchExpr(line);
    return nullptr;
  }

  ExprPtr switchExpr(int line) {
    ExprPtr e = mk(Op::Switch, line);
    // Children are laid out flat: the subject, then for each case its values and its body, then
    // the default body. "switch (x) { case 1, 2: a; default: b; }" gives x, 1, 2, {a}, {b} with
    // caseSizes holding 2 and the flag set. A reader needs caseSizes to tell values from bodies.
    adopt(*e, expr());
    ensure(Tok::BrOpen);
    ExprPtr def;
    for (;;) {
      Token t = next();
      if (t.kind == Tok::BrClose) break;
      if (t.kind == Tok::Id && t.text == "case") {
        int count = 0;
        for (;;) {
          adopt(*e, expr());
          ++count;
          Token sep = next();
          if (sep.kind == Tok::Comma) continue;
          if (sep.kind == Tok::DoubleDot) break;
          unexpected(sep);
        }
        e->caseSizes.push_back(count);
        adopt(*e, caseBody(t.line));
      } else if (t.kind == Tok::Id && t.text == "default") {
        if (def) unexpected(t);
        ensure(Tok::DoubleDot);
        def = caseBody(t.line);
      } else {
        unexpected(t);
      }
    }
    // Appended last wherever it stood among the cases; the flag tells that the final child is a
    // default body and not that of a case.
    if (def) {
      e->flag = true;
      adopt(*e, std::move(def));
    }
    return e;
  }

  ExprPtr caseBody(int line) {
    ExprPtr block = mk(Op::Block, line);
    pushScope();
    std::vector<ExprPtr> exprs;
    for (;;) {
      // Stops in front of the next case, default or closing brace without consuming it, since
      // switchExpr() decides on that token. An empty body yields a Block without kids, and each
      // body has a scope of its own.
      const Token& t = peek();
      if (t.kind == Tok::BrClose || t.kind == Tok::Eof) break;
      if (t.kind == Tok::Id && (t.text == "case" || t.text == "default")) break;
      fullExpr(exprs);
    }
    for (auto& x : exprs) adopt(*block, std::move(x));
    block->scopeSlots = popScope();
    return block;
  }

  // `function name(args) body` and `function(args) body`.
  ExprPtr function(int line) {
    std::string name;
    if (peek().kind == Tok::Id) name = next().text;
    ensure(Tok::POpen);
    std::vector<std::string> params;
    std::vector<bool> optional;
    if (!maybe(Tok::PClose)) {
      for (;;) {
        bool opt = maybe(Tok::Question);
        params.push_back(ident());
        optional.push_back(opt);
        Token t = next();
        if (t.kind == Tok::PClose) break;
        if (t.kind != Tok::Comma) unexpected(t);
      }
    }
    ExprPtr e = mk(Op::Function, line);
    e->name = name;
    if (!name.empty()) {
      // Tests for an enclosing function, not an enclosing block: a named function inside braces at
      // the top level still goes to the global table.
      if (!fn_->parent) {
        e->flag = true;  // top level: stored in the global table
      } else {
        // Declared before the body is parsed, in contrast to varDecl(), so that the body can
        // capture its own name and call itself.
        e->slot = declare(name);  // a local of the enclosing body, visible to itself
      }
    }
    functionBody(*e, std::move(params), std::move(optional), [&] { return expr(); });
    return e;
  }

  ExprPtr arrow(std::vector<std::string> params, int line) {
    ExprPtr e = mk(Op::Function, line);
    std::vector<bool> optional(params.size(), false);
    functionBody(*e, std::move(params), std::move(optional), [&] { return expr(); });
    return e;
  }

  template <class Body>
  void functionBody(Expr& e, std::vector<std::string> params, std::vector<bool> optional, Body body) {
    FunctionInfo* info = newFunction();
    info->name = e.name;
    info->params = std::move(params);
    info->optional = std::move(optional);
    // Counts parameters not marked optional, wherever they stand: (a, ?b, c) gives 2.
    info->required = static_cast<int>(std::count(info->optional.begin(), info->optional.end(), false));
    FnScope scope;
    scope.info = info;
    scope.parent = fn_;
    scope.blocks.emplace_back();
    FnScope* saved = fn_;
    fn_ = &scope;
    // Parameters are declared ahead of anything in the body, so they take the function's first
    // slots in order.
    for (const std::string& p : info->params) declare(p);
    ExprPtr b;
    try {
      b = body();
    } catch (...) {
      // The scope object dies when this call unwinds, so fn_ must not be left pointing at it.
      fn_ = saved;
      throw;
    }
    fn_ = saved;
    // Taken before the node is moved into e. Moving the owner does not change the node's address,
    // so the pointer holds for as long as the tree does.
    info->body = b.get();
    e.fn = info;
    adopt(e, std::move(b));
  }

  Lexer lex_;
  std::vector<Token> pushed_;
  Program* program_ = nullptr;
  FnScope* fn_ = nullptr;
  int nest_ = 0;
};

}  // namespace

// Each call uses a parser of its own, so no state carries over between scripts. The returned
// pointer keeps the tree and the function records alive together.
std::shared_ptr<const Program> parse(std::string_view text) {
  Parser p(text);
  return p.run();
}

}  // namespace hscript
