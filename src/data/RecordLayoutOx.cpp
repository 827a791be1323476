// Packed record values; see RecordLayoutOx.h.
#include "orvex/data/RecordLayoutOx.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "orvex/data/MTDataFieldOx.h"

namespace ox {

namespace {

using S = TRecordLayoutOx::Slot;

// A slot fixes only the width and the way of storing. Signed and unsigned kinds share one, and the
// exact kind kept in Field tells Get how to read the bytes back.
S SlotOf(TVarType kind) {
  switch (kind) {
    case TVarType::varShortInt:
    case TVarType::varByte: return S::Int8;
    case TVarType::varSmallint:
    case TVarType::varWord: return S::Int16;
    case TVarType::varInteger:
    case TVarType::varLongWord: return S::Int32;
    case TVarType::varInt64:
    case TVarType::varUInt64:
    case TVarType::varCurrency: return S::Int64;
    case TVarType::varBoolean: return S::Bool;
    case TVarType::varSingle: return S::Single;
    case TVarType::varDouble:
    case TVarType::varDate: return S::Double;
    case TVarType::varString:
    case TVarType::varUString:
    case TVarType::varOleStr: return S::Text;
    default: return S::Variant;
  }
}

std::uint32_t SizeOf(S slot) {
  switch (slot) {
    case S::Int8:
    case S::Bool: return 1;
    case S::Int16: return 2;
    case S::Int32:
    case S::Single: return 4;
    case S::Int64:
    case S::Double: return 8;
    case S::Text: return 16;
    case S::Variant: return sizeof(TVariant);
  }
  return sizeof(TVariant);
}

// A text slot: up to 15 bytes inline with the length in the last byte, or a pointer to a block
// of its own (length first) with kLong in the last byte.
constexpr std::size_t kInlineText = 15;
// Cannot be mistaken for an inline length, which is at most 15.
constexpr std::uint8_t kLong = 0xFF;

// Header of a heap block whose characters follow it directly in the same allocation, with no
// terminating zero.
struct LongText {
  std::uint32_t Length;
  char* Chars() { return reinterpret_cast<char*>(this + 1); }
};

// Meaningful only while the slot's last byte is kLong; otherwise these bytes are inline text.
LongText* LongOf(const std::byte* slot) {
  LongText* p;
  std::memcpy(&p, slot, sizeof p);
  return p;
}

// The view points into the slot itself or into its heap block, so it ends when the slot is
// overwritten or freed.
std::string_view TextOf(const std::byte* slot) {
  const auto len = static_cast<std::uint8_t>(slot[kInlineText]);
  if (len != kLong) return {reinterpret_cast<const char*>(slot), len};
  LongText* p = LongOf(slot);
  return {p->Chars(), p->Length};
}

// Resetting the last byte turns the slot into an empty inline text. A second FreeText then does
// nothing, which matters because Destroy frees text slots without looking at their tags.
void FreeText(std::byte* slot) {
  if (static_cast<std::uint8_t>(slot[kInlineText]) == kLong) ::operator delete(LongOf(slot));
  slot[kInlineText] = std::byte{0};
}

// Does not release what the slot held, so FreeText must run first. A text of 15 bytes fills bytes
// 0 to 14 with its length in byte 15; one of 16 bytes goes to a heap block of 4 + 16 = 20 bytes.
void PutText(std::byte* slot, std::string_view text) {
  if (text.size() <= kInlineText) {
    std::memcpy(slot, text.data(), text.size());
    slot[kInlineText] = static_cast<std::byte>(text.size());
    return;
  }
  auto* p = static_cast<LongText*>(::operator new(sizeof(LongText) + text.size()));
  p->Length = static_cast<std::uint32_t>(text.size());
  std::memcpy(p->Chars(), text.data(), text.size());
  std::memcpy(slot, &p, sizeof p);
  slot[kInlineText] = static_cast<std::byte>(kLong);
}

// Copying through memcpy avoids reading the bytes through a pointer of another type.
template <typename T>
T Load(const std::byte* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void Store(std::byte* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// The variant was created in raw bytes by placement new in Init; launder gives a pointer to that
// object. Use it only between Init and Destroy.
TVariant* VariantAt(std::byte* p) { return std::launder(reinterpret_cast<TVariant*>(p)); }
const TVariant* VariantAt(const std::byte* p) { return std::launder(reinterpret_cast<const TVariant*>(p)); }

}  // namespace

TRecordLayoutOx::TRecordLayoutOx(const std::vector<TVarType>& kinds) {
  fields_.resize(kinds.size());
  // Widest slots first, so that every slot sits at its natural alignment without padding.
  std::vector<std::size_t> order(kinds.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only the offsets follow this order; fields_ stays indexed by field number. Being stable, the
  // sort keeps fields of equal width in their given order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return SizeOf(SlotOf(kinds[a])) > SizeOf(SlotOf(kinds[b])); });
  // For the kinds varBoolean, varInt64, varInteger the offsets become 12, 0 and 8. The tags start
  // at 13 and take (3 * 2 + 7) / 8 = 1 byte, and the end at 14 is rounded up to a size of 16.
  std::uint32_t offset = 0;
  for (std::size_t i : order) {
    const S slot = SlotOf(kinds[i]);
    fields_[i] = Field{offset, slot, kinds[i]};
    offset += SizeOf(slot);
    // One such field is enough to make Destroy walk the slots of every block.
    if (slot == S::Text || slot == S::Variant) trivial_ = false;
  }
  tagOffset_ = offset;
  offset += static_cast<std::uint32_t>((kinds.size() * 2 + 7) / 8);
  // A size that is a multiple of 8 keeps the slots aligned when blocks are laid one after another.
  size_ = (offset + 7) & ~std::uint32_t{7};
}


// Four fields share a byte, so the two old bits are masked out before the new ones go in. Field 5
// uses byte 1 with shift 2, that is bits 2 and 3.
void TRecordLayoutOx::SetTag(std::byte* block, std::size_t i, std::uint8_t tag) const {
  std::byte& b = block[tagOffset_ + i / 4];
  const unsigned shift = static_cast<unsigned>(i % 4 * 2);
  b = static_cast<std::byte>((static_cast<unsigned>(b) & ~(3u << shift)) | (static_cast<unsigned>(tag) << shift));
}

// Expects raw memory: running it over a block in use would lose its long texts and variants
// without freeing them. The zero fill makes each text slot an empty inline text, so the first Put
// finds no stray pointer to free.
void TRecordLayoutOx::Init(std::byte* block) const {
  std::memset(block, 0, size_);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].SlotKind == S::Variant)
      new (block + fields_[i].Offset) TVariant(TVariant::Null());
    else
      SetTag(block, i, kNull);
  }
}

// Ends the variants' lifetime, so the block needs Init again before it is reused.
void TRecordLayoutOx::Destroy(std::byte* block) const {
  if (trivial_) return;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    std::byte* p = block + fields_[i].Offset;
    if (fields_[i].SlotKind == S::Variant) VariantAt(p)->~TVariant();
    else if (fields_[i].SlotKind == S::Text) FreeText(p);
  }
}

