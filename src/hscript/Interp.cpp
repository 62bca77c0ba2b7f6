/*
 * Runs a parsed script by walking its expression tree. Host code enters through execute, call or
 * invoke; an Entry manages the step budget and restores state, and a Frame holds the running
 * function's variable slots. eval dispatches each node. Break, continue and return leave a mark in
 * ctl_, which blocks stop at and loops or function calls consume, while failures travel as
 * exceptions. Closures share captured variables through cells and refer to the interpreter weakly,
 * so they do nothing once it is disposed. Values are charged as they are made and recounted from
 * the live roots.
 */
#include "hscript/Interp.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "hscript/Builtins.h"
#include "hscript/ScriptMap.h"
#include "hscript/StackGuard.h"
#include "kit/Log.h"
#include "kit/Reflect.h"

// Keeps a helper's locals out of eval's native frame, which is stacked once per nesting level of
// the tree. Inlined, each level would use more stack and nearStackEnd would stop scripts sooner.
#define HSCRIPT_NOINLINE __attribute__((noinline))

namespace hscript {

using kit::Value;

// Has three states. With a cell, the variable has been captured and its value lives there, not in
// v. Bound without a cell, the value is in v. With neither, the name means the global. Readers and
// writers must test the cell first.
struct Slot {
  Value v;
  std::shared_ptr<Cell> cell;
  bool bound = false;
};

// Points to storage owned by the C++ call that runs the function, so it must not outlive that
// call. closure is null for the top level, and the outer chain lets heldBytes reach the variables
// of all active calls.
struct Frame {
  Slot* slots = nullptr;
  Closure* closure = nullptr;
  const std::shared_ptr<const Program>* program = nullptr;
  int slotCount = 0;
  Frame* outer = nullptr;  // the frame of the call this one runs inside
};

// program keeps the tree alive that info points into. cells follows the order of info->captures; a
// null cell means the variable was unbound when the function was made, or the interpreter was
// disposed, and access falls back to the global.
struct Closure {
  std::shared_ptr<const Program> program;
  const FunctionInfo* info = nullptr;
  std::vector<std::shared_ptr<Cell>> cells;
  std::weak_ptr<Interp*> owner;
  bool reported = false;  // a failure as a callback of the game was logged once
};

// The callable inside a script function's kit::Value.
struct ClosureFn {
  std::shared_ptr<Closure> c;
  // Reached when host code calls the function value. callValue recognises this type and runs
  // closures of its own interpreter without coming here.
  Value operator()(std::vector<Value>& args) const { return Interp::invoke(c, args); }
};

namespace {

// The error of a script function called back by host code inside a script call, so that the script
// sees the original error when the host hands back only its text.
thread_local std::optional<Error> tlNested;

// noreturn is what lets switch cases end in a failing call without a break or return after it.
[[noreturn]] void fail(const std::string& message, int line) { throw Error(Error::Kind::Runtime, message, line); }
[[noreturn]] void failOp(const char* op, int line) { fail(std::string("Invalid operator: ") + op, line); }

// There is no truthiness: 1, a text or an array counts as false.
inline bool isTrue(const Value& v) { return v.isBool() && v.asBool(); }

// Frame storage: small frames live on the native stack.
struct FrameSlots {
  // Up to 6 slots use `local`; a function with 7 allocates. p may point into the object itself, so
  // a FrameSlots must not be copied or moved.
  explicit FrameSlots(int n) {
    if (n > kInline) {
      heap.reset(new Slot[static_cast<size_t>(n)]);
      p = heap.get();
    } else {
      p = local;
    }
  }
  static constexpr int kInline = 6;
  Slot local[kInline];
  std::unique_ptr<Slot[]> heap;
  Slot* p;
};

const char* opText(BinOp op) {
  switch (op) {
    case BinOp::Add: return "+";
    case BinOp::Sub: return "-";
    case BinOp::Mul: return "*";
    case BinOp::Div: return "/";
    case BinOp::Mod: return "%";
    case BinOp::Shl: return "<<";
    case BinOp::Shr: return ">>";
    case BinOp::UShr: return ">>>";
    case BinOp::BitAnd: return "&";
    case BinOp::BitOr: return "|";
    case BinOp::BitXor: return "^";
    case BinOp::Eq: return "==";
    case BinOp::Ne: return "!=";
    case BinOp::Lt: return "<";
    case BinOp::Le: return "<=";
    case BinOp::Gt: return ">";
    case BinOp::Ge: return ">=";
    case BinOp::Range: return "...";
    case BinOp::Pair: return "=>";
    case BinOp::None: break;
  }
  return "?";
}

Value joinText(const Value& a, const Value& b, int line) {
  std::string out = a.toString();
  if (b.isString())
    out += b.stringView();
  else
    out += b.toString();
  // The length is tested on the finished text, which is dropped if it is too long.
  if (out.size() > kMaxStringLength) fail("String too long", line);
  return Value(std::move(out));
}

// Orders two numbers or two strings. For other pairs and for NaN every operator gives false, so
// neither a < b nor a >= b holds.
bool compare(BinOp op, const Value& a, const Value& b) {
  int c;
  if (a.isNumber() && b.isNumber()) {
    // Two Ints are compared as integers, since a double cannot represent every 64-bit value.
    if (a.isInt() && b.isInt()) {
      long long x = a.asInt(), y = b.asInt();
      c = x < y ? -1 : x > y ? 1 : 0;
    } else {
      double x = a.asNumber(), y = b.asNumber();
      if (std::isnan(x) || std::isnan(y)) return false;
      c = x < y ? -1 : x > y ? 1 : 0;
    }
  } else if (a.isString() && b.isString()) {
    // Compared byte by byte: "Z" sorts before "a", and "10" before "9".
    c = a.stringView().compare(b.stringView());
  } else {
    return false;
  }
  switch (op) {
    case BinOp::Lt: return c < 0;
    case BinOp::Le: return c <= 0;
    case BinOp::Gt: return c > 0;
    // Stands for Ge: binop passes only the four ordering operators.
    default: return c >= 0;
  }
}

// The binary operators; `compound`: the -= *= /= %= forms, which always give a Float.
Value binop(BinOp op, const Value& a, const Value& b, int line, bool compound = false) {
  // Works on evaluated operands. Results are not charged against memory here; the callers wrap the
  // call in charged.
  switch (op) {
    case BinOp::Add:
      // The string test comes before the numeric ones, so 1 + "a" gives "1a", while 1 + 2 + "a"
      // adds first and gives "3a".
      if (a.isString() || b.isString()) return joinText(a, b, line);
      // Added as unsigned because signed overflow is undefined, then wrapped: 2147483647 + 1 gives
      // -2147483648.
      if (a.isInt() && b.isInt()) return Value(wrapInt(static_cast<long long>(static_cast<unsigned long long>(a.asInt()) + static_cast<unsigned long long>(b.asInt()))));
      if (a.isNumber() && b.isNumber()) return Value(a.asNumber() + b.asNumber());
      failOp("+", line);
    case BinOp::Sub:
    case BinOp::Mul:
      if (a.isNumber() && b.isNumber()) {
        if (a.isInt() && b.isInt() && !compound) {
          unsigned long long x = static_cast<unsigned long long>(a.asInt()), y = static_cast<unsigned long long>(b.asInt());
          return Value(wrapInt(static_cast<long long>(op == BinOp::Sub ? x - y : x * y)));
        }
        return Value(op == BinOp::Sub ? a.asNumber() - b.asNumber() : a.asNumber() * b.asNumber());
      }
      failOp(opText(op), line);
    case BinOp::Div:
      // Division gives a Float even for two Ints: 7 / 2 is 3.5, and 1 / 0 is infinity, not an
      // error.
      if (a.isNumber() && b.isNumber()) return Value(a.asNumber() / b.asNumber());
      failOp("/", line);
    case BinOp::Mod:
      if (a.isNumber() && b.isNumber()) {
        if (a.isInt() && b.isInt() && !compound) {
          long long x = wrapInt(a.asInt()), y = wrapInt(b.asInt());
          // An integer remainder by zero is undefined in C++, so it has to be refused first. The
          // sign follows the left operand: -7 % 3 gives -1. Floats use fmod, where a zero divisor
          // gives NaN.
          if (y == 0) fail("Mod by 0 Error.", line);
          if (y == -1) return Value(0);
          return Value(x % y);
        }
        return Value(std::fmod(a.asNumber(), b.asNumber()));
      }
      failOp("%", line);
    case BinOp::Shl:
    case BinOp::Shr:
    case BinOp::UShr:
    case BinOp::BitAnd:
    case BinOp::BitOr:
    case BinOp::BitXor: {
      if (!a.isInt() || !b.isInt()) failOp(opText(op), line);
      // Bit operators accept Ints only and work on 32 bits. The `& 31` below keeps the shift count
      // in range, so 1 << 33 gives 2.
      std::int32_t x = static_cast<std::int32_t>(wrapInt(a.asInt())), y = static_cast<std::int32_t>(wrapInt(b.asInt()));
      std::uint32_t ux = static_cast<std::uint32_t>(x);
      switch (op) {
        case BinOp::Shl: return Value(wrapInt(static_cast<long long>(ux << (y & 31))));
        case BinOp::Shr: return Value(static_cast<long long>(x >> (y & 31)));
        // Shifts in zeros from the left: -1 >>> 28 gives 15. With a count of 0 the result wraps
        // back to -1.
        case BinOp::UShr: return Value(wrapInt(static_cast<long long>(ux >> (y & 31))));
        case BinOp::BitAnd: return Value(static_cast<long long>(x & y));
        case BinOp::BitOr: return Value(static_cast<long long>(x | y));
        default: return Value(static_cast<long long>(x ^ y));
      }
    }
    case BinOp::Eq: return Value(a == b);
    case BinOp::Ne: return Value(a != b);
    case BinOp::Lt:
    case BinOp::Le:
    case BinOp::Gt:
    case BinOp::Ge: return Value(compare(op, a, b));
    case BinOp::Range:
      if (!a.isNumber() || !b.isNumber()) failOp("...", line);
      // Reached when a range is used as a value; evalFor counts a range written directly in the
      // loop head without building an Iterator.
      return Iterator::range(wrapInt(a.asInt()), wrapInt(b.asInt()));
    // evalArray takes key and value of a map entry apart itself, so a pair that arrives here
    // stands outside a map literal.
    case BinOp::Pair: failOp("=>", line);
    case BinOp::None: break;
  }
  failOp("?", line);
}

// Gives the name for messages such as "Cannot call x"; a callee without a name of its own is
// called "value".
std::string describeCallee(const Expr& e) {
  switch (e.op) {
    case Op::Local:
    case Op::Upval:
    case Op::Global:
    case Op::Field: return e.name;
    default: return "value";
  }
}

}  // namespace

// An entry into script code. The outermost one resets the step budget and keeps the interpreter
// alive until it returns; every one restores the interpreter's state, whatever happened inside.
struct Interp::Entry {
  // State is copied before anything runs. A nested entry keeps using the remaining steps, so a
  // script cannot gain budget by going through host code that calls it back.
  explicit Entry(Interp& i) : in(i), frame(i.frame_), depth(i.depth_), ctl(i.ctl_) {
    if (in.active_ == 0) {
      in.steps_ = in.budget_;
      // The lock yields null when no shared_ptr owns the interpreter; then its lifetime is up to
      // the caller.
      keep = in.weak_from_this().lock();
    }
    ++in.active_;
  }
  ~Entry() {
    --in.active_;
    // After memory ran out, the clean-up waits for the outermost entry because inner calls still
    // use their cells and globals. `keep` is released after this body, so the assignments below
    // still reach a live object.
    if (in.active_ == 0 && in.exhausted_) in.dispose();
    in.frame_ = frame;
    in.depth_ = depth;
    in.ctl_ = ctl;
  }
  Interp& in;
  Frame* frame;
  int depth;
  Ctl ctl;
  std::shared_ptr<Interp> keep;
};

namespace {
// Switches to a function's frame for one call and back, whatever happens inside.
struct FrameScope {
  // slot and depth are references to the interpreter's own fields; saved_ takes the old frame
  // before the body overwrites it.
  FrameScope(Frame*& slot, int& depth, Frame* f) : slot_(slot), depth_(depth), saved_(slot) {
    slot_ = f;
    ++depth_;
  }
  ~FrameScope() {
    slot_ = saved_;
    --depth_;
  }
  Frame*& slot_;
  int& depth_;
  Frame* saved_;
};
}  // namespace

// life_ is a shared token pointing to this object. Whatever may outlive the interpreter holds it
// weakly and asks it before touching the interpreter.
Interp::Interp() : variables(Value::map()), life_(std::make_shared<Interp*>(this)) {
  variables.set("null", Value());
  variables.set("true", Value(true));
  variables.set("false", Value(false));
  std::weak_ptr<Interp*> life = life_;
  variables.set("trace", Value::function([life](std::vector<Value>& args) {
    auto owner = life.lock();
    int line = owner && *owner ? (*owner)->line_ : 0;
    std::string text = "hscript:" + std::to_string(line) + ": ";
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) text += ", ";
      text += args[i].toString();
    }
    kit::logMessage(text);
    return Value();
  }));
}

