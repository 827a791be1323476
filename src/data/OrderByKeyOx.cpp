// Byte keys for orders; see OrderByKeyOx.h. Every item starts with a marker byte (1 for null, 2
// for a value) so that nulls come first; ICU sort keys end in their only zero byte, which keeps
// item encodings prefix-free, so inverting a descending item's bytes reverses its order
// exactly. The collators mirror AnsiCompareStr (tertiary) and AnsiCompareText (secondary after
// full case folding of non-ASCII text), so keys order exactly as those functions compare.
#include "orvex/data/OrderByKeyOx.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucasemap.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

namespace {

// Encodes the values of an order's items as bytes, so that comparing two keys bytewise gives the
// order's result. The constructor picks a codec for each item, and the append methods then write
// marker and value, inverting the bytes of descending items. Text takes a longer path: a cache of
// finished sort keys is asked first, and ICU only on a miss. A bulk run goes from BeginBulk
// through SampleText to the first encoded text, which ends the sampling and decides how far each
// cache may grow, and closes with EndBulk. Appending changes the shared buffer and caches, so
// calls on one encoder must not overlap.
constexpr char kNullMarker = 1;
constexpr char kValueMarker = 2;
// Entries kept between bulk runs, and at most during one (about 64 bytes each for short texts).
constexpr std::size_t kCacheLimit = 4096;
// 2,097,152 entries and 134,217,728 arena bytes. Both are tested before an entry is added, so the
// last one may pass the byte limit.
constexpr std::size_t kBulkCacheLimit = std::size_t{1} << 21;
constexpr std::size_t kBulkArenaLimit = std::size_t{128} << 20;

// Mixes eight bytes at a time and then the rest, padded with zeros. The length is in the seed, so
// a text and the same text with trailing zero bytes start from different states. Words are read in
// the machine's byte order, so the hashes are of use only in memory and must not be stored.
std::uint64_t HashText(std::string_view s) {
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
  }
  std::uint64_t w = 0;
  std::memcpy(&w, s.data() + i, s.size() - i);
  h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 29);
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The most significant byte comes first, so a bytewise comparison agrees with the numeric one: 258
// becomes 00 00 00 00 00 00 01 02.
void AppendBigEndian(std::uint64_t v, String& out) {
  char bytes[8];
  for (int i = 7; i >= 0; --i) {
    bytes[i] = static_cast<char>(v & 0xFF);
    v >>= 8;
  }
  out.append(bytes, 8);
}

// Flipping the sign bit puts negative numbers below positive ones as unsigned: -1 becomes
// 7FFFFFFFFFFFFFFF, 0 becomes 8000000000000000.
std::uint64_t OrderedInt(std::int64_t v) { return static_cast<std::uint64_t>(v) ^ 0x8000000000000000ULL; }

