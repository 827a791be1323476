// The lexer and parser of the dataset filter syntax; binding and evaluation are in
// FilterExpressionEval.cpp. The parser only builds the tree: it knows no function but COUNT(*)
// and leaves every check of meaning to the binder, except that field names are looked up here
// when a record source is given.

#include "orvex/data/FilterExpression.h"

#include <charconv>

#include "orvex/data/FilterExpressionInt.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"

// The grammar, loosest binding first:
//
//   or        := and { OR and }
//   and       := not { AND not }
//   not       := NOT not | predicate
//   predicate := sum [ cmp sum | [NOT] LIKE sum | [NOT] IN "(" or { "," or } ")" | IS [NOT] NULL ]
//   sum       := product { ("+" | "-") product }
//   product   := unary { ("*" | "/") unary }
//   unary     := "-" unary | "+" unary | primary
//   primary   := number | 'text' | #date# | TRUE | FALSE | NULL | field | name "(" [args] ")"
//              | COUNT "(" "*" ")" | "(" or ")"
//   field     := bare name | [any text but "]"] | "text with "" doubled"
//   cmp       := "=" | "<>" | "!=" | "<" | ">" | "<=" | ">="
//
// Keywords are matched without case and are never bare field names (bracket such a field).
// "= NULL" and "<> NULL" mean IS NULL and IS NOT NULL, as the grid writes them for servers that
// want that syntax. A text literal ending in "*" on the right of = or <> compares only the
// characters before the "*" (the classic partial compare), unless foNoPartialCompare is set.
// Numbers use "." whatever the locale, so the filter's meaning does not change with it.

namespace ox {

namespace {

using Node = TFilterExprNode;
using Ptr = TFilterExprNode::Ptr;

// A bare word stays tkIdent whether it is a keyword, a function or a field; the parser decides
// that from its place. tkName comes from brackets or double quotes and is not tested against the
// keywords, so [AND] reads as a field.
enum class TTokKind { tkEnd, tkIdent, tkName, tkText, tkNumber, tkDate, tkLParen, tkRParen, tkComma, tkOp };

struct TToken {
  TTokKind kind = TTokKind::tkEnd;
  String text;          // the identifier, the name or text without quotes, or the operator
  // A view into the text given to the lexer, so tokens must not outlive that text. The end token
  // leaves it empty.
  std::string_view raw; // as written, for messages
  int pos = 0;          // 1-based character index
  TVariant value;       // numbers and dates
};

// The token is copied into the exception, because the view it comes from may be gone by the time
// the error is caught.
[[noreturn]] void SyntaxError(int pos, const String& what, std::string_view token = {}) {
  throw EFilterExpressionError("Syntax error at position " + IntToStr(pos) + ": " + what, pos, String(token));
}

[[noreturn]] void Unexpected(const TToken& t) {
  if (t.kind == TTokKind::tkEnd) SyntaxError(t.pos, "unexpected end of expression");
  SyntaxError(t.pos, "unexpected token '" + String(t.raw) + "'", t.raw);
}

// Bytes from 0x80 up count as letters, so a name holding multi-byte UTF-8 characters is read as
// one identifier without being decoded.
bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number literal; `negative` folds a leading minus in, so the smallest integer reads exactly.
bool NumberValue(std::string_view raw, bool negative, TVariant& out) {
  String text = negative ? "-" + String(raw) : String(raw);
  const char* b = text.data();
  const char* e = b + text.size();
  // A literal with no point or exponent is tried as an integer first. One too large for long long
  // falls through to the floating-point read below, so 9223372036854775808 becomes a double
  // instead of an error.
  if (raw.find_first_of(".eE") == std::string_view::npos) {
    long long i = 0;
    auto r = std::from_chars(b, e, i);
    if (r.ec == std::errc() && r.ptr == e) {
      out = TVariant(i);
      return true;
    }
  }
  double d = 0;
  auto r = std::from_chars(b, e, d);
  // Both checks are needed: from_chars reports a value out of range, such as 1e999, through ec,
  // but leftover characters only through ptr.
  if (r.ec != std::errc() || r.ptr != e) return false;
  out = TVariant(d);
  return true;
}

// Turns the text into tokens in one forward pass over the byte offset i_. The list closes with a
// tkEnd token, even for empty text, and the parser's lookahead depends on that.
class TLexer {
 public:
  explicit TLexer(std::string_view text) : text_(text) {}

