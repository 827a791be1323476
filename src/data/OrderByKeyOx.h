// Byte keys for orders: each item's value becomes bytes whose plain byte order (memcmp) equals
// CompareOrderByValues, so sorting a million records compares short byte strings instead of
// calling the collator for every pair. Texts become ICU sort keys of the same collation the
// Ansi* functions use; numbers, dates and booleans order-preserving fixed-width bytes; a
// descending item has its bytes inverted. Kinds with no such form (decimals, time stamps, byte
// arrays, variants) end the key: those items and all after them compare by value.
#pragma once
#include <memory>
#include <string_view>
#include <cstdint>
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

  // Keys for a whole list of `total` records at once. Texts may repeat across a list far more
  // than the small cache kept between runs can catch, so a run may remember every text it meets
  // until EndBulk — when a sample of the list's texts (SampleText, between BeginBulk and the
  // first key) shows that they repeat enough to pay for it.
  void BeginBulk(std::size_t total);
  void SampleText(int item, std::string_view text);
  void EndBulk();

 private:
  enum class TCodec : unsigned char { kcInt, kcCurrency, kcDouble, kcBool, kcText, kcTextFolded, kcNone };
  struct TItemCodec {
    TCodec Codec;
    bool Desc;
  };

  // Texts and their sort keys in one arena with an open-addressing index: a lookup is one hash
  // and one compare, a miss allocates nothing.
  class TTextKeyCache {
   public:
    // The key of `text` appended to `out`; false when it is not cached.
    bool Append(std::string_view text, std::uint64_t hash, String& out) const;
    void Add(std::string_view text, std::uint64_t hash, std::string_view key);
    std::size_t Count() const { return count_; }
    std::size_t Bytes() const { return arena_.size() + slots_.size() * sizeof(TSlot); }
    void Clear();

   private:
    struct TSlot {
      std::uint64_t Hash;
      std::uint32_t Offset, TextSize, KeySize;
    };
    void Grow();
    std::vector<TSlot> slots_;
    String arena_;
    std::size_t count_ = 0;
  };

  void AppendText(std::string_view text, bool folded, String& out);
  void AppendSortKey(const icu::Collator& collator, std::string_view text, String& out);

  std::vector<TItemCodec> codecs_;
  int encodedCount_ = 0;
  std::unique_ptr<icu::Collator> withCase_;
  std::unique_ptr<icu::Collator> withoutCase_;
  String localeName_;
  std::vector<unsigned char> buffer_;
  // Seen texts and their keys: columns such as country codes repeat a few values over millions
  // of records. Bounded, so distinct-valued columns only pay a failed lookup.
  TTextKeyCache cache_[2];
  // Per cache: whether the running bulk run lets it grow past the small limit, and the sampled
  // texts' hashes that decide it.
  bool bulkGrow_[2] = {false, false};
  bool sampling_ = false;
  std::size_t bulkTotal_ = 0;
  std::vector<std::uint64_t> samples_[2];
  void DecideBulk();
};

}  // namespace ox
