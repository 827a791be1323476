// Byte keys for orders: each item's value becomes bytes whose plain byte order (memcmp) equals
// CompareOrderByValues, so sorting a million records compares short byte strings instead of
// calling the collator for every pair. Texts become ICU sort keys of the same collation the
// Ansi* functions use; numbers, dates and booleans order-preserving fixed-width bytes; a
// descending item has its bytes inverted. Kinds with no such form (decimals, time stamps, byte
// arrays, variants) end the key: those items and all after them compare by value.
#pragma once
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <unicode/uversion.h>

#include "orvex/data/OrderByOx.h"

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace ox {

class TOrderByKeyEncoderOx {
 public:
  // An encoder for no order: every key is empty.
  TOrderByKeyEncoderOx();
  // Prepares the collators of the current collation locale for the order's text items.
  explicit TOrderByKeyEncoderOx(const TOrderByList& order);
  TOrderByKeyEncoderOx(TOrderByKeyEncoderOx&&) noexcept;
  TOrderByKeyEncoderOx& operator=(TOrderByKeyEncoderOx&&) noexcept;
  ~TOrderByKeyEncoderOx();

  int ItemCount() const { return static_cast<int>(codecs_.size()); }
  // The leading items the byte key covers; items from here on compare by value.
  int EncodedCount() const { return encodedCount_; }
  // Appends item `item`'s encoding of `value` (item < EncodedCount()). A value of another kind
  // than the item's data type stores is first converted to that kind; one that does not
  // convert encodes as null.
  void AppendItem(int item, const TVariant& value, String& out);
  // The same for a non-null text value given by its bytes, when item `item` encodes texts;
  // false (nothing appended) for items of other kinds.
  bool AppendTextItem(int item, std::string_view text, String& out);

 private:
  enum class TCodec : unsigned char { kcInt, kcCurrency, kcDouble, kcBool, kcText, kcTextFolded, kcNone };
  struct TItemCodec {
    TCodec Codec;
    bool Desc;
  };

  void AppendText(const String& text, bool folded, String& out);
  void AppendSortKey(const icu::Collator& collator, std::string_view text, String& out);

  std::vector<TItemCodec> codecs_;
  int encodedCount_ = 0;
  std::unique_ptr<icu::Collator> withCase_;
  std::unique_ptr<icu::Collator> withoutCase_;
  String localeName_;
  std::vector<unsigned char> buffer_;
  // Recently seen texts and their keys: columns such as country codes repeat a few values over
  // millions of records. Bounded, so distinct-valued columns only pay a failed lookup.
  std::unordered_map<String, String> cache_[2];
};

}  // namespace ox
