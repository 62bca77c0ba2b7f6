#pragma once
// Reads a song script into a tree (see Ast.h). The first error stops parsing: it throws
// hscript::Error with the line at fault. Trees deeper than kMaxNesting (brackets, blocks, operator
// chains and `else if` chains all count) are refused, so running and freeing a tree stays shallow.
#include <memory>
#include <string_view>

#include "hscript/Ast.h"
#include "hscript/Error.h"

namespace hscript {

inline constexpr int kMaxNesting = 500;

std::shared_ptr<const Program> parse(std::string_view text);

}  // namespace hscript