// A packed slot tagged kEmpty is not null here, although IsOrderNull treats null and empty alike
// when sorting.
bool TRecordLayoutOx::IsNull(const std::byte* block, std::size_t i) const {
  if (fields_[i].SlotKind == S::Variant) return VariantAt(block + fields_[i].Offset)->IsNull();
  return Tag(block, i) == kNull;
}

// The view lasts until the field is set again or the block is destroyed; for inline texts it also
// depends on the block staying where it is.
bool TRecordLayoutOx::TextView(const std::byte* block, std::size_t i, std::string_view& out) const {
  if (fields_[i].SlotKind != S::Text || Tag(block, i) != kValue) return false;
  out = TextOf(block + fields_[i].Offset);
  return true;
}

TVariant TRecordLayoutOx::Get(const std::byte* block, std::size_t i) const {
  const Field& f = fields_[i];
  const std::byte* p = block + f.Offset;
  if (f.SlotKind == S::Variant) return *VariantAt(p);
  switch (Tag(block, i)) {
    case kNull: return TVariant::Null();
    case kEmpty: return TVariant();
    default: break;
  }
  // Chosen by kind and not by slot, since signedness matters: the byte 0xFF reads as -1 for
  // varShortInt and as 255 for varByte.
  switch (f.Kind) {
    case TVarType::varShortInt: return TVariant(Load<std::int8_t>(p));
    case TVarType::varByte: return TVariant(Load<std::uint8_t>(p));
    case TVarType::varSmallint: return TVariant(Load<std::int16_t>(p));
    case TVarType::varWord: return TVariant(Load<std::uint16_t>(p));
    case TVarType::varInteger: return TVariant(Load<std::int32_t>(p));
    case TVarType::varLongWord: return TVariant(Load<std::uint32_t>(p));
    case TVarType::varInt64: return TVariant(Load<long long>(p));
    case TVarType::varUInt64: return TVariant(Load<unsigned long long>(p));
    case TVarType::varCurrency: return TVariant(TCurrency::FromRaw(Load<std::int64_t>(p)));
    case TVarType::varBoolean: return TVariant(Load<std::uint8_t>(p) != 0);
    case TVarType::varSingle: return TVariant(Load<float>(p));
    case TVarType::varDouble: return TVariant(Load<double>(p));
    case TVarType::varDate: return TVariant::FromDateTime(Load<double>(p));
    // Only the three text kinds get here, as variant slots returned above; the text is copied and
    // keeps the field's kind.
    default: return TVariant::FromText(f.Kind, String(TextOf(p)));
  }
}

