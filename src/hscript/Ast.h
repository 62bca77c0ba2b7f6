#pragma once
// The tree a song script parses to. Names are resolved while parsing: a variable is a slot of its
// function's frame, a cell captured from an enclosing function, or a name of the global table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/Value.h"

namespace hscript {

enum class Op : std::uint8_t {
  Const,
  Local,   // slot of the current frame (falls back to the global of that name while unbound)
  Upval,   // cell captured by the current function (same fallback)
  Global,  // name in the global table
  Var,
  Block,
  Assign,
  Field,
  Index,
  Call,
  MethodCall,
  Binop,
  And,
  Or,
  Not,
  Neg,
  BitNot,
  IncDec,
  If,
  While,
  DoWhile,
  For,
  Break,
  Continue,
  Return,
  Function,
  New,
  Throw,
  Try,
  Switch,
  ArrayLit,
  ObjectLit,
  Comprehension,
  Push,  // appends to the comprehension's array in `slot`
};

enum class BinOp : std::uint8_t {
  None,
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  Shl,
  Shr,
  UShr,
  BitAnd,
  BitOr,
  BitXor,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  Range,
  Pair,  // "=>" (only meaningful inside a map literal)
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// A capture of a function: a slot of the enclosing frame, or a cell the enclosing function captured.
struct Capture {
  bool fromCapture = false;
  int index = 0;
};

struct FunctionInfo {
  std::string name;  // empty for anonymous functions
  std::vector<std::string> params;
  std::vector<bool> optional;
  int required = 0;  // parameters without "?"
  int slotCount = 0;  // parameters take slots 0..params-1
  std::vector<Capture> captures;
  std::vector<std::string> captureNames;
  const Expr* body = nullptr;
};

struct Expr {
  Op op = Op::Const;
  BinOp bop = BinOp::None;
  bool flag = false;  // IncDec: prefix; Function: stored as a global; Switch: has default; Assign: compound
  bool paren = false;  // written in parentheses
  int line = 0;
  int depth = 1;  // height of the tree below and including this node
  int slot = -1;
  kit::Value value;  // Const
  std::string name;  // variable, field, class or function name
  std::vector<ExprPtr> kids;
  std::vector<int> scopeSlots;  // slots that end with this node (block, loop, catch)
  std::vector<std::string> names;  // object literal keys
  std::vector<int> caseSizes;  // Switch: number of values of each case
  FunctionInfo* fn = nullptr;  // Function
};

struct Program {
  std::vector<std::unique_ptr<FunctionInfo>> functions;
  FunctionInfo* main = nullptr;  // the top level
  ExprPtr root;
};

}  // namespace hscript