  std::vector<TToken> Run() {
    std::vector<TToken> out;
    for (;;) {
      while (i_ < text_.size() && static_cast<unsigned char>(text_[i_]) <= ' ') ++i_;
      TToken t;
      t.pos = CharIndex(i_);
      if (i_ >= text_.size()) {
        // The end token keeps its default kind and sits one past the last character, trailing
        // blanks included: for "a = " it has position 5, which is where a missing operand is
        // reported.
        out.push_back(std::move(t));
        return out;
      }
      std::size_t start = i_;
      char c = text_[i_];
      if (c == '(' || c == ')' || c == ',') {
        t.kind = c == '(' ? TTokKind::tkLParen : (c == ')' ? TTokKind::tkRParen : TTokKind::tkComma);
        ++i_;
      } else if (c == '[') {
        // The first "]" closes the name and there is no escape for it, so a field name containing
        // "]" has to be written in double quotes.
        std::size_t close = text_.find(']', i_ + 1);
        if (close == std::string_view::npos) SyntaxError(t.pos, "unterminated field name", text_.substr(start));
        t.kind = TTokKind::tkName;
        t.text.assign(text_.substr(i_ + 1, close - i_ - 1));
        i_ = close + 1;
        if (t.text.empty()) SyntaxError(t.pos, "empty field name", "[]");
      } else if (c == '"' || c == '\'') {
        t.kind = c == '"' ? TTokKind::tkName : TTokKind::tkText;
        t.text = Quoted(c, t.pos, start);
        if (t.kind == TTokKind::tkName && t.text.empty()) SyntaxError(t.pos, "empty field name", "\"\"");
      } else if (c == '#') {
        std::size_t close = text_.find('#', i_ + 1);
        if (close == std::string_view::npos) SyntaxError(t.pos, "unterminated date", text_.substr(start));
        i_ = close + 1;
        TDateTime d = 0;
        // The date is converted during lexing, so a malformed one is reported before the parser
        // has looked at any token.
        if (!TryFilterTextToDateTime(text_.substr(start + 1, close - start - 1), d))
          SyntaxError(t.pos, "invalid date '" + String(text_.substr(start, i_ - start)) + "'",
                      text_.substr(start, i_ - start));
        t.kind = TTokKind::tkDate;
        t.value = TVariant::FromDateTime(d);
      } else if (IsDigit(c) || (c == '.' && i_ + 1 < text_.size() && IsDigit(text_[i_ + 1]))) {
        LexNumber(t);
      } else if (IsIdentStart(static_cast<unsigned char>(c))) {
        while (i_ < text_.size() && IsIdentChar(static_cast<unsigned char>(text_[i_]))) ++i_;
        t.kind = TTokKind::tkIdent;
        t.text.assign(text_.substr(start, i_ - start));
      } else {
        LexOperator(t);
      }
      // By now i_ is past the whole token, so raw includes the quotes, brackets or # signs that
      // text leaves out.
      t.raw = text_.substr(start, i_ - start);
      out.push_back(std::move(t));
    }
  }

 private:
  // Character index (1-based) of a byte offset; offsets only grow, so counting is incremental.
  int CharIndex(std::size_t offset) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. In "é=1" the "=" is at
    // byte offset 2, but only one character comes before it, so its position is 2.
    for (; countedBytes_ < offset && countedBytes_ < text_.size(); ++countedBytes_)
      if ((static_cast<unsigned char>(text_[countedBytes_]) & 0xC0) != 0x80) ++countedChars_;
    return countedChars_ + 1;
  }