Interp::~Interp() { dispose(); }

void Interp::dispose() {
  // Nulled before it is released, so a caller that has already locked the token also sees that the
  // interpreter is gone. From here on execute and call return null.
  if (life_) *life_ = nullptr;
  life_.reset();
  // A named local function captures the cell that holds itself, a cycle reference counting would
  // never free; dropping the cells breaks it. The vector keeps its size so that slot numbers in
  // the tree remain valid indexes.
  for (auto& weak : closures_)
    if (auto c = weak.lock()) c->cells.assign(c->cells.size(), nullptr);
  closures_.clear();
  // Take the entries out before they are destroyed: destructors may reach back into the table.
  Value old = std::move(variables);
  // `old` is destroyed when the function ends, and by then a usable empty table is in place.
  variables = Value::map();
}

// Returns the value of a top-level return, or else of the last expression. A missing program or a
// disposed interpreter gives null.
Value Interp::execute(const std::shared_ptr<const Program>& program) {
  if (!program || !life_) return Value();
  Entry entry(*this);
  FrameSlots slots(program->main->slotCount);
  // The frame borrows the caller's shared_ptr by address; evalFunction copies it into each closure
  // it makes.
  Frame f{slots.p, nullptr, &program, program->main->slotCount, frame_};
  frame_ = &f;
  ctl_ = Ctl::None;
  Value v = eval(*program->root);
  // A mark still set here was taken by no loop or function. Return hands over ret_, which is then
  // cleared so that it no longer keeps the value alive; break and continue become errors at the
  // line they recorded.
  if (ctl_ != Ctl::None) {
    Ctl k = ctl_;
    ctl_ = Ctl::None;
    if (k == Ctl::Return) {
      v = std::move(ret_);
      ret_ = Value();
    } else {
      throw Error(Value(k == Ctl::Break ? "Invalid break" : "Invalid continue"), line_);
    }
  }
  return v;
}

