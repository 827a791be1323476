// Filter expressions in the dataset filter syntax: parsing into a TFilterExprNode tree, binding
// it to a record source, and evaluating it record by record. The records view, the memory
// table's extra filters, grouping, the search panel and the pivot engine all read records
// through IFilterRecordSource, so none of them copies values for the evaluator. The grammar is
// described in FilterExpressionParser.cpp, the evaluation rules in FilterExpressionEval.cpp.
#pragma once
#include <exception>
#include <memory>
#include <string_view>

#include "orvex/data/FilterExprNode.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

// A syntax error, an unknown field, or a tree the evaluator cannot run. Syntax errors read
// "Syntax error at position 12: unexpected token ')'"; Position() is the 1-based character
// index and Token() the offending token (both 0 and empty when the error has no place).
class EFilterExpressionError : public EParserError {
 public:
  explicit EFilterExpressionError(const String& message, int position = 0, String token = {})
      : EParserError(message), position_(position), token_(std::move(token)) {}
  const char* ClassName() const override { return "EFilterExpressionError"; }
  int Position() const { return position_; }
  const String& Token() const { return token_; }

 private:
  int position_;
  String token_;
};

struct TFilterExprOptions {
  // foCaseInsensitive: texts compare, match and look up without case.
  // foNoPartialCompare: a trailing '*' in a text compared with = or <> is an ordinary character.
  TFilterOptions FilterOptions;
  // SUM, COUNT, COUNT(*), MIN, MAX and AVG are aggregates over the accountable records.
  bool Aggregate = false;
};

// Where the evaluator reads records. A record is whatever the source hands out; the evaluator
// only passes the pointer back.
class IFilterRecordSource {
 public:
  virtual ~IFilterRecordSource() = default;
  // The field's index, names compared without case; -1 when there is none.
  virtual int FieldIndex(std::string_view name) const = 0;
  // Read once when binding: a text compared with a date-time field is read as a date there.
  virtual TFieldType FieldType(int index) const = 0;
  // The field's value. A source that stores values returns its own (no copy is made); one that
  // computes them puts the value into `scratch` and returns that.
  virtual const TVariant& FieldValue(const void* record, int index, TVariant& scratch) const = 0;
  // A text field's bytes without making a variant of them, for sources whose texts are not held
  // in variants; false (the default) sends the evaluator to FieldValue.
  virtual bool FieldText(const void* record, int index, std::string_view& out) const { return false; }
  // The records aggregates run over (the view's visible records, or a tree's accountable
  // nodes). Sources that never serve aggregate expressions keep the defaults.
  virtual int AccountableRecordCount() const { return 0; }
  virtual const void* AccountableRecord(int index) const { return nullptr; }
};

// Collects the errors of one filter pass, so a caller can report the first one once instead of
// once per record.
class TFilterErrorSink {
 public:
  void Clear();
  bool HasError() const { return count_ > 0; }
  int ErrorCount() const { return count_; }
  const String& FirstMessage() const { return firstMessage_; }
  std::exception_ptr FirstError() const { return first_; }
  // Raises the first recorded error again; does nothing when there was none.
  void RaiseFirst() const;
  // Records the exception being handled; call from inside a catch block.
  void RecordCurrent(const String& message);

 private:
  int count_ = 0;
  String firstMessage_;
  std::exception_ptr first_;
};

// The tree of `text`, or null when the text is empty or blank. With a source, every field name
// must exist there ("Field 'X' not found").
TFilterExprNode::Ptr ParseFilterExpression(std::string_view text, const TFilterExprOptions& options = {},
                                           const IFilterRecordSource* source = nullptr);

// A parsed and bound expression. Evaluation keeps no state, so one expression may serve several
// threads as long as its source does.
class TFilterExpression {
 public:
  // The empty expression: accepts every record.
  TFilterExpression();
  // Parses and binds. Raises EFilterExpressionError for syntax errors, unknown fields and the
  // evaluator's refusals ("Operator <%d:%d> not supported.", "Unsupported function: %s",
  // "Incorrect number of arguments in function <%s>"), all found here rather than per record;
  // a text that cannot become the date it is compared with raises EConvertError.
  // The source must outlive the expression.
  TFilterExpression(std::string_view text, const IFilterRecordSource* source, const TFilterExprOptions& options = {});
  // Binds a tree built elsewhere; the same checks as above.
  TFilterExpression(TFilterExprNode::Ptr tree, const IFilterRecordSource* source,
                    const TFilterExprOptions& options = {});
  TFilterExpression(TFilterExpression&&) noexcept;
  TFilterExpression& operator=(TFilterExpression&&) noexcept;
  ~TFilterExpression();

  bool IsEmpty() const { return tree_ == nullptr; }
  // The text it was parsed from (empty for a tree given directly).
  const String& Text() const { return text_; }
  const TFilterExprNode* Tree() const { return tree_.get(); }
  const TFilterExprOptions& Options() const { return options_; }

  // The value of the expression for one record: a Boolean, null, or any value for arithmetic
  // and functions. In aggregate mode `record` may be null; fields outside an aggregate then
  // read as null. Errors of evaluation (a division by zero, a text that is no number) raise.
  TVariant Evaluate(const void* record) const;
  // Evaluate turned into a decision: null is false, without an error.
  bool Accepts(const void* record) const;
  // The same, but an error only rejects the record and is recorded in `errors`.
  bool Accepts(const void* record, TFilterErrorSink& errors) const;

 private:
  class TProgram;  // the bound form, private to FilterExpressionEval.cpp

  void Bind(const IFilterRecordSource* source);

  String text_;
  TFilterExprOptions options_;
  TFilterExprNode::Ptr tree_;
  std::unique_ptr<const TProgram> program_;
};

}  // namespace ox