  // Expects i_ on the opening quote and leaves it after the closing one. A doubled quote adds one
  // quote and the scan goes on: 'it''s' appends "it", then the quote, then "s", giving it's. An
  // empty pair returns an empty string, which the caller accepts for text but not for a field
  // name.
  String Quoted(char quote, int pos, std::size_t start) {
    String out;
    ++i_;
    for (;;) {
      std::size_t q = text_.find(quote, i_);
      if (q == std::string_view::npos)
        SyntaxError(pos, quote == '"' ? "unterminated field name" : "unterminated text", text_.substr(start));
      out.append(text_.substr(i_, q - i_));
      i_ = q + 1;
      if (i_ < text_.size() && text_[i_] == quote) {
        out += quote;
        ++i_;
        continue;
      }
      return out;
    }
  }

  // Takes digits, an optional fraction and an optional exponent, then stops without checking what
  // follows. "12abc" therefore gives the number 12 and the identifier abc, and it is the parser
  // that refuses the pair.
  void LexNumber(TToken& t) {
    std::size_t start = i_;
    while (i_ < text_.size() && IsDigit(text_[i_])) ++i_;
    if (i_ < text_.size() && text_[i_] == '.') {
      ++i_;
      while (i_ < text_.size() && IsDigit(text_[i_])) ++i_;
    }
    if (i_ < text_.size() && (text_[i_] == 'e' || text_[i_] == 'E')) {
      // e looks ahead past the sign, and i_ moves only once a digit is found there, so the error
      // branch can still start from the exponent letter.
      std::size_t e = i_ + 1;
      if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
      if (e < text_.size() && IsDigit(text_[e])) {
        while (e < text_.size() && IsDigit(text_[e])) ++e;
        i_ = e;
      } else {
        // "1e" or "2E+": take the whole word so the message shows what was written.
        while (i_ < text_.size() && IsIdentChar(static_cast<unsigned char>(text_[i_]))) ++i_;
        SyntaxError(t.pos, "invalid number '" + String(text_.substr(start, i_ - start)) + "'",
                    text_.substr(start, i_ - start));
      }
    }
    std::string_view raw = text_.substr(start, i_ - start);
    t.kind = TTokKind::tkNumber;
    // "." alone before digits parses as "0." for from_chars.
    String digits = raw.front() == '.' ? "0" + String(raw) : String(raw);
    if (!NumberValue(digits, false, t.value)) SyntaxError(t.pos, "invalid number '" + String(raw) + "'", raw);
    // Kept in the form from_chars accepts, since ParseUnary reads it again with a minus in front:
    // ".5" is stored as "0.5" and can become "-0.5".
    t.text = digits;
  }

  void LexOperator(TToken& t) {
    char c = text_[i_];
    char n = i_ + 1 < text_.size() ? text_[i_ + 1] : '\0';
    t.kind = TTokKind::tkOp;
    // Two-character operators are tested first; otherwise "<=" would split into "<" and "=". A "!"
    // without "=" matches neither test and is rejected below.
    if ((c == '<' && (n == '>' || n == '=')) || (c == '>' && n == '=') || (c == '!' && n == '=')) {
      t.text = String{c, n};
      i_ += 2;
      return;
    }
    if (c == '=' || c == '<' || c == '>' || c == '+' || c == '-' || c == '*' || c == '/') {
      t.text = String(1, c);
      ++i_;
      return;
    }
    // Anything else is one character that starts no token; show it whole even when multi-byte.
    std::size_t start = i_;
    NextCodePoint(text_, i_);
    SyntaxError(t.pos, "unexpected token '" + String(text_.substr(start, i_ - start)) + "'",
                text_.substr(start, i_ - start));
  }

