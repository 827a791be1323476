// The expression tree of filter expressions: what the parser produces and the evaluator binds.
// Nodes are immutable once built and own their operands. Callers other than the parser (the
// grid's filter row, grouping, the pivot engine) may build trees directly through the factories;
// the evaluator checks every node it is given, so a node it cannot run is refused with the
// "Operator <class:operator> not supported." message rather than misread.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "orvex/platform/core/Types.h"
#include "orvex/platform/core/Variant.h"

namespace ox {

// The values are part of the "Operator <%d:%d> not supported." message: append, never reorder.
enum class TFilterNodeClass : std::uint8_t {
  fncField,      // a field of the record, by name
  fncConstant,   // a value as parsed
  fncUnary,      // NOT, unary minus, IS NULL, IS NOT NULL: one operand
  fncBinary,     // AND, OR (two or more operands); + - * / (two)
  fncCompare,    // = <> < > <= >= (two), LIKE (value, pattern), IN (value, then the list)
  fncFunction,   // a scalar function by name, with its arguments
  fncAggregate,  // SUM, COUNT, MIN, MAX, AVG over the accountable records: one operand or none
};

enum class TFilterExprOp : std::uint8_t {
  fxoNone,
  fxoNot,
  fxoNegate,
  fxoIsNull,
  fxoIsNotNull,
  fxoAnd,
  fxoOr,
  fxoAdd,
  fxoSub,
  fxoMul,
  fxoDiv,
  fxoEqual,
  fxoNotEqual,
  fxoLess,
  fxoGreater,
  fxoLessOrEqual,
  fxoGreaterOrEqual,
  fxoLike,
  fxoIn,
  fxoFunction,
  fxoSum,
  fxoCount,  // without an operand: COUNT(*)
  fxoMin,
  fxoMax,
  fxoAvg,
};

// How a comparison, LIKE or IN treats letter case: as the expression's options say, or fixed
// by the node itself.
enum class TFilterCaseRule : std::uint8_t { fcrDefault, fcrCaseSensitive, fcrCaseInsensitive };

// Nesting deeper than this is refused by the parser and the evaluator alike, so that neither
// recursion can run out of stack on hostile input.
constexpr int kFilterMaxDepth = 256;

class TFilterExprNode {
 public:
  using Ptr = std::unique_ptr<const TFilterExprNode>;

  // The general form, for any class and operator; the factories below are the usual way in.
  // `position` is the 1-based character index in the source text (0 when built by hand).
  TFilterExprNode(TFilterNodeClass nodeClass, TFilterExprOp op, std::vector<Ptr> args, String name = {},
                  TVariant value = {}, int position = 0);

  static Ptr Field(String name, int position = 0);
  static Ptr Constant(TVariant value, int position = 0);
  static Ptr Unary(TFilterExprOp op, Ptr operand, int position = 0);
  static Ptr Binary(TFilterExprOp op, Ptr left, Ptr right, int position = 0);
  // AND or OR over two or more operands.
  static Ptr Logical(TFilterExprOp op, std::vector<Ptr> operands, int position = 0);
  // `partialLength` >= 0 compares only that many leading characters of text operands (the
  // classic trailing-'*' prefix match); -1 compares whole texts.
  static Ptr Compare(TFilterExprOp op, Ptr left, Ptr right, int position = 0, int partialLength = -1,
                     TFilterCaseRule caseRule = TFilterCaseRule::fcrDefault);
  static Ptr Like(Ptr value, Ptr pattern, int position = 0,
                  TFilterCaseRule caseRule = TFilterCaseRule::fcrDefault);
  static Ptr In(Ptr value, std::vector<Ptr> items, int position = 0,
                TFilterCaseRule caseRule = TFilterCaseRule::fcrDefault);
  // `name` as written; the evaluator compares function names without case.
  static Ptr Function(String name, std::vector<Ptr> args, int position = 0);
  // `operand` may be null for COUNT(*).
  static Ptr Aggregate(TFilterExprOp op, Ptr operand, int position = 0);

  TFilterNodeClass NodeClass() const { return class_; }
  TFilterExprOp Operator() const { return op_; }
  const std::vector<Ptr>& Args() const { return args_; }
  int ArgCount() const { return static_cast<int>(args_.size()); }
  const TFilterExprNode& Arg(int i) const { return *args_.at(static_cast<std::size_t>(i)); }
  // The field's or the function's name.
  const String& Name() const { return name_; }
  // The constant's value.
  const TVariant& Value() const { return value_; }
  int Position() const { return position_; }
  int PartialLength() const { return partialLength_; }
  TFilterCaseRule CaseRule() const { return caseRule_; }
  // 1 for a leaf; one more than the deepest operand otherwise.
  int Depth() const { return depth_; }

 private:
  TFilterNodeClass class_;
  TFilterExprOp op_;
  std::vector<Ptr> args_;
  String name_;
  TVariant value_;
  int position_ = 0;
  int partialLength_ = -1;
  TFilterCaseRule caseRule_ = TFilterCaseRule::fcrDefault;
  int depth_ = 1;
};

// The tree written back in the filter syntax, fully parenthesised, fields in brackets, texts in
// single quotes with quotes doubled, numbers with ".", date-times as #yyyy-mm-dd hh:nn:ss.zzz#.
// Parsing the result gives the same tree, so it serves as a canonical form.
String FilterExprToText(const TFilterExprNode& node);

}  // namespace ox