// Relies on QuickEqual having checked that the key has the field's kind and that the slot holds a
// value, so the key's text pointer can be used unchecked. Texts with different bytes give -1, not
// 0, leaving the answer to the variant comparison.
int TRecordLayoutOx::QuickEqualSlow(const std::byte* block, std::size_t i, const TVariant& key) const {
  const Field& f = fields_[i];
  if (f.SlotKind == S::Variant) return -1;
  const std::byte* p = block + f.Offset;
  if (f.Kind == TVarType::varInt64) return Load<std::int64_t>(p) == key.RawInt() ? 1 : 0;
  if (f.SlotKind == S::Text && TextOf(p) == *key.TextPtr()) return 1;
  return -1;
}

// Leaves the tag alone, so the caller must set it afterwards.
void TRecordLayoutOx::Clear(std::byte* block, std::size_t i) const {
  if (fields_[i].SlotKind == S::Text) FreeText(block + fields_[i].Offset);
}

// `value` is null, empty or of the field's kind.
void TRecordLayoutOx::Put(std::byte* block, std::size_t i, const TVariant& value) const {
  const Field& f = fields_[i];
  std::byte* p = block + f.Offset;
  // The old long text has to go before the slot is rewritten, because neither PutText nor SetTag
  // releases it.
  Clear(block, i);
  const TVarType has = value.VarType();
  if (has == TVarType::varNull || has == TVarType::varEmpty) {
    SetTag(block, i, has == TVarType::varNull ? kNull : kEmpty);
    return;
  }
  switch (f.SlotKind) {
    // The unsigned cast keeps the low bits: -1 is stored as 0xFF and Get reads it back as -1 for a
    // signed kind.
    case S::Int8: Store(p, static_cast<std::uint8_t>(value.RawInt())); break;
    case S::Bool: Store(p, static_cast<std::uint8_t>(value.RawInt() != 0 ? 1 : 0)); break;
    case S::Int16: Store(p, static_cast<std::uint16_t>(value.RawInt())); break;
    case S::Int32: Store(p, static_cast<std::uint32_t>(value.RawInt())); break;
    case S::Int64: Store(p, value.RawInt()); break;
    case S::Single: Store(p, value.RawSingle()); break;
    case S::Double: Store(p, value.RawDouble()); break;
    case S::Text: PutText(p, *value.TextPtr()); break;
    // Not reached from Set, which assigns variant slots itself.
    case S::Variant: break;
  }
  SetTag(block, i, kValue);
}

void TRecordLayoutOx::Set(std::byte* block, std::size_t i, const TVariant& value) const {
  const Field& f = fields_[i];
  // A varVariantOx field takes a value of whatever kind as it is. For other variant slots even
  // null and empty pass through StoreFieldValue, unlike in packed slots.
  if (f.SlotKind == S::Variant) {
    *VariantAt(block + f.Offset) = value.VarType() == f.Kind || f.Kind == varVariantOx ? value : StoreFieldValue(value, f.Kind);
    return;
  }
  const TVarType has = value.VarType();
  if (has == f.Kind || has == TVarType::varNull || has == TVarType::varEmpty) {
    Put(block, i, value);
    return;
  }
  // The conversion finishes before Put frees the old value, so if it raises the field is
  // unchanged.
  Put(block, i, StoreFieldValue(value, f.Kind));
}

// Moving helps only when a variant slot takes the value unconverted. In the other cases the
// copying overload does the work and `value` is left as it was.
void TRecordLayoutOx::Set(std::byte* block, std::size_t i, TVariant&& value) const {
  const Field& f = fields_[i];
  if (f.SlotKind == S::Variant && (value.VarType() == f.Kind || f.Kind == varVariantOx)) {
    *VariantAt(block + f.Offset) = std::move(value);
    return;
  }
  Set(block, i, static_cast<const TVariant&>(value));
}

}  // namespace ox