  std::string_view text_;
  std::size_t i_ = 0;
  // How far CharIndex has counted, and the characters found up to there. It resumes from here
  // instead of rescanning, so offsets must be passed in rising order.
  std::size_t countedBytes_ = 0;
  int countedChars_ = 0;
};

// NULL, TRUE and FALSE are listed too, but ParsePrimary lets them through as constants. Aggregate
// names are absent, so a field called Count can be written bare as long as no "(" follows it.
const char* const kKeywords[] = {"AND", "OR", "NOT", "LIKE", "IN", "IS", "NULL", "TRUE", "FALSE"};

bool IsKeywordText(const String& s) {
  for (const char* k : kKeywords)
    if (SameText(s, k)) return true;
  return false;
}

// op is written only on a match; otherwise the caller's value stands.
bool IsAggregateName(const String& s, TFilterExprOp& op) {
  static const struct {
    const char* name;
    TFilterExprOp op;
  } kAggregates[] = {{"SUM", TFilterExprOp::fxoSum},
                     {"COUNT", TFilterExprOp::fxoCount},
                     {"MIN", TFilterExprOp::fxoMin},
                     {"MAX", TFilterExprOp::fxoMax},
                     {"AVG", TFilterExprOp::fxoAvg}};
  for (const auto& a : kAggregates)
    if (SameText(s, a.name)) {
      op = a.op;
      return true;
    }
  return false;
}

// Recursive descent with one method per grammar level, each leaving i_ on the first token it did
// not use. Two limits share kFilterMaxDepth: TDepthGuard bounds the recursion, which parentheses
// deepen without adding nodes, and Checked bounds the tree height, which a long sum deepens
// without recursing.
class TParser {
 public:
  TParser(std::vector<TToken> tokens, const TFilterExprOptions& options, const IFilterRecordSource* source)
      : toks_(std::move(tokens)), options_(options), source_(source) {}

  Ptr Run() {
    // Empty or blank text is not an error: it yields a null tree, which callers must expect.
    if (Peek().kind == TTokKind::tkEnd) return nullptr;
    Ptr root = ParseOr();
    // Whatever the grammar could not attach ends up here, such as the ")" in "a = 1)" or the
    // second "<" in "a < b < c".
    if (Peek().kind != TTokKind::tkEnd) Unexpected(Peek());
    return root;
  }

 private:
  // Counts the parser's own recursion: parentheses, arguments, NOT and unary minus chains.
  struct TDepthGuard {
    TParser& p;
    explicit TDepthGuard(TParser& parser) : p(parser) {
      if (++p.depth_ > kFilterMaxDepth) SyntaxError(p.Peek().pos, "expression is nested too deeply");
    }
    ~TDepthGuard() { --p.depth_; }
  };

  // Looking past the end gives the tkEnd token, so lookahead needs no bounds check by its callers.
  // The token list must not be empty.
  const TToken& Peek(std::size_t k = 0) const {
    std::size_t j = i_ + k;
    return j < toks_.size() ? toks_[j] : toks_.back();
  }
  // Does not step past tkEnd. The returned reference stays valid after further calls because toks_
  // is not changed once the parser is built.
  const TToken& Take() {
    const TToken& t = Peek();
    if (i_ + 1 < toks_.size()) ++i_;
    return t;
  }
  bool IsWord(const TToken& t, const char* word) const { return t.kind == TTokKind::tkIdent && SameText(t.text, word); }
  bool IsOp(const TToken& t, const char* op) const { return t.kind == TTokKind::tkOp && t.text == op; }
  void Expect(TTokKind kind) {
    if (Peek().kind != kind) Unexpected(Peek());
    Take();
  }
  Ptr Checked(Ptr node) {
    if (node->Depth() > kFilterMaxDepth) SyntaxError(node->Position(), "expression is nested too deeply");
    return node;
  }

  Ptr ParseOr() {
    // Parentheses, IN items and call arguments all come back through ParseOr, so this guard counts
    // a level for each of these nestings.
    TDepthGuard guard(*this);
    return ParseChain("OR", TFilterExprOp::fxoOr, &TParser::ParseAnd);
  }
  Ptr ParseAnd() { return ParseChain("AND", TFilterExprOp::fxoAnd, &TParser::ParseNot); }