Value Interp::call(const Value& fn, std::vector<Value> args) {
  if (!life_) return Value();
  Entry entry(*this);
  ctl_ = Ctl::None;
  return callValue(fn, args, "function", 0);
}

Value Interp::invoke(const std::shared_ptr<Closure>& c, std::vector<Value>& args) {
  auto owner = c->owner.lock();
  // The interpreter is gone or disposed, so a late callback from the host quietly gives null.
  if (!owner || !*owner) return Value();
  Interp& in = **owner;
  // A call from the host has no script line, so errors raised before the body runs name the line
  // of the body.
  const int line = c->info->body ? c->info->body->line : 0;
  if (in.active_ > 0) {
    // Called back by the game from inside a script call: errors go on to that script.
    try {
      return in.callClosure(*c, args, line);
    } catch (const Error& e) {
      // Reflection may hand back only the error's text. setField and callMember compare that text
      // with this copy and rethrow the copy, which still has its kind, line, thrown value and
      // fatal flag.
      tlNested = e;
      throw;
    }
  }
  // Called by the game (a tween's completion, a timer): nothing escapes into the frame.
  try {
    Entry entry(in);
    in.ctl_ = Ctl::None;
    return in.callClosure(*c, args, line);
  } catch (const std::exception& e) {
    // A callback that fails each time it is called is logged once per closure, which keeps the log
    // readable.
    if (!c->reported) {
      c->reported = true;
      kit::logMessage(std::string("Script callback failed: ") + e.what());
    }
  }
  return Value();
}

Value Interp::callClosure(Closure& c, std::vector<Value>& args, int line) {
  // Checked before any frame is built. The error is fatal, so a script's catch cannot hold on to a
  // runaway recursion.
  if (depth_ >= kMaxCallDepth || nearStackEnd()) throw Error(Error::Kind::Runtime, "Stack overflow", line, true);
  // Each call costs a step, so recursion without a loop also uses up the budget.
  step(line);
  const FunctionInfo& f = *c.info;
  // Only too few arguments are an error; surplus ones are ignored below.
  if (static_cast<int>(args.size()) < f.required) {
    std::string msg = "Invalid number of parameters. Got " + std::to_string(args.size()) + ", required " +
                      std::to_string(f.required);
    if (!f.name.empty()) msg += " for function '" + f.name + "'";
    fail(msg, line);
  }
  FrameSlots slots(f.slotCount);
  const size_t n = f.params.size();
  for (size_t i = 0; i < n; ++i) {
    if (i < args.size()) slots.p[i].v = args[i];
    // A missing optional parameter is bound too and reads as null. Left unbound, its name would
    // fall back to a global.
    slots.p[i].bound = true;
  }
  // Takes the current frame as `outer`, so it must be built before FrameScope switches frame_.
  Frame fr{slots.p, &c, &c.program, f.slotCount, frame_};
  FrameScope scope(frame_, depth_, &fr);
  Value v = eval(*f.body);
  // The mark is consumed here so that the caller carries on normally. A break or continue must not
  // cross the call, where it would act on a loop of the caller.
  if (ctl_ != Ctl::None) {
    Ctl k = ctl_;
    ctl_ = Ctl::None;
    if (k != Ctl::Return) throw Error(Value(k == Ctl::Break ? "Invalid break" : "Invalid continue"), line_);
    v = std::move(ret_);
    ret_ = Value();
  }
  return v;
}

// ---- variables

Value Interp::readGlobal(const Expr& e) const {
  // A global that holds null is found and returned; only a name absent from the table is an error.
  const Value* v = variables.find(e.name);
  if (!v) fail("Unknown variable: " + e.name, e.line);
  return *v;
}

// Follows the same order as the reads in eval: cell, bound slot, global. Assigning to a local
// whose declaration has not run therefore sets the global of that name.
void Interp::write(const Expr& t, const Value& v) {
  switch (t.op) {
    case Op::Local: {
      Slot& s = frame_->slots[t.slot];
      if (s.cell)
        s.cell->v = v;
      else if (s.bound)
        s.v = v;
      else
        variables.set(t.name, v);
      return;
    }
    // A capture without a cell was unbound when the closure was made, so the write goes to the
    // global as well.
    case Op::Upval: {
      const auto& cell = frame_->closure->cells[static_cast<size_t>(t.slot)];
      if (cell)
        cell->v = v;
      else
        variables.set(t.name, v);
      return;
    }
    case Op::Global: variables.set(t.name, v); return;
    default: failOp("=", t.line);
  }
}

// Ends the variables of a scope, after which their names mean globals again. Cells are released,
// not emptied, so closures that captured them keep their values.
void Interp::unbind(const std::vector<int>& slots) {
  for (int i : slots) {
    Slot& s = frame_->slots[i];
    s.bound = false;
    s.v = Value();
    s.cell.reset();
  }
}

// ---- memory

