// The order-string parser and the value comparison of orders; see OrderByOx.h. The parser reads
// tokens and resolves each name as it meets it, so the first offending token from the left is
// the one reported, and the caller's list only changes once the whole string has been read.
#include "orvex/data/OrderByOx.h"

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The difference between tkName and tkBracketed matters to the parser: a bracketed "[DESC]" is a
// field name where a name is expected and never a direction.
struct TToken {
  enum Kind { tkEnd, tkSeparator, tkName, tkBracketed } Kind = tkEnd;
  String Text;
};

// Holds only a view, so the text must outlive the tokenizer. Each call of Next moves pos_ past the
// token it returns.
class TOrderTokenizer {
 public:
  explicit TOrderTokenizer(std::string_view text) : text_(text) {}

  TToken Next() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    TToken t;
    // The token still has its default kind tkEnd, and pos_ stays at the end, so further calls give
    // tkEnd again.
    if (pos_ >= text_.size()) return t;
    const char c = text_[pos_];
    if (c == ',' || c == ';') {
      ++pos_;
      t.Kind = TToken::tkSeparator;
      t.Text.assign(1, c);
      return t;
    }
    if (c == '[') {
      // "]]" inside the brackets is one "]" of the name.
      std::size_t i = pos_ + 1;
      for (;; ++i) {
        // A bracket that is never closed is reported from the "[" to the end of the text, in its
        // raw form.
        if (i >= text_.size()) InvalidToken(text_.substr(pos_));
        if (text_[i] != ']') {
          t.Text.push_back(text_[i]);
        } else if (i + 1 < text_.size() && text_[i + 1] == ']') {
          t.Text.push_back(']');
          // Skips the second "]" of the pair; the loop's own step then moves on. In "[a]]b]" the
          // pair at 2 and 3 adds one "]", reading resumes at 4, and the "]" at 5 closes the name
          // "a]b".
          ++i;
        } else {
          break;
        }
      }
      t.Kind = TToken::tkBracketed;
      pos_ = i + 1;
      return t;
    }
    // The run has at least one character, since blanks, separators and "[" were dealt with above.
    // A bracket further in does not end it: "a[b]" is one name.
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != ',' && text_[pos_] != ';') ++pos_;
    t.Kind = TToken::tkName;
    t.Text = String(text_.substr(start, pos_ - start));
    return t;
  }

  [[noreturn]] static void InvalidToken(std::string_view token) {
    throw EDatabaseError(" Invalid token - \"" + String(token) + "\"");
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const TOrderByItemOx& TOrderByList::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

TOrderByItemOx& TOrderByList::Items(int index) {
  // Shares the bounds check of the const overload; the cast only takes off the const added here,
  // as this object is not const.
  return const_cast<TOrderByItemOx&>(static_cast<const TOrderByList*>(this)->Items(index));
}

TOrderByItemOx& TOrderByList::Add(TOrderByItemOx item) {
  // The returned reference points into the vector, so a later Add may leave it dangling.
  items_.push_back(std::move(item));
  return items_.back();
}

void ParseOrderByString(std::string_view text, const TOrderByResolverOx& resolve, bool caseIns, TOrderByList& out) {
  TOrderByList parsed;
  TOrderTokenizer tokens(text);
  // True at the start and after each separator. ",A" and "A,,B" therefore raise at the separator
  // met while a name is due, while "A," just ends the loop with one item.
  bool expectName = true;
  for (TToken t = tokens.Next(); t.Kind != TToken::tkEnd; t = tokens.Next()) {
    if (expectName) {
      if (t.Kind == TToken::tkSeparator) TOrderTokenizer::InvalidToken(t.Text);
      TOrderByItemOx item;
      item.FieldName = t.Text;
      // An empty resolver function counts as one that knows no names; calling it would throw
      // std::bad_function_call instead.
      if (!resolve || !resolve(t.Text, item))
        throw EDatabaseError(" Field - \"" + t.Text + "\" not found.");
      // Set after the resolver has run, so whatever it wrote to CaseIns or Desc is overwritten.
      item.CaseIns = caseIns;
      item.Desc = false;
      parsed.Add(std::move(item));
      expectName = false;
      continue;
    }
    if (t.Kind == TToken::tkSeparator) {
      expectName = true;
    } else if (t.Kind == TToken::tkName && SameText(t.Text, "DESC")) {
      // An item is sure to exist here, because expectName turns false only after an Add.
      parsed.Items(parsed.Count() - 1).Desc = true;
    } else if (t.Kind == TToken::tkName && SameText(t.Text, "ASC")) {
      // Ascending is the default; a DESC anywhere after the name still wins.
    } else {
      // A bracketed token is reported by its unescaped text, without the brackets.
      TOrderTokenizer::InvalidToken(t.Text);
    }
  }
  out = std::move(parsed);
}

bool IsCaseFoldingOrderType(TFieldType type) {
  switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftOraClob: return true;
    default: return false;
  }
}

int CompareOrderByValues(const TVariant& a, const TVariant& b, const TOrderByItemOx& item) {
  int r;
  const bool aNull = IsOrderNull(a);
  const bool bNull = IsOrderNull(b);
  if (aNull) {
    r = bNull ? 0 : -1;
  } else if (bNull) {
    r = 1;
  } else if (item.CaseIns && IsCaseFoldingOrderType(item.DataType)) {
    const String* ta = a.TextPtr();
    const String* tb = b.TextPtr();
    // When either value holds no text to point at, both are converted to strings and compared that
    // way.
    r = (ta && tb) ? AnsiCompareText(*ta, *tb) : AnsiCompareText(a.AsString(), b.AsString());
  } else if (a.IsText() && a.VarType() == b.VarType()) {
    // Texts of two different kinds do not come here but go to the variant comparison below.
    r = AnsiCompareStr(*a.TextPtr(), *b.TextPtr());
  } else {
    switch (VarCompareValue(a, b)) {
      case TVariantRelationship::vrLessThan: r = -1; break;
      case TVariantRelationship::vrGreaterThan: r = 1; break;
      default: r = 0; break;
    }
  }
  // The null results are negated as well: a null against a value gives -1 ascending and 1
  // descending, so nulls come last in a descending item.
  return item.Desc ? -r : r;
}

int CompareOrderByValueRows(const TOrderByList& order, const TVariant* a, const TVariant* b) {
  const std::vector<TOrderByItemOx>& items = order.ItemList();
  // Both rows must hold at least as many values as the order has items; nothing here checks it.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int c = CompareOrderByValues(a[i], b[i], items[i]);
    if (c != 0) return c;
  }
  return 0;
}

}  // namespace ox
