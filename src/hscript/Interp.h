#pragma once
// Runs parsed song scripts over kit values. The game reaches the script only through `variables`
// (the global table: named functions of the program's top level end up there) and function values;
// the script reaches the game only through what the game put in `variables` and what the reflection
// registry holds.
//
// Every entry from the game (execute, call, a script function called back by the kit) gets a budget
// of steps (a loop pass or a script call); script calls nest at most kMaxCallDepth deep and never
// closer to the end of the native stack than a safe margin. A script function value that outlives
// its interpreter (or is called after dispose) does nothing and gives null.
//
// Memory: each string is at most kMaxStringLength bytes and each list kMaxArrayLength long, and all
// the strings and lists one interpreter holds together (in its globals, its functions' captured
// variables and the frames running) at most kMaxHeldBytes. What a script makes or is handed is
// counted as it comes; past a while the interpreter counts what it still holds, and past the bound
// the script stops with "Script memory exhausted" on its line and is disposed (its memory freed).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hscript/Ast.h"
#include "hscript/Error.h"
#include "kit/Value.h"

namespace hscript {

struct Cell {
  kit::Value v;
};
struct Closure;
struct Slot;
struct Frame;

class Interp : public std::enable_shared_from_this<Interp> {
 public:
  static constexpr int kMaxCallDepth = 1000;
  // Holds a 10^6-pass loop ten times over; stops an endless loop in well under a second.
  static constexpr std::int64_t kDefaultStepBudget = 10'000'000;
  // 512 MiB: thirty-two texts of the largest length, far past what a song's script keeps.
  static constexpr std::size_t kMaxHeldBytes = std::size_t{512} << 20;

  Interp();
  ~Interp();
  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;

  // The global table (a kit map). A new interpreter holds null, true, false and trace.
  kit::Value variables;

  // Runs a program; top-level named functions become entries of `variables`. Throws Error.
  kit::Value execute(const std::shared_ptr<const Program>& program);
  // Calls a function value (a script function or a host one) with arguments. Throws Error.
  kit::Value call(const kit::Value& fn, std::vector<kit::Value> args);

  void setStepBudget(std::int64_t steps) { budget_ = steps; }
  std::int64_t stepBudget() const { return budget_; }
  // True while script code of this interpreter runs.
  bool running() const { return active_ > 0; }

  // Ends the interpreter's life: its functions forget the scopes they captured (breaking the cycles
  // between them), become inert, and the global table is emptied.
  void dispose();

 private:
  friend struct Closure;
  friend struct ClosureFn;
  struct Entry;
  enum class Ctl : std::uint8_t { None, Break, Continue, Return };

  kit::Value eval(const Expr& e);
  kit::Value evalCall(const Expr& e);
  kit::Value evalMethodCall(const Expr& e);
  kit::Value evalAssign(const Expr& e);
  kit::Value evalIncDec(const Expr& e);
  kit::Value evalFor(const Expr& e);
  kit::Value evalWhile(const Expr& e);
  kit::Value evalTry(const Expr& e);
  kit::Value evalSwitch(const Expr& e);
  kit::Value evalArray(const Expr& e);
  kit::Value evalNew(const Expr& e);
  kit::Value evalFunction(const Expr& e);
  kit::Value evalBlock(const Expr& e);

  kit::Value readGlobal(const Expr& e) const;
  void write(const Expr& target, const kit::Value& v);
  kit::Value getField(const kit::Value& obj, const std::string& name, int line);
  void setField(const kit::Value& obj, const std::string& name, const kit::Value& v, int line);
  kit::Value getIndex(const kit::Value& obj, const kit::Value& index, int line);
  void setIndex(const kit::Value& obj, const kit::Value& index, const kit::Value& v, int line);
  kit::Value callValue(const kit::Value& fn, std::vector<kit::Value>& args, const std::string& callee, int line);
  kit::Value callMember(const kit::Value& obj, const std::string& name, std::vector<kit::Value>& args, int line);
  kit::Value callClosure(Closure& c, std::vector<kit::Value>& args, int line);
  // A script function called by host code: contained when it is an entry from the game.
  static kit::Value invoke(const std::shared_ptr<Closure>& c, std::vector<kit::Value>& args);
  void loopBody(const Expr& body, bool& stop);
  void unbind(const std::vector<int>& slots);
  // Counts a string or list the script made or was handed (other kinds cost nothing).
  void charge(const kit::Value& v, int line) {
    if (v.isString())
      chargeBytes(v.stringView().size(), line);
    else if (v.isArray())
      chargeBytes(v.size() * sizeof(kit::Value), line);
  }
  void chargeBytes(std::size_t bytes, int line) {
    made_ += bytes;
    if (made_ > recountAt_) recount(line);
  }
  kit::Value charged(kit::Value v, int line) {
    charge(v, line);
    return v;
  }
  // Counts what the interpreter holds; throws past kMaxHeldBytes.
  void recount(int line);
  std::size_t heldBytes() const;
  void step(int line) {
    if (--steps_ < 0) throw Error(Error::Kind::Runtime, "Script ran too long", line, true);
  }

  Frame* frame_ = nullptr;
  int depth_ = 0;
  int active_ = 0;
  int line_ = 0;
  std::int64_t budget_ = kDefaultStepBudget;
  std::int64_t steps_ = 0;
  Ctl ctl_ = Ctl::None;
  kit::Value ret_;
  std::shared_ptr<Interp*> life_;
  std::vector<std::weak_ptr<Closure>> closures_;
  size_t prunedAt_ = 64;
  // Bytes of strings and lists made or taken in since the last count, and when to count again: after
  // as much again as was held (so counting stays a small share of the work), at least 64 MiB, at
  // most what is left below the bound.
  std::size_t made_ = 0;
  std::size_t recountAt_ = std::size_t{64} << 20;
  bool exhausted_ = false;  // disposed when the outermost entry ends
};

}  // namespace hscript