std::size_t Interp::heldBytes() const {
  // Sums what can be reached from the globals, ret_, the cells of live closures and the slots of
  // active frames: string bytes, array capacity and map keys. It is an estimate, since values in
  // C++ locals and inside other host objects are not seen.
  std::size_t total = 0;
  // A work list instead of recursion, so deeply nested data does not use up the native stack.
  std::vector<const Value*> todo;
  std::unordered_set<const void*> seen;  // shared strings and containers count once
  const kit::ClassInfo* scriptMap = kit::detail::classOfType<ScriptMap>();
  auto visit = [&](const Value& v) {
    // Relies on the order of Value::Type: types listed before String are skipped, so a new type
    // that owns memory has to come after it.
    if (v.type() >= Value::Type::String) todo.push_back(&v);
  };
  visit(variables);
  visit(ret_);
  for (const auto& weak : closures_)
    if (auto c = weak.lock())
      for (const auto& cell : c->cells)
        if (cell) visit(cell->v);
  for (const Frame* f = frame_; f; f = f->outer)
    for (int i = 0; i < f->slotCount; ++i) {
      visit(f->slots[i].v);
      if (f->slots[i].cell) visit(f->slots[i].cell->v);
    }
  while (!todo.empty()) {
    const Value& v = *todo.back();
    todo.pop_back();
    switch (v.type()) {
      case Value::Type::String:
        // Identified by the address of the text, so values sharing one buffer count once.
        if (seen.insert(v.stringView().data()).second) total += v.stringView().size();
        break;
      case Value::Type::Array:
        if (seen.insert(v.arrayItems()).second) {
          // Capacity, not size, because reserved room takes memory too. Items are visited for what
          // they hold beyond their own slot.
          total += v.arrayItems()->capacity() * sizeof(Value);
          for (const Value& item : *v.arrayItems()) visit(item);
        }
        break;
      case Value::Type::Map:
        if (seen.insert(v.mapData()).second)
          for (const auto& [key, item] : v.entries()) {
            total += key.size();
            visit(item);
          }
        break;
      case Value::Type::Object:
        // Among objects only ScriptMap is opened; others add nothing to the sum.
        if (scriptMap && v.objectClass() == scriptMap && seen.insert(v.objectPtr()).second)
          for (const auto& [key, item] : static_cast<const ScriptMap*>(v.objectPtr())->entries()) {
            visit(key);
            visit(item);
          }
        break;
      default: break;
    }
  }
  return total;
}

// Replaces the running count of made bytes with what is really still held, so garbage already
// freed does not count against the script.
void Interp::recount(int line) {
  const std::size_t held = heldBytes();
  made_ = 0;
  if (held <= kMaxHeldBytes) {
    // Sets how much may be made before the next recount: at least 64 MiB, otherwise the smaller of
    // what is held and what is left. With 100 MiB held and more than that free, it is 100 MiB, so
    // the cost of walking stays in proportion to new data.
    recountAt_ = std::max(std::size_t{64} << 20, std::min(held, kMaxHeldBytes - held));
    return;
  }
  // The flag makes the outermost Entry dispose the interpreter on its way out; the error itself is
  // fatal and passes a script's catch.
  exhausted_ = true;
  throw Error(Error::Kind::Runtime, "Script memory exhausted", line, true);
}

// ---- fields and indexes

Value Interp::getField(const Value& obj, const std::string& name, int line) {
  // A built-in member read without a call becomes a function bound to its receiver. An unknown
  // member of a string or array reads as null, while any field of null is an error.
  switch (obj.type()) {
    case Value::Type::Null: fail("Invalid access to field " + name, line);
    case Value::Type::String:
      if (name == "length") return Value(static_cast<long long>(obj.stringView().size()));
      if (isStringMember(name)) {
        Value self = obj;
        return Value::function([self, name](std::vector<Value>& args) {
          bool found = false;
          return stringMember(std::string(self.stringView()), name, args, found);
        });
      }
      return Value();
    case Value::Type::Array:
      if (name == "length") return Value(static_cast<long long>(obj.size()));
      if (isArrayMember(name)) {
        // The copy keeps the array alive for as long as the bound function exists.
        Value self = obj;
        std::weak_ptr<Interp*> life = life_;
        return Value::function([self, name, life](std::vector<Value>& args) {
          bool found = false;
          // The bound function can outlive the interpreter, so callbacks go straight through the
          // function value and do not use callValue.
          CallFn call = [](const Value& fn, std::vector<Value>& a) {
            const Value::Fn* f = fn.functionPtr();
            if (!f) throw std::runtime_error("Cannot call " + std::string(fn.typeName()));
            return (*f)(a);
          };
          return arrayMember(self, name, args, call, found);
        });
      }
      return Value();
    // On a map a field is simply a key, so obj.x and obj["x"] read the same entry.
    case Value::Type::Map: return obj.get(name);
    case Value::Type::Object: return charged(kit::Reflect::getField(obj, name), line);
    default: return Value();
  }
}

void Interp::setField(const Value& obj, const std::string& name, const Value& v, int line) {
  if (obj.isNull()) fail("Invalid access to field " + name, line);
  if (obj.isMap()) {
    const_cast<kit::ValueMap*>(obj.mapData())->set(name, v);
    return;
  }
  std::string err;
  // Cleared first, so that an error left from an earlier call cannot be taken for this one.
  tlNested.reset();
  if (!kit::Reflect::setField(obj, name, v, &err)) {
    // A setter may have run a script function that failed. Equal text identifies that error, and
    // the original is thrown in place of a new one at this line.
    if (tlNested && err == tlNested->what()) {
      Error e = *tlNested;
      tlNested.reset();
      throw e;
    }
    fail(err.empty() ? "Invalid field: " + name : err, line);
  }
}

Value Interp::getIndex(const Value& obj, const Value& index, int line) {
  switch (obj.type()) {
    case Value::Type::Array: {
      if (!index.isNumber()) return Value();
      long long i = index.asInt();
      // Reads are lenient where setIndex is strict: a negative or non-numeric index gives null
      // here but is an error in a write.
      return i >= 0 ? obj.at(static_cast<size_t>(i)) : Value();
    }
    case Value::Type::Map: return index.isString() ? obj.get(index.stringView()) : Value();
    case Value::Type::Object:
      if (auto m = obj.as<ScriptMap>()) return m->get(index);
      return Value();
    case Value::Type::Null: fail("Invalid access to index of null", line);
    default: return Value();
  }
}

void Interp::setIndex(const Value& obj, const Value& index, const Value& v, int line) {
  switch (obj.type()) {
    case Value::Type::Array: {
      if (!index.isNumber()) fail("Invalid array index: " + index.toString(), line);
      long long i = index.asInt();
      // The upper limit matters because a write past the end grows the array: one large index
      // could otherwise allocate a huge block.
      if (i < 0 || static_cast<unsigned long long>(i) >= kMaxArrayLength) fail("Invalid array index: " + index.toString(), line);
      auto* items = const_cast<std::vector<Value>*>(obj.arrayItems());
      if (static_cast<size_t>(i) >= items->size()) {
        // With 2 items, a[4] = x makes the length 5 and charges 3 slots; the gap is filled with
        // null. Charging comes first, so a refused growth does not happen.
        chargeBytes((static_cast<size_t>(i) + 1 - items->size()) * sizeof(Value), line);
        items->resize(static_cast<size_t>(i) + 1);
      }
      (*items)[static_cast<size_t>(i)] = v;
      return;
    }
    case Value::Type::Map:
      if (!index.isString()) fail("Invalid key: " + index.toString(), line);
      const_cast<kit::ValueMap*>(obj.mapData())->set(std::string(index.stringView()), v);
      return;
    case Value::Type::Object:
      if (auto m = obj.as<ScriptMap>()) {
        try {
          m->set(index, v);
        } catch (const std::exception& e) {
          // A full map throws a plain runtime_error, which is turned into an Error that knows the
          // script line.
          fail(e.what(), line);
        }
        return;
      }
      break;
    case Value::Type::Null: fail("Invalid access to index of null", line);
    default: break;
  }
  fail(std::string("Cannot index a value of kind ") + obj.typeName(), line);
}

