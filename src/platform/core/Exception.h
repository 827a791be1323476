// The library's exception hierarchy. Every failure a user can cause is one of these, carrying the
// English (or localized) sentence the user reads. EAbort is the silent abort: handlers that show
// errors skip it.
#pragma once
#include <stdexcept>
#include <utility>

#include "orvex/platform/core/Types.h"

namespace ox {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const String& message) : std::runtime_error(message) {}
  String Message() const { return what(); }
  virtual const char* ClassName() const { return "Exception"; }
};

#define OX_DECLARE_EXCEPTION(Name, Base)                              \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* ClassName() const override { return #Name; }          \
  }

OX_DECLARE_EXCEPTION(EAbort, Exception);
OX_DECLARE_EXCEPTION(EConvertError, Exception);

// What went wrong in a database, for a program that reacts to it (retry when busy, reconnect
// when the connection was lost) without reading the message.
enum class TDatabaseErrorKind {
  dekOther,
  dekConstraint,       // a unique, foreign-key, not-null or check constraint refused the change
  dekBusy,             // the database or a row is locked by someone else (a timeout, a deadlock)
  dekConnectionLost,   // the connection broke (a server's stays unusable until opened again)
  dekSyntax,           // the statement itself is wrong (syntax, an unknown table or column)
};

// Kind and Code are set where a database said what failed: Code is SQLite's extended result
// code in decimal ("2067") or PostgreSQL's SQLSTATE ("23505"), "" for errors of the library's own.
class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(const String& message) : Exception(message) {}
  EDatabaseError(const String& message, TDatabaseErrorKind kind, String code)
      : Exception(message), kind_(kind), code_(std::move(code)) {}
  const char* ClassName() const override { return "EDatabaseError"; }
  TDatabaseErrorKind Kind() const { return kind_; }
  const String& Code() const { return code_; }

 private:
  TDatabaseErrorKind kind_ = TDatabaseErrorKind::dekOther;
  String code_;
};
OX_DECLARE_EXCEPTION(EInvalidOperation, Exception);
OX_DECLARE_EXCEPTION(EListError, Exception);
OX_DECLARE_EXCEPTION(EStringListError, Exception);
OX_DECLARE_EXCEPTION(EVariantError, Exception);
OX_DECLARE_EXCEPTION(EVariantTypeCastError, EConvertError);
OX_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
OX_DECLARE_EXCEPTION(EStreamError, Exception);
OX_DECLARE_EXCEPTION(EFOpenError, EStreamError);
OX_DECLARE_EXCEPTION(EFCreateError, EStreamError);
OX_DECLARE_EXCEPTION(EReadError, EStreamError);
OX_DECLARE_EXCEPTION(EWriteError, EStreamError);
OX_DECLARE_EXCEPTION(EClassNotFound, EStreamError);
OX_DECLARE_EXCEPTION(EParserError, Exception);
OX_DECLARE_EXCEPTION(EComponentError, Exception);
OX_DECLARE_EXCEPTION(EInvalidArgument, Exception);
OX_DECLARE_EXCEPTION(EOverflow, Exception);
OX_DECLARE_EXCEPTION(EZeroDivide, Exception);

// Raises the silent abort.
[[noreturn]] void Abort();

}  // namespace ox
