// The library's exception hierarchy. Every failure a user can cause is one of these, carrying the
// English (or localized) sentence the user reads. EAbort is the silent abort: handlers that show
// errors skip it.
#pragma once
#include <stdexcept>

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
OX_DECLARE_EXCEPTION(EDatabaseError, Exception);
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