// ---- calls

Value Interp::callValue(const Value& fn, std::vector<Value>& args, const std::string& callee, int line) {
  const Value::Fn* f = fn.functionPtr();
  if (!f) fail("Cannot call " + callee + " (" + fn.typeName() + ")", line);
  // A closure of this interpreter runs directly, with the caller's line for errors. One that
  // belongs to another interpreter goes through the ordinary call and invoke, and so under its
  // owner's state.
  if (const ClosureFn* cf = f->target<ClosureFn>()) {
    auto owner = cf->c->owner.lock();
    if (owner && *owner == this) {
      // The function may overwrite the variable that holds it while it runs; this reference keeps
      // the closure alive until it returns.
      std::shared_ptr<Closure> keep = cf->c;
      return callClosure(*keep, args, line);
    }
  }
  Value r;
  try {
    r = (*f)(args);
  } catch (const Error&) {
    // Error is itself a std::exception, so it must be passed on first; the handler below would
    // replace its kind, line and fatal flag.
    throw;
  } catch (const std::exception& e) {
    fail(e.what(), line);
  }
  charge(r, line);
  return r;
}

Value Interp::callMember(const Value& obj, const std::string& name, std::vector<Value>& args, int line) {
  switch (obj.type()) {
    case Value::Type::Null: fail("Invalid access to field " + name, line);
    case Value::Type::String: {
      bool found = false;
      Value r;
      try {
        r = stringMember(std::string(obj.stringView()), name, args, found);
      } catch (const std::exception& e) {
        fail(e.what(), line);
      }
      if (!found) fail("Cannot call " + name + " (null)", line);
      return charged(std::move(r), line);
    }
    case Value::Type::Array: {
      bool found = false;
      Value r;
      // Callbacks of sort, map and filter come back through callValue, so they count as script
      // calls and report the line of the member call.
      CallFn call = [this, line](const Value& fn, std::vector<Value>& a) { return callValue(fn, a, "callback", line); };
      // The length before the call shows afterwards how far the array grew, since arrayMember does
      // no charging of its own.
      const size_t before = obj.size();
      try {
        r = arrayMember(obj, name, args, call, found);
      } catch (const Error&) {
        throw;
      } catch (const std::exception& e) {
        fail(e.what(), line);
      }
      if (!found) fail("Cannot call " + name + " (null)", line);
      if (obj.size() > before) chargeBytes((obj.size() - before) * sizeof(Value), line);
      return charged(std::move(r), line);
    }
    case Value::Type::Map: {
      Value fv = obj.get(name);
      return callValue(fv, args, name, line);
    }
    case Value::Type::Object: {
      std::string err;
      // Works as in setField: clear, call, then compare the text to recover the error of a script
      // function the host called.
      tlNested.reset();
      Value r = kit::Reflect::callMethod(obj, name, std::move(args), &err);
      if (!err.empty()) {
        if (tlNested && err == tlNested->what()) {
          Error e = *tlNested;
          tlNested.reset();
          throw e;
        }
        // Separates "no such method" from a method that ran and failed, and words the first like
        // the same mistake on strings and arrays.
        if (kit::Reflect::lastFailure() == kit::Reflect::Failure::InvalidField) fail("Cannot call " + name + " (null)", line);
        fail(err, line);
      }
      return charged(std::move(r), line);
    }
    default: fail("Cannot call " + name + " (null)", line);
  }
}

// ---- evaluation