  // A run of one logical operator becomes one node with all its operands, so long AND lists
  // from the grid's filter row stay shallow.
  Ptr ParseChain(const char* word, TFilterExprOp op, Ptr (TParser::*next)()) {
    int pos = Peek().pos;
    Ptr first = (this->*next)();
    // A lone operand is returned as it is, so a Logical node made here has at least two operands.
    // "a AND b AND c" gives one node with three, placed at the position of a rather than of an
    // AND.
    if (!IsWord(Peek(), word)) return first;
    std::vector<Ptr> operands;
    operands.push_back(std::move(first));
    while (IsWord(Peek(), word)) {
      Take();
      operands.push_back((this->*next)());
    }
    return Checked(Node::Logical(op, std::move(operands), pos));
  }

  // NOT takes a whole predicate, so "NOT a = 1" means NOT (a = 1). It is not accepted as an
  // operand further down: in "a = NOT b" ParsePrimary rejects it.
  Ptr ParseNot() {
    if (!IsWord(Peek(), "NOT")) return ParsePredicate();
    TDepthGuard guard(*this);
    int pos = Take().pos;
    return Checked(Node::Unary(TFilterExprOp::fxoNot, ParseNot(), pos));
  }

  // Reads one sum and at most one comparison after it. With no comparison the sum itself is the
  // result, which lets a bare field or call stand as a condition.
  Ptr ParsePredicate() {
    Ptr left = ParseSum();
    const TToken& t = Peek();
    if (t.kind == TTokKind::tkOp) {
      TFilterExprOp op;
      if (t.text == "=")
        op = TFilterExprOp::fxoEqual;
      else if (t.text == "<>" || t.text == "!=")
        op = TFilterExprOp::fxoNotEqual;
      else if (t.text == "<")
        op = TFilterExprOp::fxoLess;
      else if (t.text == ">")
        op = TFilterExprOp::fxoGreater;
      else if (t.text == "<=")
        op = TFilterExprOp::fxoLessOrEqual;
      else if (t.text == ">=")
        op = TFilterExprOp::fxoGreaterOrEqual;
      else
        return left;
      int pos = Take().pos;
      return MakeCompare(op, std::move(left), ParseSum(), pos);
    }
    bool negate = false;
    int notPos = t.pos;
    // NOT is taken only when LIKE or IN follows it. In "a NOT b" it is left in place, and the
    // unused token is rejected further up.
    if (IsWord(t, "NOT") && (IsWord(Peek(1), "LIKE") || IsWord(Peek(1), "IN"))) {
      Take();
      negate = true;
    }
    Ptr node;
    if (IsWord(Peek(), "LIKE")) {
      int pos = Take().pos;
      node = Node::Like(std::move(left), ParseSum(), pos);
    } else if (IsWord(Peek(), "IN")) {
      int pos = Take().pos;
      Expect(TTokKind::tkLParen);
      std::vector<Ptr> items;
      // The first item is parsed unconditionally, so "IN ()" fails on the ")".
      items.push_back(ParseOr());
      while (Peek().kind == TTokKind::tkComma) {
        Take();
        items.push_back(ParseOr());
      }
      Expect(TTokKind::tkRParen);
      node = Node::In(std::move(left), std::move(items), pos);
    } else if (IsWord(Peek(), "IS")) {
      int pos = Take().pos;
      bool isNot = false;
      if (IsWord(Peek(), "NOT")) {
        Take();
        isNot = true;
      }
      if (!IsWord(Peek(), "NULL")) Unexpected(Peek());
      Take();
      // IS NOT NULL has an operator of its own and is not wrapped in a NOT node, unlike NOT LIKE
      // and NOT IN.
      node = Node::Unary(isNot ? TFilterExprOp::fxoIsNotNull : TFilterExprOp::fxoIsNull, std::move(left), pos);
    } else {
      return left;
    }
    node = Checked(std::move(node));
    if (negate) node = Checked(Node::Unary(TFilterExprOp::fxoNot, std::move(node), notPos));
    return node;
  }

