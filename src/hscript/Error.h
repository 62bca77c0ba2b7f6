#pragma once
// Errors of song scripts: what went wrong and on which line. Parse errors, run-time errors and values
// a script throws all travel as Error; renderError gives the one text the game shows for them.
#include <exception>
#include <string>

#include "kit/Value.h"

namespace hscript {

class Error : public std::exception {
 public:
  enum class Kind { Syntax, Runtime, Thrown };

  Error(Kind kind, std::string message, int line, bool fatal = false)
      : kind_(kind), message_(std::move(message)), line_(line), fatal_(fatal), text_(render()) {}
  // A value thrown by the script's `throw`.
  Error(kit::Value thrown, int line)
      : kind_(Kind::Thrown), message_(thrown.toString()), line_(line), thrown_(std::move(thrown)), text_(render()) {}

  Kind kind() const { return kind_; }
  // The message without the position ("Unknown variable: x").
  const std::string& message() const { return message_; }
  int line() const { return line_; }
  // What a script's `catch` binds: the thrown value, or the message of an interpreter error.
  kit::Value value() const { return kind_ == Kind::Thrown ? thrown_ : kit::Value(message_); }
  // Errors a script cannot catch (the step budget, the depth limits): they always end the entry.
  bool fatal() const { return fatal_; }
  // "hscript:<line>: <message>".
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string render() const { return "hscript:" + std::to_string(line_) + ": " + message_; }

  Kind kind_;
  std::string message_;
  int line_ = 0;
  bool fatal_ = false;
  kit::Value thrown_;
  std::string text_;
};

// The text shown for an error: "hscript:<line>: <message>".
inline std::string renderError(const Error& e) { return e.what(); }

}  // namespace hscript