Value Interp::eval(const Expr& e) {
  // Tested at each node because a deeply nested expression uses native stack even without any
  // function call.
  if (nearStackEnd()) throw Error(Error::Kind::Runtime, "Stack overflow", e.line, true);
  switch (e.op) {
    case Op::Const: return e.value;
    case Op::Local: {
      const Slot& s = frame_->slots[e.slot];
      // The cell comes first: once a variable is captured its value has moved there and v is
      // empty.
      if (s.cell) return s.cell->v;
      if (s.bound) return s.v;
      return readGlobal(e);
    }
    case Op::Upval: {
      const auto& cell = frame_->closure->cells[static_cast<size_t>(e.slot)];
      if (cell) return cell->v;
      return readGlobal(e);
    }
    case Op::Global: return readGlobal(e);
    case Op::Var: {
      // The initializer runs before the slot is touched, so it still sees the slot's former state.
      Value v = e.kids.empty() ? Value() : eval(*e.kids[0]);
      Slot& s = frame_->slots[e.slot];
      // Each run of the declaration makes a new variable. Closures from an earlier loop pass keep
      // the old cell.
      s.cell.reset();
      s.v = std::move(v);
      s.bound = true;
      return Value();
    }
    case Op::Block: return evalBlock(e);
    case Op::Assign: return evalAssign(e);
    case Op::Field: {
      Value obj = eval(*e.kids[0]);
      return getField(obj, e.name, e.line);
    }
    case Op::Index: {
      Value obj = eval(*e.kids[0]);
      Value idx = eval(*e.kids[1]);
      return getIndex(obj, idx, e.line);
    }
    case Op::Call: return evalCall(e);
    case Op::MethodCall: return evalMethodCall(e);
    case Op::Binop: {
      Value a = eval(*e.kids[0]);
      Value b = eval(*e.kids[1]);
      // Int addition is answered here because it makes nothing that needs charging; the result is
      // the same as in binop.
      if (e.bop == BinOp::Add && a.isInt() && b.isInt())
        return Value(wrapInt(static_cast<long long>(static_cast<unsigned long long>(a.asInt()) + static_cast<unsigned long long>(b.asInt()))));
      return charged(binop(e.bop, a, b, e.line), e.line);
    }
    // The right side runs only if the left is true. The result is a Bool, not one of the operands.
    case Op::And: return Value(isTrue(eval(*e.kids[0])) && isTrue(eval(*e.kids[1])));
    case Op::Or: return Value(isTrue(eval(*e.kids[0])) || isTrue(eval(*e.kids[1])));
    case Op::Not: return Value(!isTrue(eval(*e.kids[0])));
    case Op::Neg: {
      Value v = eval(*e.kids[0]);
      // Negated as unsigned, so the smallest Int, -2147483648, wraps to itself without undefined
      // overflow.
      if (v.isInt()) return Value(wrapInt(static_cast<long long>(0ull - static_cast<unsigned long long>(v.asInt()))));
      if (v.isFloat()) return Value(-v.asNumber());
      failOp("-", e.line);
    }
    case Op::BitNot: {
      Value v = eval(*e.kids[0]);
      if (!v.isInt()) failOp("~", e.line);
      return Value(static_cast<long long>(~static_cast<std::int32_t>(wrapInt(v.asInt()))));
    }
    case Op::IncDec: return evalIncDec(e);
    case Op::If: {
      if (isTrue(eval(*e.kids[0]))) return eval(*e.kids[1]);
      if (e.kids.size() > 2 && e.kids[2]) return eval(*e.kids[2]);
      return Value();
    }
    case Op::While:
    case Op::DoWhile: return evalWhile(e);
    case Op::For: return evalFor(e);
    case Op::Break:
      ctl_ = Ctl::Break;
      // Remembered for the error raised when no loop takes the mark.
      line_ = e.line;
      return Value();
    case Op::Continue:
      ctl_ = Ctl::Continue;
      line_ = e.line;
      return Value();
    case Op::Return: {
      Value v = e.kids.empty() ? Value() : eval(*e.kids[0]);
      // Stored after the value is computed, because computing it may call functions that use ret_
      // themselves.
      ret_ = std::move(v);
      ctl_ = Ctl::Return;
      return Value();
    }
    case Op::Function: return evalFunction(e);
    case Op::New: return evalNew(e);
    case Op::Throw: {
      Value v = eval(*e.kids[0]);
      throw Error(std::move(v), e.line);
    }
    case Op::Try: return evalTry(e);
    case Op::Switch: return evalSwitch(e);
    case Op::ArrayLit: return evalArray(e);
    case Op::ObjectLit: {
      Value obj = Value::map();
      for (size_t i = 0; i < e.kids.size(); ++i) {
        Value v = eval(*e.kids[i]);
        obj.set(e.names[i], std::move(v));
      }
      return obj;
    }
    case Op::Comprehension: {
      Slot& s = frame_->slots[e.slot];
      s.cell.reset();
      s.v = Value::array();
      s.bound = true;
      // Shares the array with the slot, so the result survives even if the slot is unbound or
      // reused while the body runs. The Push nodes inside the body fill it.
      Value out = s.v;
      eval(*e.kids[0]);
      return out;
    }
    case Op::Push: {
      Value v = eval(*e.kids[0]);
      Value& arr = frame_->slots[e.slot].v;
      if (arr.size() >= kMaxArrayLength) fail("Array too long", e.line);
      arr.push(std::move(v));
      return Value();
    }
  }
  return Value();
}

HSCRIPT_NOINLINE Value Interp::evalBlock(const Expr& e) {
  Value v;
  for (const auto& kid : e.kids) {
    v = eval(*kid);
    // A pending break, continue or return skips the remaining statements, but the block's
    // variables are still unbound below.
    if (ctl_ != Ctl::None) break;
  }
  if (!e.scopeSlots.empty()) unbind(e.scopeSlots);
  return v;
}

HSCRIPT_NOINLINE Value Interp::evalCall(const Expr& e) {
  std::vector<Value> args;
  args.reserve(e.kids.size() - 1);
  // Arguments are evaluated before the callee, which is kids[0]. In f(g()), a g that reassigns f
  // changes which function is called.
  for (size_t i = 1; i < e.kids.size(); ++i) args.push_back(eval(*e.kids[i]));
  Value fn = eval(*e.kids[0]);
  // Set after the arguments, whose own calls change line_; trace reads it to report where it was
  // called.
  line_ = e.line;
  return callValue(fn, args, describeCallee(*e.kids[0]), e.line);
}

HSCRIPT_NOINLINE Value Interp::evalMethodCall(const Expr& e) {
  std::vector<Value> args;
  args.reserve(e.kids.size() - 1);
  for (size_t i = 1; i < e.kids.size(); ++i) args.push_back(eval(*e.kids[i]));
  // The receiver comes after the arguments here too.
  Value obj = eval(*e.kids[0]);
  line_ = e.line;
  return callMember(obj, e.name, args, e.line);
}

HSCRIPT_NOINLINE Value Interp::evalAssign(const Expr& e) {
  const Expr& target = *e.kids[0];
  const Expr& rhs = *e.kids[1];
  if (!e.flag) {
    // The right side runs first, then the target's object and index. The assigned value is also
    // the result, so assignments can be chained.
    Value v = eval(rhs);
    switch (target.op) {
      case Op::Local:
      case Op::Upval:
      case Op::Global: write(target, v); return v;
      case Op::Field: {
        Value obj = eval(*target.kids[0]);
        setField(obj, target.name, v, e.line);
        return v;
      }
      case Op::Index: {
        Value obj = eval(*target.kids[0]);
        Value idx = eval(*target.kids[1]);
        setIndex(obj, idx, v, e.line);
        return v;
      }
      default: failOp("=", e.line);
    }
  }
  // Compound: the target is read once and written once.
  if (e.bop == BinOp::Add && target.op == Op::Local &&
      (rhs.op == Op::Const || rhs.op == Op::Local || rhs.op == Op::Upval)) {
    // `n += i` on a local (the body of most counting loops): in place, nothing else can run between.
    Value r = eval(rhs);
    Slot& s = frame_->slots[target.slot];
    // Null when the local is unbound; the code below then reads and writes the global of that
    // name.
    Value* cur = s.cell ? &s.cell->v : s.bound ? &s.v : nullptr;
    if (cur && cur->isInt() && r.isInt()) {
      *cur = Value(wrapInt(static_cast<long long>(static_cast<unsigned long long>(cur->asInt()) +
                                                  static_cast<unsigned long long>(r.asInt()))));
      return *cur;
    }
    // Covers what the in-place path cannot: texts, Floats and unbound names.
    Value v = charged(binop(e.bop, cur ? *cur : readGlobal(target), r, e.line), e.line);
    write(target, v);
    return v;
  }
  // += and the bit operators keep Ints. The others go through Float: 6 *= 2 leaves the Float 12,
  // and x %= 0 gives NaN where x % 0 raises an error.
  const bool floatForm = e.bop == BinOp::Sub || e.bop == BinOp::Mul || e.bop == BinOp::Div || e.bop == BinOp::Mod;
  switch (target.op) {
    case Op::Local:
    case Op::Upval:
    case Op::Global: {
      // The old value is taken before the right side runs, so in x += f() a change to x made by f
      // is overwritten.
      Value cur = eval(target);
      Value v = charged(binop(e.bop, cur, eval(rhs), e.line, floatForm), e.line);
      write(target, v);
      return v;
    }
    case Op::Field: {
      Value obj = eval(*target.kids[0]);
      Value cur = getField(obj, target.name, e.line);
      Value v = charged(binop(e.bop, cur, eval(rhs), e.line, floatForm), e.line);
      setField(obj, target.name, v, e.line);
      return v;
    }
    case Op::Index: {
      // Object and index are evaluated once and reused for the read and the write, so a[i++] += 1
      // advances i once.
      Value obj = eval(*target.kids[0]);
      Value idx = eval(*target.kids[1]);
      Value cur = getIndex(obj, idx, e.line);
      Value v = charged(binop(e.bop, cur, eval(rhs), e.line, floatForm), e.line);
      setIndex(obj, idx, v, e.line);
      return v;
    }
    default: fail(std::string("Invalid operator: ") + opText(e.bop) + "=", e.line);
  }
}