  Ptr MakeCompare(TFilterExprOp op, Ptr left, Ptr right, int pos) {
    bool equality = op == TFilterExprOp::fxoEqual || op == TFilterExprOp::fxoNotEqual;
    auto isNullConst = [](const Ptr& n) {
      return n->NodeClass() == TFilterNodeClass::fncConstant && n->Value().IsNull();
    };
    // This looks at literals on either side, so "NULL = a" also becomes a IS NULL. A field that
    // merely holds null in some record still goes through an ordinary compare.
    if (equality && (isNullConst(right) || isNullConst(left))) {
      Ptr other = isNullConst(right) ? std::move(left) : std::move(right);
      return Checked(Node::Unary(op == TFilterExprOp::fxoEqual ? TFilterExprOp::fxoIsNull : TFilterExprOp::fxoIsNotNull,
                                 std::move(other), pos));
    }
    // Only a literal on the right qualifies: 'Smi*' = Name compares the star as text. Name =
    // 'Smi*' becomes a compare with "Smi" and length 3. One star is removed, so 'a**' compares the
    // two characters "a*".
    if (equality && !options_.FilterOptions.Contains(TFilterOption::foNoPartialCompare) &&
        right->NodeClass() == TFilterNodeClass::fncConstant && right->Value().IsText()) {
      const String& text = *right->Value().TextPtr();
      if (!text.empty() && text.back() == '*') {
        String prefix = text.substr(0, text.size() - 1);
        // The length is in characters, not bytes: 'Mü*' gives 2 although its prefix takes 3 bytes
        // in UTF-8.
        int length = static_cast<int>(Utf8Length(prefix));
        int textPos = right->Position();
        return Checked(Node::Compare(op, std::move(left), Node::Constant(TVariant(std::move(prefix)), textPos), pos,
                                     length));
      }
    }
    return Checked(Node::Compare(op, std::move(left), std::move(right), pos));
  }

  Ptr ParseSum() {
    Ptr left = ParseProduct();
    // Looping instead of recursing makes the operators group to the left: 10 - 4 - 3 is built as
    // (10 - 4) - 3. Every step puts the earlier tree one level lower, so Checked is what stops an
    // overlong sum.
    while (IsOp(Peek(), "+") || IsOp(Peek(), "-")) {
      const TToken& t = Take();
      TFilterExprOp op = t.text == "+" ? TFilterExprOp::fxoAdd : TFilterExprOp::fxoSub;
      left = Checked(Node::Binary(op, std::move(left), ParseProduct(), t.pos));
    }
    return left;
  }

  Ptr ParseProduct() {
    // Operands are unary expressions, so "a * -b" needs no parentheses.
    Ptr left = ParseUnary();
    while (IsOp(Peek(), "*") || IsOp(Peek(), "/")) {
      const TToken& t = Take();
      TFilterExprOp op = t.text == "*" ? TFilterExprOp::fxoMul : TFilterExprOp::fxoDiv;
      left = Checked(Node::Binary(op, std::move(left), ParseUnary(), t.pos));
    }
    return left;
  }

  Ptr ParseUnary() {
    if (IsOp(Peek(), "-") || IsOp(Peek(), "+")) {
      TDepthGuard guard(*this);
      const TToken& sign = Take();
      // A plus sign leaves no node, so +a gives the same tree as a.
      if (sign.text == "+") return ParseUnary();
      // A minus before a number literal belongs to the literal: -5 is one constant.
      if (Peek().kind == TTokKind::tkNumber) {
        const TToken& num = Take();
        TVariant v;
        // The literal is read again from its text instead of negating the token's value. For
        // -9223372036854775808 the lexer saw the digits without the sign and stored a double; with
        // the minus they fit long long exactly.
        if (!NumberValue(num.text, true, v)) SyntaxError(num.pos, "invalid number '" + String(num.raw) + "'", num.raw);
        return Node::Constant(std::move(v), sign.pos);
      }
      return Checked(Node::Unary(TFilterExprOp::fxoNegate, ParseUnary(), sign.pos));
    }
    return ParsePrimary();
  }

