// TRecordLayoutOx: how the values of one record lie packed in a block of bytes, one slot per
// field sized by the field's value kind: integers, booleans and floats at their own width,
// date-times and currency in 8 bytes, texts in 16 (up to 15 bytes inline, longer ones in a block
// of their own), and every other kind (byte arrays, decimals, time stamps, variants, references)
// in a whole TVariant. Null and empty are two bits per field. A million records of a few scalar
// and short text fields then cost tens of bytes each instead of a variant (32 bytes and a text
// block) per value.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "orvex/platform/core/Variant.h"

namespace ox {

class TRecordLayoutOx {
 public:
  enum class Slot : std::uint8_t { Int8, Int16, Int32, Int64, Bool, Single, Double, Text, Variant };

  TRecordLayoutOx() = default;
  // One slot per value kind; varVariantOx (0xFF) and unknown kinds take a whole variant.
  explicit TRecordLayoutOx(const std::vector<TVarType>& kinds);

  std::size_t Count() const { return fields_.size(); }
  std::size_t Size() const { return size_; }
  // Whether a block holds anything that must be freed (texts, variants).
  bool Trivial() const { return trivial_; }

  // Every value null.
  void Init(std::byte* block) const;
  void Destroy(std::byte* block) const;
  // The value in its field's kind, null or empty.
  TVariant Get(const std::byte* block, std::size_t i) const;
  bool IsNull(const std::byte* block, std::size_t i) const;
  // A text field's bytes without making a variant; false for null, empty and other slots.
  bool TextView(const std::byte* block, std::size_t i, std::string_view& out) const;
  // Stores a value that has the field's kind, or is null or empty; any other kind is converted
  // first (which may raise, leaving the slot as it was).
  void Set(std::byte* block, std::size_t i, const TVariant& value) const;
  void Set(std::byte* block, std::size_t i, TVariant&& value) const;
  TVarType Kind(std::size_t i) const { return fields_[i].Kind; }
  // A signed integer or floating field's value as a double without making a variant: 1 with the
  // value in `out`, 0 for null or empty, -1 for a field of another kind (read it with Get).
  int DoubleView(const std::byte* block, std::size_t i, double& out) const {
    const Field& f = fields_[i];
    if (f.SlotKind == Slot::Variant) return -1;
    const std::byte* p = block + f.Offset;
    switch (f.Kind) {
      case TVarType::varShortInt: return ReadAs<std::int8_t>(block, i, p, out);
      case TVarType::varSmallint: return ReadAs<std::int16_t>(block, i, p, out);
      case TVarType::varInteger: return ReadAs<std::int32_t>(block, i, p, out);
      case TVarType::varInt64: return ReadAs<std::int64_t>(block, i, p, out);
      case TVarType::varSingle: return ReadAs<float>(block, i, p, out);
      case TVarType::varDouble: return ReadAs<double>(block, i, p, out);
      default: return -1;
    }
  }
  // Whether the value is `key` where that is plain from the bytes (integers and texts of the
  // field's kind): 1 equal, 0 different, -1 when only a comparison of variants can tell.
  int QuickEqual(const std::byte* block, std::size_t i, const TVariant& key) const {
    const Field& f = fields_[i];
    const TVarType kind = key.VarType();
    if (kind != f.Kind || Tag(block, i) != kValue) return -1;
    if (kind == TVarType::varInteger) {
      std::int32_t v;
      std::memcpy(&v, block + f.Offset, sizeof v);
      return v == key.RawInt() ? 1 : 0;
    }
    return QuickEqualSlow(block, i, key);
  }

 private:
  struct Field {
    std::uint32_t Offset;
    Slot SlotKind;
    TVarType Kind;
  };
  enum : std::uint8_t { kValue = 0, kNull = 1, kEmpty = 2 };
  std::uint8_t Tag(const std::byte* block, std::size_t i) const {
    return static_cast<std::uint8_t>((static_cast<unsigned>(block[tagOffset_ + i / 4]) >> (i % 4 * 2)) & 3u);
  }
  int QuickEqualSlow(const std::byte* block, std::size_t i, const TVariant& key) const;
  template <typename T>
  int ReadAs(const std::byte* block, std::size_t i, const std::byte* p, double& out) const {
    if (Tag(block, i) != kValue) return 0;
    T v;
    std::memcpy(&v, p, sizeof v);
    out = static_cast<double>(v);
    return 1;
  }
  void SetTag(std::byte* block, std::size_t i, std::uint8_t tag) const;
  void Clear(std::byte* block, std::size_t i) const;
  void Put(std::byte* block, std::size_t i, const TVariant& value) const;

  std::vector<Field> fields_;
  std::uint32_t tagOffset_ = 0;
  std::uint32_t size_ = 0;
  bool trivial_ = true;
};

}  // namespace ox