HSCRIPT_NOINLINE Value Interp::evalIncDec(const Expr& e) {
  const Expr& target = *e.kids[0];
  const char* op = e.bop == BinOp::Add ? "++" : "--";
  // An Int wraps at 32 bits, so 2147483647 becomes -2147483648; a Float stays a Float; anything
  // else is an error.
  auto bump = [&](const Value& v) {
    long long d = e.bop == BinOp::Add ? 1 : -1;
    if (v.isInt()) return Value(wrapInt(v.asInt() + d));
    if (v.isFloat()) return Value(v.asNumber() + static_cast<double>(d));
    failOp(op, e.line);
  };
  switch (target.op) {
    case Op::Local:
    case Op::Upval:
    case Op::Global: {
      Value old = eval(target);
      Value now = bump(old);
      write(target, now);
      // The prefix form gives the new value, the postfix form the one before the change.
      return e.flag ? now : old;
    }
    case Op::Field: {
      Value obj = eval(*target.kids[0]);
      Value old = getField(obj, target.name, e.line);
      Value now = bump(old);
      setField(obj, target.name, now, e.line);
      return e.flag ? now : old;
    }
    case Op::Index: {
      Value obj = eval(*target.kids[0]);
      Value idx = eval(*target.kids[1]);
      Value old = getIndex(obj, idx, e.line);
      Value now = bump(old);
      setIndex(obj, idx, now, e.line);
      return e.flag ? now : old;
    }
    default: failOp(op, e.line);
  }
}

// Runs one pass of a loop body; `stop` is set when the loop must end (break, or a return to pass on).
inline void Interp::loopBody(const Expr& body, bool& stop) {
  eval(body);
  // Break and continue are cleared here, which confines them to the innermost loop. A return stays
  // in ctl_ so that enclosing blocks and loops stop as well, until the function call takes it.
  if (ctl_ != Ctl::None) {
    if (ctl_ == Ctl::Break) {
      ctl_ = Ctl::None;
      stop = true;
    } else if (ctl_ == Ctl::Continue) {
      ctl_ = Ctl::None;
    } else {
      stop = true;
    }
  }
}

HSCRIPT_NOINLINE Value Interp::evalWhile(const Expr& e) {
  const Expr& cond = *e.kids[0];
  const Expr& body = *e.kids[1];
  bool stop = false;
  if (e.op == Op::While) {
    for (;;) {
      // Charged on each pass, so even a loop with an empty body runs out of budget.
      step(e.line);
      if (!isTrue(eval(cond))) break;
      loopBody(body, stop);
      if (stop) break;
    }
  } else {
    for (;;) {
      step(e.line);
      loopBody(body, stop);
      // A continue still tests the condition; a break or return does not evaluate it again.
      if (stop || !isTrue(eval(cond))) break;
    }
  }
  unbind(e.scopeSlots);
  return Value();
}

HSCRIPT_NOINLINE Value Interp::evalFor(const Expr& e) {
  const Expr& iter = *e.kids[0];
  const Expr& body = *e.kids[1];
  bool stop = false;
  // Gives the loop variable a fresh state on each pass, so closures made in different passes keep
  // different values.
  auto bind = [&](Value v) {
    Slot& s = frame_->slots[e.slot];
    s.cell.reset();
    s.v = std::move(v);
    s.bound = true;
  };
  // A literal range is counted without an Iterator. Both bounds are evaluated once and the end is
  // excluded: 0...3 runs for 0, 1 and 2.
  if (iter.op == Op::Binop && iter.bop == BinOp::Range) {
    Value a = eval(*iter.kids[0]);
    Value b = eval(*iter.kids[1]);
    if (!a.isNumber() || !b.isNumber()) fail("Invalid iterator: " + a.toString() + "..." + b.toString(), e.line);
    const long long to = wrapInt(b.asInt());
    // The counter is separate from the script's variable, so assigning to that variable in the
    // body does not change the number of passes.
    for (long long i = wrapInt(a.asInt()); i < to && !stop; ++i) {
      step(e.line);
      bind(Value(i));
      loopBody(body, stop);
    }
  } else {
    Value v = eval(iter);
    if (v.isArray()) {
      // The size is read again on each pass, so items pushed by the body are visited too.
      for (size_t i = 0; i < v.size() && !stop; ++i) {
        step(e.line);
        bind(v.at(i));
        loopBody(body, stop);
      }
    } else if (auto m = v.isObject() ? v.as<ScriptMap>() : nullptr) {
      // Walks a copy of the values in insertion order, which lets the body add or remove entries.
      std::vector<Value> values = m->values();
      for (size_t i = 0; i < values.size() && !stop; ++i) {
        step(e.line);
        bind(values[i]);
        loopBody(body, stop);
      }
    } else {
      // Without an `iterator` function the value is tried as an iterator itself.
      Value it = v;
      if (v.isObject() || v.isMap()) {
        Value fn = getField(v, "iterator", e.line);
        if (fn.isFunction()) {
          std::vector<Value> none;
          // An object's method needs its receiver, so it goes through callMember; on a map the
          // entry is a plain function value.
          it = v.isObject() ? callMember(v, "iterator", none, e.line) : callValue(fn, none, "iterator", e.line);
        }
      }
      auto native = it.isObject() ? it.as<Iterator>() : nullptr;
      if (native) {
        // The built-in iterator is driven directly, without a lookup by name on each pass.
        while (!stop && native->hasNext()) {
          step(e.line);
          bind(native->next());
          loopBody(body, stop);
        }
      } else {
        // Both functions are looked for before the first pass, so an unsuitable value fails before
        // the body has run.
        if (!(it.isObject() || it.isMap()) || !getField(it, "hasNext", e.line).isFunction() ||
            !getField(it, "next", e.line).isFunction())
          fail("Invalid iterator: " + v.toString(), e.line);
        for (;;) {
          step(e.line);
          std::vector<Value> none;
          if (!isTrue(callMember(it, "hasNext", none, e.line))) break;
          bind(callMember(it, "next", none, e.line));
          loopBody(body, stop);
          if (stop) break;
        }
      }
    }
  }
  unbind(e.scopeSlots);
  return Value();
}