// Positive numbers get the sign bit set; negative ones are inverted whole, because their bits grow
// with the magnitude. So -2.0 gives 3FFFFFFFFFFFFFFF, -1.0 gives 400FFFFFFFFFFFFF and 1.0 gives
// BFF0000000000000.
std::uint64_t OrderedDouble(double d) {
  if (d == 0.0) d = 0.0;  // -0 equals +0
  // Every NaN gets the same key, below negative infinity (000FFFFFFFFFFFFF) but still above null
  // because of the marker.
  if (std::isnan(d)) return 0;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  return (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
}

struct CaseMapCloser {
  void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

// The case map is kept per thread and opened again only when the locale changes. The locale is
// noted after a successful open, so a failure is tried afresh on the next call.
String FoldCase(std::string_view s, const String& locale) {
  thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map;
  thread_local String mapLocale;
  if (!map || mapLocale != locale) {
    UErrorCode status = U_ZERO_ERROR;
    map.reset(ucasemap_open(locale.c_str(), 0, &status));
    if (U_FAILURE(status) || !map) throw EInvalidOperation("Case mapping is not available for the locale '" + locale + "'");
    mapLocale = locale;
  }
  // The limit keeps the sizes passed to ICU, which are int32_t, in range even with the extra room
  // for the result.
  if (s.size() > static_cast<std::size_t>(INT32_MAX / 4)) throw EInvalidArgument("Text is too long to change its case");
  String out(s.size() + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucasemap_utf8FoldCase(map.get(), out.data(), static_cast<int32_t>(out.size()), s.data(),
                                    static_cast<int32_t>(s.size()), &status);
  // On overflow ICU returns the length it needs, so one retry is enough. The status must be reset
  // first, because ICU functions do nothing when entered with a failure status.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(n), '\0');
    status = U_ZERO_ERROR;
    n = ucasemap_utf8FoldCase(map.get(), out.data(), n, s.data(), static_cast<int32_t>(s.size()), &status);
  }
  // The retry buffer has exactly n bytes and no room for a terminator; ICU only warns about that,
  // and the text is complete.
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
    throw EConvertError("The case of the text could not be changed");
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

TOrderByKeyEncoderOx::TOrderByKeyEncoderOx() = default;
TOrderByKeyEncoderOx::TOrderByKeyEncoderOx(TOrderByKeyEncoderOx&&) noexcept = default;
TOrderByKeyEncoderOx& TOrderByKeyEncoderOx::operator=(TOrderByKeyEncoderOx&&) noexcept = default;
TOrderByKeyEncoderOx::~TOrderByKeyEncoderOx() = default;

TOrderByKeyEncoderOx::TOrderByKeyEncoderOx(const TOrderByList& order) {
  bool needText = false;
  for (const TOrderByItemOx& item : order.ItemList()) {
    // A type without a case below stays at kcNone and ends the part of the order that byte keys
    // can cover.
    TCodec codec = TCodec::kcNone;
    switch (item.DataType) {
      case TFieldType::ftSmallint:
      case TFieldType::ftInteger:
      case TFieldType::ftWord:
      case TFieldType::ftAutoInc:
      case TFieldType::ftLargeint:
      case TFieldType::ftLongWord:
      case TFieldType::ftShortint:
      case TFieldType::ftByte: codec = TCodec::kcInt; break;
      case TFieldType::ftCurrency:
      case TFieldType::ftBCD: codec = TCodec::kcCurrency; break;
      case TFieldType::ftFloat:
      case TFieldType::ftExtended:
      case TFieldType::ftSingle:
      case TFieldType::ftDate:
      case TFieldType::ftTime:
      case TFieldType::ftDateTime: codec = TCodec::kcDouble; break;
      case TFieldType::ftBoolean: codec = TCodec::kcBool; break;
      case TFieldType::ftString:
      case TFieldType::ftFixedChar:
      case TFieldType::ftWideString:
      case TFieldType::ftFixedWideChar:
      case TFieldType::ftGuid:
      case TFieldType::ftOraInterval:
      case TFieldType::ftMemo:
      case TFieldType::ftFmtMemo:
      case TFieldType::ftWideMemo:
      case TFieldType::ftOraClob:
        // Case is ignored only if the item asks for it and its type takes part in case folding;
        // otherwise the text is compared with case.
        codec = item.CaseIns && IsCaseFoldingOrderType(item.DataType) ? TCodec::kcTextFolded : TCodec::kcText;
        break;
      default: break;
    }
    codecs_.push_back({codec, item.Desc});
    needText = needText || codec == TCodec::kcText || codec == TCodec::kcTextFolded;
  }
  // Counts the leading items that have a codec, because a key is only useful as an unbroken prefix
  // of the order. Integer, unsupported type, text gives 1, although the text could be encoded.
  while (encodedCount_ < ItemCount() && codecs_[static_cast<std::size_t>(encodedCount_)].Codec != TCodec::kcNone)
    ++encodedCount_;
  // An order without text never opens a collator, so it also works where the locale has no
  // collation.
  if (!needText) return;
  localeName_ = CollationLocale();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> tert(icu::Collator::createInstance(icu::Locale(localeName_.c_str()), status));
  if (U_FAILURE(status) || !tert)
    throw EInvalidOperation("Text collation is not available for the locale '" + localeName_ + "'");
  tert->setStrength(icu::Collator::TERTIARY);
  // The clone is weakened to secondary strength while the original stays tertiary, so both share
  // the locale's rules and differ only in strength.
  withoutCase_.reset(tert->clone());
  withoutCase_->setStrength(icu::Collator::SECONDARY);
  withCase_ = std::move(tert);
}

void TOrderByKeyEncoderOx::AppendSortKey(const icu::Collator& collator, std::string_view text, String& out) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw EInvalidArgument("Text is too long to compare");
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (buffer_.size() < 64) buffer_.resize(64);
  // getSortKey returns the full length, terminator included, even when the buffer is too small.
  // The buffer grows to that length and is kept, so later texts seldom need a second call.
  int32_t n = collator.getSortKey(u, buffer_.data(), static_cast<int32_t>(buffer_.size()));
  if (n > static_cast<int32_t>(buffer_.size())) {
    buffer_.resize(static_cast<std::size_t>(n));
    n = collator.getSortKey(u, buffer_.data(), n);
  }
  if (n <= 0) {
    // ICU could not make a key (out of memory): order by the bytes, still zero-terminated.
    out.append(text.data(), text.size());
    out.push_back('\0');
    return;
  }
  out.append(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::size_t>(n));
}

// Probes from the hash position until it meets the text or a free slot. The loop ends because Add
// keeps at least half of the slots free, and an empty table is answered beforehand.
bool TOrderByKeyEncoderOx::TTextKeyCache::Append(std::string_view text, std::uint64_t hash, String& out) const {
  if (slots_.empty()) return false;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const TSlot& slot = slots_[at];
    if (slot.KeySize == 0) return false;
    // Equal hashes do not prove equal texts, so size and bytes are compared too. The arena holds
    // the text with its key directly after it.
    if (slot.Hash == hash && slot.TextSize == text.size() &&
        std::memcmp(arena_.data() + slot.Offset, text.data(), text.size()) == 0) {
      out.append(arena_.data() + slot.Offset + slot.TextSize, slot.KeySize);
      return true;
    }
  }
}

// Does not look for an existing entry, so call it only after Append has missed. The arena is
// limited because slots keep 32-bit offsets.
void TOrderByKeyEncoderOx::TTextKeyCache::Add(std::string_view text, std::uint64_t hash, std::string_view key) {
  // An empty key marks a free slot; sort keys always hold at least their terminator.
  if (key.empty() || arena_.size() + text.size() + key.size() > UINT32_MAX) return;
  // Keeps the table at most half full: with 64 slots the 32nd entry still fits, and the 33rd
  // doubles the table first.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].KeySize != 0) at = (at + 1) & mask;
  // The offset is the arena's size before the two appends below, so the slot must be filled first.
  slots_[at] = {hash, static_cast<std::uint32_t>(arena_.size()), static_cast<std::uint32_t>(text.size()),
                static_cast<std::uint32_t>(key.size())};
  arena_.append(text);
  arena_.append(key);
  ++count_;
}

void TOrderByKeyEncoderOx::TTextKeyCache::Grow() {
  std::vector<TSlot> old = std::move(slots_);
  // Starting at 64 and doubling keeps the size a power of two, which the masks rely on. Only the
  // slots move; arena offsets stay valid.
  slots_.assign(old.empty() ? 64 : old.size() * 2, TSlot{0, 0, 0, 0});
  const std::size_t mask = slots_.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.KeySize == 0) continue;
    std::size_t at = slot.Hash & mask;
    while (slots_[at].KeySize != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void TOrderByKeyEncoderOx::TTextKeyCache::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  arena_.clear();
  arena_.shrink_to_fit();
  count_ = 0;
}

void TOrderByKeyEncoderOx::BeginBulk(std::size_t total) {
  sampling_ = true;
  bulkTotal_ = total;
  for (int c = 0; c < 2; ++c) {
    bulkGrow_[c] = false;
    samples_[c].clear();
  }
}

// Counts only before the first text is encoded, as that ends the sampling. Hashes are kept per
// text codec, not per item, because items of one codec share a cache.
void TOrderByKeyEncoderOx::SampleText(int item, std::string_view text) {
  if (!sampling_) return;
  const TCodec codec = codecs_.at(static_cast<std::size_t>(item)).Codec;
  if (codec == TCodec::kcText || codec == TCodec::kcTextFolded)
    samples_[codec == TCodec::kcTextFolded ? 1 : 0].push_back(HashText(text));
}

void TOrderByKeyEncoderOx::DecideBulk() {
  sampling_ = false;
  for (int c = 0; c < 2; ++c) {
    std::vector<std::uint64_t>& hashes = samples_[c];
    const double s = static_cast<double>(hashes.size());
    // Too small a sample says little about repeats; the cache then keeps its normal limit.
    if (hashes.size() < 64) continue;
    std::sort(hashes.begin(), hashes.end());
    // Equal pairs in a uniform sample of s texts out of D distinct ones: about s*s / (2*D). The
    // cache pays when the list has at most half as many distinct texts as records.
    double pairs = 0, run = 1;
    // Runs one step past the end to close the last run. Sorting has put equal hashes side by side,
    // and a run of 3 counts as 3 pairs.
    for (std::size_t i = 1; i <= hashes.size(); ++i) {
      if (i < hashes.size() && hashes[i] == hashes[i - 1]) {
        ++run;
        continue;
      }
      pairs += run * (run - 1) / 2;
      run = 1;
    }
    // A sample of 1000 with 50 equal pairs suggests 10,000 distinct texts: the cache may grow for
    // 20,000 records but not for 15,000. Without any pair there is nothing to gain, and the test
    // also avoids a division by zero.
    bulkGrow_[c] = pairs > 0 && s * s / (2 * pairs) <= static_cast<double>(bulkTotal_) / 2;
    hashes.clear();
    hashes.shrink_to_fit();
  }
}

void TOrderByKeyEncoderOx::EndBulk() {
  sampling_ = false;
  // What a bulk run remembered is given back; the small cache starts again.
  for (int c = 0; c < 2; ++c) {
    bulkGrow_[c] = false;
    samples_[c].clear();
    // A cache that stayed within the small limit keeps its entries for later calls.
    if (cache_[c].Count() > kCacheLimit) cache_[c].Clear();
  }
}

void TOrderByKeyEncoderOx::AppendText(std::string_view text, bool folded, String& out) {
  if (sampling_) DecideBulk();
  // The same text has different keys with and without case, so each kind has its own cache.
  TTextKeyCache& cache = cache_[folded ? 1 : 0];
  const std::uint64_t hash = HashText(text);
  if (cache.Append(text, hash, out)) return;
  String key;
  if (!folded) {
    AppendSortKey(*withCase_, text, key);
  } else if (IsAscii(text)) {
    // Secondary strength already ignores ASCII case, as AnsiCompareText relies on.
    AppendSortKey(*withoutCase_, text, key);
  } else {
    AppendSortKey(*withoutCase_, FoldCase(text, localeName_), key);
  }
  out += key;
  const bool grow = bulkGrow_[folded ? 1 : 0] && cache.Count() < kBulkCacheLimit && cache.Bytes() < kBulkArenaLimit;
  // A full cache drops nothing; new texts are simply encoded each time without being remembered.
  if (cache.Count() < kCacheLimit || grow) cache.Add(text, hash, key);
}

// Takes text the caller already has, without building a variant. It returns false and appends
// nothing for an item that is not text. Nulls are not recognised here, so the caller must send
// them through AppendItem.
bool TOrderByKeyEncoderOx::AppendTextItem(int item, std::string_view text, String& out) {
  const TItemCodec& codec = codecs_.at(static_cast<std::size_t>(item));
  if (codec.Codec != TCodec::kcText && codec.Codec != TCodec::kcTextFolded) return false;
  const std::size_t start = out.size();
  out.push_back(kValueMarker);
  AppendText(text, codec.Codec == TCodec::kcTextFolded, out);
  // The marker is inverted as well: a value's 02 becomes FD and a null's 01 becomes FE, so nulls
  // come last in a descending item.
  if (codec.Desc)
    for (std::size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(~static_cast<unsigned char>(out[i]));
  return true;
}

void TOrderByKeyEncoderOx::AppendItem(int item, const TVariant& value, String& out) {
  const TItemCodec& codec = codecs_.at(static_cast<std::size_t>(item));
  // Remembers where this item begins, since out may already hold earlier items that neither the
  // rollback nor the inversion may touch.
  const std::size_t start = out.size();
  if (IsOrderNull(value)) {
    out.push_back(kNullMarker);
  } else {
    out.push_back(kValueMarker);
    try {
      switch (codec.Codec) {
        case TCodec::kcInt: AppendBigEndian(OrderedInt(value.AsInt64()), out); break;
        case TCodec::kcCurrency: AppendBigEndian(OrderedInt(value.AsCurrency().Value), out); break;
        case TCodec::kcDouble: AppendBigEndian(OrderedDouble(value.AsDouble()), out); break;
        case TCodec::kcBool: out.push_back(value.AsBoolean() ? 1 : 0); break;
        case TCodec::kcText:
        case TCodec::kcTextFolded: {
          const bool folded = codec.Codec == TCodec::kcTextFolded;
          // Text held as a string is used in place; other values are first turned into one.
          if (const String* text = value.TextPtr())
            AppendText(*text, folded, out);
          else
            AppendText(value.AsString(), folded, out);
          break;
        }
        case TCodec::kcNone: throw EInvalidOperation("The order item has no byte key");
      }
    } catch (const EConvertError&) {
      // A value that cannot be converted is ordered as null. The marker already written has to go
      // first, or the item would carry two.
      out.resize(start);
      out.push_back(kNullMarker);
    } catch (const EVariantError&) {
      out.resize(start);
      out.push_back(kNullMarker);
    }
  }
  // Runs after the rollback too, so an unconvertible value in a descending item is inverted like
  // any other null.
  if (codec.Desc)
    for (std::size_t i = start; i < out.size(); ++i) out[i] = static_cast<char>(~static_cast<unsigned char>(out[i]));
}

}  // namespace ox