  // Handles a single operand. t stays usable after Take, and a parenthesised expression returns
  // its inner tree with no node to mark the parentheses.
  Ptr ParsePrimary() {
    const TToken& t = Peek();
    switch (t.kind) {
      case TTokKind::tkNumber:
      case TTokKind::tkDate: Take(); return Node::Constant(t.value, t.pos);
      case TTokKind::tkText: Take(); return Node::Constant(TVariant(t.text), t.pos);
      case TTokKind::tkName: Take(); return MakeField(t);
      case TTokKind::tkLParen: {
        Take();
        Ptr inner = ParseOr();
        Expect(TTokKind::tkRParen);
        return inner;
      }
      case TTokKind::tkIdent: break;
      default: Unexpected(t);
    }
    // A keyword here stands where an operand is needed, as in "a = AND".
    if (IsKeywordText(t.text) && !IsWord(t, "NULL") && !IsWord(t, "TRUE") && !IsWord(t, "FALSE")) Unexpected(t);
    Take();
    if (IsWord(t, "NULL")) return Node::Constant(TVariant::Null(), t.pos);
    if (IsWord(t, "TRUE")) return Node::Constant(TVariant(true), t.pos);
    if (IsWord(t, "FALSE")) return Node::Constant(TVariant(false), t.pos);
    // The "(" alone separates a call from a field. A bracketed name never gets this far, so
    // [Sum](x) is a field followed by an unexpected "(".
    if (Peek().kind == TTokKind::tkLParen) return ParseCall(t);
    return MakeField(t);
  }

  // Called with the name already taken and "(" as the next token.
  Ptr ParseCall(const TToken& name) {
    TDepthGuard guard(*this);
    Take();  // "("
    TFilterExprOp aggregate = TFilterExprOp::fxoNone;
    // With the Aggregate option off, SUM(x) becomes an ordinary function node, and its meaning is
    // left to the binder.
    bool isAggregate = options_.Aggregate && IsAggregateName(name.text, aggregate);
    std::vector<Ptr> args;
    // The ")" is checked before anything is taken. In "COUNT(* 2)" the star goes to the argument
    // parser, which rejects it. COUNT(*) itself has no argument: the aggregate node gets a null
    // child, the function node an empty list.
    if (SameText(name.text, "COUNT") && IsOp(Peek(), "*") && Peek(1).kind == TTokKind::tkRParen) {
      Take();
      Take();
      if (isAggregate) return Node::Aggregate(TFilterExprOp::fxoCount, nullptr, name.pos);
      return Node::Function(name.text, std::move(args), name.pos);
    }
    if (Peek().kind != TTokKind::tkRParen) {
      args.push_back(ParseOr());
      while (Peek().kind == TTokKind::tkComma) {
        Take();
        args.push_back(ParseOr());
      }
    }
    Expect(TTokKind::tkRParen);
    // An aggregate name with no argument or several, such as SUM(a, b), is not refused here but
    // passed on as a function node.
    if (isAggregate && args.size() == 1) return Checked(Node::Aggregate(aggregate, std::move(args[0]), name.pos));
    return Checked(Node::Function(name.text, std::move(args), name.pos));
  }

  // The node stores the name and not the index that was found. Without a source the name goes in
  // unchecked.
  Ptr MakeField(const TToken& t) {
    if (source_ && source_->FieldIndex(t.text) < 0)
      throw EFilterExpressionError(Format("Field '%s' not found", {t.text}), t.pos, t.text);
    return Node::Field(t.text, t.pos);
  }

  std::vector<TToken> toks_;
  std::size_t i_ = 0;
  int depth_ = 0;
  TFilterExprOptions options_;
  // Not owned, and may be null, in which case field names are not looked up.
  const IFilterRecordSource* source_;
};

}  // namespace

TFilterExprNode::Ptr ParseFilterExpression(std::string_view text, const TFilterExprOptions& options,
                                           const IFilterRecordSource* source) {
  // The whole text is lexed before parsing starts, so a lexical error is reported ahead of an
  // earlier grammar error: "a = = 'x" complains of the unterminated text, not of the second "=".
  // The tokens point into the caller's text and not into the temporary lexer, so they outlast it.
  return TParser(TLexer(text).Run(), options, source).Run();
}

}  // namespace ox