HSCRIPT_NOINLINE Value Interp::evalTry(const Expr& e) {
  Frame* frame = frame_;
  int depth = depth_;
  try {
    return eval(*e.kids[0]);
  } catch (const Error& err) {
    // Step budget, stack and memory errors must end the whole entry, so they pass through every
    // try.
    if (err.fatal()) throw;
    frame_ = frame;
    depth_ = depth;
    ctl_ = Ctl::None;
    Slot& s = frame_->slots[e.slot];
    s.cell.reset();
    // Binds the thrown value itself, or the message text for an error the interpreter raised.
    s.v = err.value();
    s.bound = true;
  } catch (const std::exception& ex) {
    // Exceptions of other types carry no script value, so the variable gets their text.
    frame_ = frame;
    depth_ = depth;
    ctl_ = Ctl::None;
    Slot& s = frame_->slots[e.slot];
    s.cell.reset();
    s.v = Value(ex.what());
    s.bound = true;
  }
  // The handler runs after the C++ catch has ended, so an error raised in it goes to an enclosing
  // try. A body that succeeded returned earlier and never bound the variable.
  Value r = eval(*e.kids[1]);
  unbind(e.scopeSlots);
  return r;
}

HSCRIPT_NOINLINE Value Interp::evalSwitch(const Expr& e) {
  Value v = eval(*e.kids[0]);
  // kids holds the subject, then each case's values followed by its body, then the default. With
  // caseSizes {2, 1}, values are at 1 and 2, a body at 3, a value at 4, a body at 5 and the
  // default at 6.
  size_t at = 1;
  for (int count : e.caseSizes) {
    bool match = false;
    // Values are evaluated in order up to the first match; only that case's body runs, with no
    // fall-through.
    for (int j = 0; j < count && !match; ++j) match = eval(*e.kids[at + static_cast<size_t>(j)]) == v;
    const Expr& body = *e.kids[at + static_cast<size_t>(count)];
    if (match) return eval(body);
    at += static_cast<size_t>(count) + 1;
  }
  if (e.flag) return eval(*e.kids.back());
  return Value();
}

HSCRIPT_NOINLINE Value Interp::evalArray(const Expr& e) {
  // An unparenthesised pair as the first item makes the literal a map; an empty literal is an
  // array.
  if (!e.kids.empty() && e.kids[0]->op == Op::Binop && e.kids[0]->bop == BinOp::Pair && !e.kids[0]->paren) {
    std::shared_ptr<ScriptMap> map;
    for (const auto& kid : e.kids) {
      if (kid->op != Op::Binop || kid->bop != BinOp::Pair) throw Error(Value("=> expected"), kid->line);
      Value k = eval(*kid->kids[0]);
      Value v = eval(*kid->kids[1]);
      // The first key fixes the kind for the whole literal, so [1 => a, "b" => c] is refused.
      ScriptMap::KeyKind kind = ScriptMap::kindOf(k);
      if (!map)
        map = std::make_shared<ScriptMap>(kind);
      else if (kind != map->keyKind())
        throw Error(Value("Inconsistent key types"), kid->line);
      map->set(k, std::move(v));
    }
    return Value::object(map);
  }
  std::vector<Value> items;
  items.reserve(e.kids.size());
  for (const auto& kid : e.kids) items.push_back(eval(*kid));
  return charged(Value::array(std::move(items)), e.line);
}

HSCRIPT_NOINLINE Value Interp::evalNew(const Expr& e) {
  std::vector<Value> args;
  args.reserve(e.kids.size());
  for (const auto& kid : e.kids) args.push_back(eval(*kid));
  // A registered class name wins; otherwise a global of that name must hold a class value.
  const kit::ClassInfo* cls = kit::Reflect::findClass(e.name);
  if (!cls) {
    Value c;
    const Value* global = variables.find(e.name);
    if (!global) fail("Unknown variable: " + e.name, e.line);
    c = *global;
    if (!c.isClass()) fail("Cannot create " + e.name + " (" + c.typeName() + ")", e.line);
    cls = c.objectClass();
  }
  std::string err;
  Value r = kit::Reflect::create(cls, std::move(args), &err);
  // A null result counts as failure even when no reason was given.
  if (r.isNull()) fail(err.empty() ? "Cannot create " + e.name : err, e.line);
  return r;
}

HSCRIPT_NOINLINE Value Interp::evalFunction(const Expr& e) {
  const FunctionInfo& info = *e.fn;
  Slot* self = nullptr;
  if (e.slot >= 0) {
    // A named function inside a function: a local that its own body can call.
    self = &frame_->slots[e.slot];
    self->v = Value();
    // The cell exists before the captures are collected, so the function can capture itself. It
    // receives the function value at the end, when there is one.
    self->cell = std::make_shared<Cell>();
    self->bound = true;
  }
  auto c = std::make_shared<Closure>();
  // Shares ownership of the tree, since the function may be called long after the script that made
  // it has finished.
  c->program = *frame_->program;
  c->info = &info;
  c->owner = life_;
  c->cells.resize(info.captures.size());
  for (size_t i = 0; i < info.captures.size(); ++i) {
    const Capture& cap = info.captures[i];
    if (cap.fromCapture) {
      // The variable belongs to a function further out; its cell is passed on, so all levels see
      // one variable.
      c->cells[i] = frame_->closure->cells[static_cast<size_t>(cap.index)];
      continue;
    }
    Slot& s = frame_->slots[cap.index];
    // The first capture moves the value from the slot into a new cell, which the frame and later
    // closures then share, so writes on either side are seen by the other. An unbound variable
    // leaves the cell null and falls back to the global.
    if (!s.cell && s.bound) {
      s.cell = std::make_shared<Cell>();
      s.cell->v = std::move(s.v);
      s.v = Value();
    }
    c->cells[i] = s.cell;
  }
  // The list holds weak references, so expired ones are dropped now and then. The next pruning
  // waits for twice the survivors, at least 64: with 100 left it comes at 200, which keeps the
  // average cost per closure small.
  if (closures_.size() >= prunedAt_) {
    std::erase_if(closures_, [](const std::weak_ptr<Closure>& w) { return w.expired(); });
    prunedAt_ = std::max<size_t>(64, closures_.size() * 2);
  }
  closures_.push_back(c);
  Value fn = Value::function(ClosureFn{std::move(c)});
  if (self) self->cell->v = fn;
  // With the flag set the function is also entered as a global under its name.
  if (e.flag) variables.set(e.name, fn);
  return fn;
}

}  // namespace hscript

// The property itself cannot be assigned, but the Value it returns shares the table, so entries
// set through it become globals of the script.
KIT_REFLECT_CLASS(hscript::Interp, "hscript.Interp") {
  cls.readonly("variables", [](hscript::Interp& in) { return in.variables; });
}
