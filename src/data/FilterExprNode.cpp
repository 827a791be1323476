// Node construction and the canonical text form. The text form is what tests compare parse
// results by, and what a caller shows when it needs to display a tree it built itself.

#include "orvex/data/FilterExprNode.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/NumberFormat.h"

namespace ox {

// Builds the nodes of a filter expression tree and writes a finished tree back as filter text. The
// factories all end in this constructor, which takes operands that already exist, so a tree grows
// from its leaves up and ownership moves into the parent. FilterExprToText hands the root to
// Write, which appends to one shared output string and reaches the operands through WriteArgs,
// while small helpers spell constants, operators and aggregate names. Unary, binary and compare
// nodes are each put in parentheses, so the text does not depend on operator precedence.
TFilterExprNode::TFilterExprNode(TFilterNodeClass nodeClass, TFilterExprOp op, std::vector<Ptr> args, String name,
                                 TVariant value, int position)
    : class_(nodeClass), op_(op), args_(std::move(args)), name_(std::move(name)), value_(std::move(value)),
      position_(position) {
  // Reads args_, because the parameter has been moved from. Each operand already stores its own
  // depth, so nothing recurses: a field has 1, NOT over it 2, and an addition of operands with
  // depths 2 and 1 has 3. Null operands are skipped here; binding in the evaluator refuses them.
  for (const Ptr& a : args_)
    if (a) depth_ = std::max(depth_, a->depth_ + 1);
}

TFilterExprNode::Ptr TFilterExprNode::Field(String name, int position) {
  return std::make_unique<const TFilterExprNode>(TFilterNodeClass::fncField, TFilterExprOp::fxoNone,
                                                 std::vector<Ptr>{}, std::move(name), TVariant(), position);
}

TFilterExprNode::Ptr TFilterExprNode::Constant(TVariant value, int position) {
  return std::make_unique<const TFilterExprNode>(TFilterNodeClass::fncConstant, TFilterExprOp::fxoNone,
                                                 std::vector<Ptr>{}, String(), std::move(value), position);
}

TFilterExprNode::Ptr TFilterExprNode::Unary(TFilterExprOp op, Ptr operand, int position) {
  // The vector is filled with push_back because an initializer list can only be copied from, and a
  // unique_ptr cannot be copied.
  std::vector<Ptr> args;
  args.push_back(std::move(operand));
  return std::make_unique<const TFilterExprNode>(TFilterNodeClass::fncUnary, op, std::move(args), String(),
                                                 TVariant(), position);
}

TFilterExprNode::Ptr TFilterExprNode::Binary(TFilterExprOp op, Ptr left, Ptr right, int position) {
  std::vector<Ptr> args;
  // Left goes in first: subtraction, division and joining texts depend on operand 0 being the left
  // side.
  args.push_back(std::move(left));
  args.push_back(std::move(right));
  return std::make_unique<const TFilterExprNode>(TFilterNodeClass::fncBinary, op, std::move(args), String(),
                                                 TVariant(), position);
}

TFilterExprNode::Ptr TFilterExprNode::Logical(TFilterExprOp op, std::vector<Ptr> operands, int position) {
  // Shares the node class of Binary but takes a whole list, so a AND b AND c can be one node that
  // adds one level of depth instead of two. The number of operands is not checked here; binding
  // refuses fewer than two.
  return std::make_unique<const TFilterExprNode>(TFilterNodeClass::fncBinary, op, std::move(operands), String(),
                                                 TVariant(), position);
}

TFilterExprNode::Ptr TFilterExprNode::Compare(TFilterExprOp op, Ptr left, Ptr right, int position,
                                              int partialLength, TFilterCaseRule caseRule) {
  std::vector<Ptr> args;
  args.push_back(std::move(left));
  args.push_back(std::move(right));
  // Created as non-const so that the two extra fields can still be set; the return converts it to
  // a pointer to const, and from then on the node is fixed.
  auto node = std::make_unique<TFilterExprNode>(TFilterNodeClass::fncCompare, op, std::move(args), String(),
                                                TVariant(), position);
  // Every negative length is stored as -1, the mark for comparing whole texts. Zero stays zero and
  // means a prefix of no characters.
  node->partialLength_ = partialLength < 0 ? -1 : partialLength;
  node->caseRule_ = caseRule;
  return node;
}

TFilterExprNode::Ptr TFilterExprNode::Like(Ptr value, Ptr pattern, int position, TFilterCaseRule caseRule) {
  auto node = Compare(TFilterExprOp::fxoLike, std::move(value), std::move(pattern), position, -1, caseRule);
  return node;
}

TFilterExprNode::Ptr TFilterExprNode::In(Ptr value, std::vector<Ptr> items, int position, TFilterCaseRule caseRule) {
  std::vector<Ptr> args;
  args.reserve(items.size() + 1);
  args.push_back(std::move(value));
  // The tested value is operand 0 and the list starts at operand 1, an order that Write and the
  // evaluator's binding both rely on. X IN (1, 2) therefore has three operands.
  for (Ptr& item : items) args.push_back(std::move(item));
  auto node = std::make_unique<TFilterExprNode>(TFilterNodeClass::fncCompare, TFilterExprOp::fxoIn,
                                                std::move(args), String(), TVariant(), position);
  node->caseRule_ = caseRule;
  return node;
}

TFilterExprNode::Ptr TFilterExprNode::Function(String name, std::vector<Ptr> args, int position) {
  return std::make_unique<const TFilterExprNode>(TFilterNodeClass::fncFunction, TFilterExprOp::fxoFunction,
                                                 std::move(args), std::move(name), TVariant(), position);
}

TFilterExprNode::Ptr TFilterExprNode::Aggregate(TFilterExprOp op, Ptr operand, int position) {
  std::vector<Ptr> args;
  // A null operand leaves the list empty instead of storing a null in it. The empty list is what
  // Write prints as * and what binding accepts as COUNT(*).
  if (operand) args.push_back(std::move(operand));
  return std::make_unique<const TFilterExprNode>(TFilterNodeClass::fncAggregate, op, std::move(args), String(),
                                                 TVariant(), position);
}

// ---- text form ----

namespace {

// Doubling the quote inside the text keeps it from ending the literal early: O'Neil becomes
// 'O''Neil'.
String Quoted(const String& text, char quote) {
  String out(1, quote);
  for (char c : text) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  return out;
}

String DoubleText(double d) {
  char buf[64];
  // Without a precision argument to_chars gives the shortest text that reads back as the same
  // double, and it ignores the locale. 0.1 stays 0.1, while 5 comes out as 5 and gets its .0
  // below.
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  String s(buf, r.ptr);
  // Keep the literal a floating one when read back, so the tree is the same.
  if (std::isfinite(d) && s.find_first_of(".eE") == String::npos) s += ".0";
  return s;
}

String TwoDigits(int v, int width = 2) {
  // Pads on the left and never cuts: 5 becomes 05, 7 with width 3 becomes 007, and a longer number
  // stays whole.
  String s = IntToStr(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

String DateText(TDateTime v) {
  int y, mo, d, h, mi, s, ms;
  // A value that cannot be split into calendar parts is written as a plain number instead.
  if (!TryDecodeDateTime(v, y, mo, d, h, mi, s, ms)) return DoubleText(v);
  return "#" + TwoDigits(y, 4) + "-" + TwoDigits(mo) + "-" + TwoDigits(d) + " " + TwoDigits(h) + ":" +
         TwoDigits(mi) + ":" + TwoDigits(s) + "." + TwoDigits(ms, 3) + "#";
}

String ConstantText(const TVariant& v) {
  switch (v.VarType()) {
    case TVarType::varNull:
    case TVarType::varEmpty: return "NULL";
    case TVarType::varBoolean: return v.RawInt() ? "TRUE" : "FALSE";
    case TVarType::varDate: return DateText(v.RawDouble());
    case TVarType::varSQLTimeStamp:
    case TVarType::varSQLTimeStampOffset: return DateText(v.AsDateTime());
    case TVarType::varSingle:
    case TVarType::varDouble: return DoubleText(v.AsDouble());
    default: break;
  }
  if (v.IsText()) return Quoted(*v.TextPtr(), '\'');
  // varUInt64 needs its own conversion, since its upper half does not fit the signed integer that
  // the other ordinals are read as.
  if (v.IsOrdinal()) return v.VarType() == TVarType::varUInt64 ? UIntToStr(v.RawUInt()) : IntToStr(v.RawInt());
  // The invariant settings keep the user's decimal separator out of the text.
  if (v.IsNumeric()) return v.AsString(TFormatSettings::Invariant());
  return Quoted(v.AsString(TFormatSettings::Invariant()), '\'');
}

const char* OperatorText(TFilterExprOp op) {
  switch (op) {
    case TFilterExprOp::fxoAnd: return " AND ";
    case TFilterExprOp::fxoOr: return " OR ";
    case TFilterExprOp::fxoAdd: return " + ";
    case TFilterExprOp::fxoSub: return " - ";
    case TFilterExprOp::fxoMul: return " * ";
    case TFilterExprOp::fxoDiv: return " / ";
    case TFilterExprOp::fxoEqual: return " = ";
    case TFilterExprOp::fxoNotEqual: return " <> ";
    case TFilterExprOp::fxoLess: return " < ";
    case TFilterExprOp::fxoGreater: return " > ";
    case TFilterExprOp::fxoLessOrEqual: return " <= ";
    case TFilterExprOp::fxoGreaterOrEqual: return " >= ";
    case TFilterExprOp::fxoLike: return " LIKE ";
    default: return " ? ";
  }
}

const char* AggregateName(TFilterExprOp op) {
  switch (op) {
    case TFilterExprOp::fxoSum: return "SUM";
    case TFilterExprOp::fxoCount: return "COUNT";
    case TFilterExprOp::fxoMin: return "MIN";
    case TFilterExprOp::fxoMax: return "MAX";
    case TFilterExprOp::fxoAvg: return "AVG";
    default: return "?";
  }
}

void Write(const TFilterExprNode& n, String& out);

// Starting at `from` lets IN write its value separately and then only the list. The separator goes
// before every operand but the first one written.
void WriteArgs(const TFilterExprNode& n, int from, const char* sep, String& out) {
  for (int i = from; i < n.ArgCount(); ++i) {
    if (i > from) out += sep;
    Write(n.Arg(i), out);
  }
}

void Write(const TFilterExprNode& n, String& out) {
  switch (n.NodeClass()) {
    case TFilterNodeClass::fncField:
      // A ] inside the name would close the bracket form too soon, so a name such as a]b is
      // written in double quotes instead.
      out += n.Name().find(']') == String::npos ? "[" + n.Name() + "]" : Quoted(n.Name(), '"');
      return;
    case TFilterNodeClass::fncConstant: out += ConstantText(n.Value()); return;
    case TFilterNodeClass::fncUnary:
      out += '(';
      if (n.Operator() == TFilterExprOp::fxoNot) out += "NOT ";
      if (n.Operator() == TFilterExprOp::fxoNegate) out += "-";
      WriteArgs(n, 0, ", ", out);
      if (n.Operator() == TFilterExprOp::fxoIsNull) out += " IS NULL";
      if (n.Operator() == TFilterExprOp::fxoIsNotNull) out += " IS NOT NULL";
      out += ')';
      return;
    case TFilterNodeClass::fncBinary:
      out += '(';
      // The operator serves as the separator, so an AND of three operands reads (a AND b AND c).
      WriteArgs(n, 0, OperatorText(n.Operator()), out);
      out += ')';
      return;
    case TFilterNodeClass::fncCompare:
      out += '(';
      if (n.Operator() == TFilterExprOp::fxoIn) {
        if (n.ArgCount() > 0) Write(n.Arg(0), out);
        out += " IN (";
        WriteArgs(n, 1, ", ", out);
        out += ')';
      } else {
        // With a partial length and a text constant on the right, the star goes in just before the
        // closing quote, turning 'ab' into 'ab*'.
        WriteArgs(n, 0, OperatorText(n.Operator()), out);
        // The parser's partial compare came from a trailing '*' on the text.
        if (n.PartialLength() >= 0 && n.ArgCount() == 2 && n.Arg(1).NodeClass() == TFilterNodeClass::fncConstant &&
            n.Arg(1).Value().IsText() && out.back() == '\'')
          out.insert(out.size() - 1, "*");
      }
      out += ')';
      return;
    case TFilterNodeClass::fncFunction:
      out += n.Name();
      out += '(';
      WriteArgs(n, 0, ", ", out);
      out += ')';
      return;
    case TFilterNodeClass::fncAggregate:
      out += AggregateName(n.Operator());
      out += '(';
      if (n.ArgCount() == 0)
        out += '*';
      else
        WriteArgs(n, 0, ", ", out);
      out += ')';
      return;
  }
}

}  // namespace

String FilterExprToText(const TFilterExprNode& node) {
  String out;
  Write(node, out);
  return out;
}

}  // namespace ox
