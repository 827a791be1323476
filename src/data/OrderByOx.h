// Order strings ("Country DESC, [Last Name] ASC") and the comparison of records by them. One
// parser serves the records view's SortOrder, the memory table's SortByFields and the grid's
// title sorting; each resolves names against its own fields through a callback. The comparison
// rules live here too, so every caller orders nulls, texts and mixed kinds the same way.
// The byte-key form of these rules, used to sort many records fast, is in OrderByKeyOx.h.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

// One item of an order: the field, its direction and text rule.
struct TOrderByItemOx {
  // The dataset field's index, -1 when the item does not name a dataset field.
  int FieldIndex = -1;
  // The store field's index, -1 when the item does not name a store field.
  int MTFieldIndex = -1;
  bool Desc = false;
  // Texts of the case-folding types compare without case.
  bool CaseIns = false;
  // The position among caller-supplied values (external sorting), -1 when not used.
  int ExtObjIndex = -1;
  TFieldType DataType = TFieldType::ftUnknown;
  // The name as resolved (the field's own spelling).
  String FieldName;

  bool operator==(const TOrderByItemOx&) const = default;
};

// An order: items compared in turn, the first that differs deciding.
class TOrderByList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // EListError "List index out of bounds (%d)".
  const TOrderByItemOx& Items(int index) const;
  TOrderByItemOx& Items(int index);
  const std::vector<TOrderByItemOx>& ItemList() const { return items_; }
  TOrderByItemOx& Add(TOrderByItemOx item = {});
  void Clear() { items_.clear(); }

  bool operator==(const TOrderByList&) const = default;

 private:
  std::vector<TOrderByItemOx> items_;
};

// The view's order: names resolved against the store's structure (MTFieldIndex).
class TRecordsViewOrderByList : public TOrderByList {};

// Resolves one name: fills the item's indexes, data type and FieldName and returns true, or
// returns false for a name that is not a field.
using TOrderByResolverOx = std::function<bool(const String& name, TOrderByItemOx& item)>;

// Parses an order string into `out` (which is left untouched on error). Tokens: "," or ";"
// alone, a name in square brackets (blanks and commas allowed inside, "]]" for a "]"), or a run of characters up
// to a blank, "," or ";". Each item is a name followed by any number of ASC and DESC (without
// case); DESC anywhere after the name makes it descending. An empty string gives no items and a
// trailing separator ends the list. Every item takes `caseIns` as its text rule.
// Errors (EDatabaseError), raised at the first offending token from the left:
//   ' Field - "Foo" not found.'   for a name the resolver does not know;
//   ' Invalid token - "Foo"'      for any other token where a separator or direction is
//                                 expected, a separator where a name is expected, or a bracket
//                                 that is never closed.
void ParseOrderByString(std::string_view text, const TOrderByResolverOx& resolve, bool caseIns, TOrderByList& out);

// The data types whose texts fold case when an item ignores case: ftString, ftMemo, ftFmtMemo,
// ftFixedChar, ftWideString and ftOraClob. Other text types (ftFixedWideChar, ftWideMemo,
// ftGuid, ...) always compare with case.
bool IsCaseFoldingOrderType(TFieldType type);

// Null and unassigned values sort together, before everything else.
inline bool IsOrderNull(const TVariant& v) {
  const TVarType t = v.VarType();
  return t == TVarType::varNull || t == TVarType::varEmpty;
}

// One item's comparison of two values, -1, 0 or 1:
//   a null: 0 when b is null too, else -1; b null: 1;
//   the item ignores case and its type folds case: both texts by the user locale without case;
//   both texts of the same kind: by the user locale with case;
//   otherwise the variant comparison, where equal and not comparable both give 0;
//   a descending item negates the result.
int CompareOrderByValues(const TVariant& a, const TVariant& b, const TOrderByItemOx& item);

// The items in turn over two rows of item values (a[i] and b[i] belong to item i); 0 when every
// item gives 0, and callers then break the tie by store position.
int CompareOrderByValueRows(const TOrderByList& order, const TVariant* a, const TVariant* b);

}  // namespace ox
