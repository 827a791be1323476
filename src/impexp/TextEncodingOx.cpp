// The codecs behind TTextStreamWriterOx and TTextStreamReaderOx. UTF-7 follows RFC 2152: the
// printable ASCII characters other than "+", "\" and "~" are written directly, everything else
// as base64 runs of UTF-16 units, each run closed with "-".
#include "orvex/impexp/TextEncodingOx.h"

#include <array>
#include <cstring>

#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

// The size of one read by the reader and the fill level at which the writer flushes. The writer
// tests it after a whole Write, so its buffer can grow past this.
constexpr std::size_t kChunk = 64 * 1024;

// Windows-1252 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which read
// as the C1 control of the same number (as the platform that defined the code page does).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char EncodeCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  // The slot gives the byte: U+20AC is at index 0 and becomes 0x80, U+2122 is at index 25 and
  // becomes 0x99. A character found nowhere is written as "?" and is lost.
  for (std::size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

char32_t DecodeCp1252(Byte b) {
  if (b >= 0x80 && b <= 0x9F) {
    const char16_t u = kCp1252High[b - 0x80];
    return u ? u : b;
  }
  return b;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The -1 for everything else, "-" and "=" included, is what tells the UTF-7 reader that a base64
// run has ended.
int Base64Value(Byte b) {
  if (b >= 'A' && b <= 'Z') return b - 'A';
  if (b >= 'a' && b <= 'z') return b - 'a' + 26;
  if (b >= '0' && b <= '9') return b - '0' + 52;
  if (b == '+') return 62;
  if (b == '/') return 63;
  return -1;
}

bool Utf7Direct(char32_t cp) {
  // The bound 0x7D keeps "~" out. "+" must be excluded because written bare it would open a base64
  // run.
  return cp == '\t' || cp == '\n' || cp == '\r' || (cp >= 0x20 && cp <= 0x7D && cp != '+' && cp != '\\');
}

// U+20AC is appended as AC 20 in little-endian order and as 20 AC in big-endian order.
void AppendUnit(String& out, char16_t unit, bool bigEndian) {
  const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
  out += bigEndian ? hi : lo;
  out += bigEndian ? lo : hi;
}

// Length of the UTF-8 sequence a lead byte starts (1 for anything that is not a lead byte).
int SequenceLength(Byte b) {
  // The bytes 0xC0, 0xC1 and 0xF5 upwards can start no well-formed sequence, so they count as 1
  // and Decode never holds them back to wait for more bytes.
  if (b >= 0xF0 && b <= 0xF4) return 4;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  return 1;
}

// The validity test of the UTF-8 reader, run over every byte of a file: words of ASCII skip
// eight bytes at a time; other sequences follow the well-formed table of Unicode 3.9.
bool IsWellFormedUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // The bound keeps the eight-byte load inside the text, and memcpy allows it at an unaligned
    // position.
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      // A set top bit anywhere in the word means a non-ASCII byte. The code below then advances by
      // one character and the word test is tried again from there.
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
      return i + k < n && p[i + k] >= lo && p[i + k] <= hi;
    };
    if (b >= 0xC2 && b <= 0xDF) {
      if (!cont(1)) return false;
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      // Only the second byte has narrowed bounds: after E0 a value below A0 would be an overlong
      // form, and after ED a value above 9F would encode a surrogate (U+D800 to U+DFFF).
      const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
      if (!cont(1, lo, hi) || !cont(2)) return false;
      i += 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      // After F0 a second byte below 90 would be an overlong form; after F4 one above 8F would
      // pass U+10FFFF.
      const unsigned char lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
      if (!cont(1, lo, hi) || !cont(2) || !cont(3)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

const char* EncodingName(TExportImportEncodingOx encoding) {
  switch (encoding) {
    case TExportImportEncodingOx::eieAutoOx: return "Auto";
    case TExportImportEncodingOx::eieUTF7Ox: return "UTF-7";
    case TExportImportEncodingOx::eieUTF8Ox: return "UTF-8";
    case TExportImportEncodingOx::eieUnicodeOx: return "UTF-16LE";
    case TExportImportEncodingOx::eieBigEndianUnicodeOx: return "UTF-16BE";
    case TExportImportEncodingOx::eieANSIOx: return "Windows-1252";
    case TExportImportEncodingOx::eieASCIIOx: return "ASCII";
  }
  return "?";
}

// ---- writer ----

TTextStreamWriterOx::TTextStreamWriterOx(TStream& stream, TExportImportEncodingOx encoding)
    : stream_(stream),
      encoding_(encoding == TExportImportEncodingOx::eieAutoOx ? TExportImportEncodingOx::eieANSIOx : encoding) {
  pending_.reserve(kChunk + 1024);
  // The byte-order mark waits in the buffer, so even an empty text gets one once Finish runs. The
  // other encodings get none, and a reader set to Auto takes UTF-8 text without a mark as ANSI.
  if (encoding_ == TExportImportEncodingOx::eieUnicodeOx) pending_ = "\xFF\xFE";
  if (encoding_ == TExportImportEncodingOx::eieBigEndianUnicodeOx) pending_ = "\xFE\xFF";
}

// Nothing is flushed here: text still buffered is lost unless Finish was called.
TTextStreamWriterOx::~TTextStreamWriterOx() = default;

// UTF-8 input is copied unchecked. For the other encodings each call must end on a character
// boundary, because Encode keeps no part of a cut sequence for the next call.
void TTextStreamWriterOx::Write(std::string_view utf8) {
  if (encoding_ == TExportImportEncodingOx::eieUTF8Ox)
    pending_.append(utf8);
  else
    Encode(utf8);
  if (pending_.size() >= kChunk) Flush();
}

void TTextStreamWriterOx::Encode(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const Byte b = static_cast<Byte>(utf8[pos]);
    char32_t cp;
    if (b < 0x80) {
      cp = b;
      ++pos;
    } else {
      cp = NextCodePoint(utf8, pos);
    }
    switch (encoding_) {
      case TExportImportEncodingOx::eieUnicodeOx:
      case TExportImportEncodingOx::eieBigEndianUnicodeOx: {
        const bool be = encoding_ == TExportImportEncodingOx::eieBigEndianUnicodeOx;
        // Characters above U+FFFF need a surrogate pair: U+1F600 leaves v = 0xF600, whose upper
        // bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
          const char32_t v = cp - 0x10000;
          AppendUnit(pending_, static_cast<char16_t>(0xD800 + (v >> 10)), be);
          AppendUnit(pending_, static_cast<char16_t>(0xDC00 + (v & 0x3FF)), be);
        } else {
          AppendUnit(pending_, static_cast<char16_t>(cp), be);
        }
        break;
      }
      case TExportImportEncodingOx::eieASCIIOx:
        pending_ += cp < 0x80 ? static_cast<char>(cp) : '?';
        break;
      case TExportImportEncodingOx::eieUTF7Ox: {
        if (Utf7Direct(cp)) {
          if (inBase64_) {
            // Leftover bits are padded with zeros on the right to a full digit. For U+00E9 the
            // digits "A" and "O" leave the four bits 1001, which become 100100 = 36, "k", so the
            // run reads "+AOk-".
            if (bitCount_ > 0) pending_ += kBase64[(bits_ << (6 - bitCount_)) & 63];
            // The closing "-" is written even where the next character would end the run by
            // itself; otherwise a literal "-" after the run would be swallowed by the reader.
            pending_ += '-';
            inBase64_ = false;
            bits_ = 0;
            bitCount_ = 0;
          }
          pending_ += static_cast<char>(cp);
          break;
        }
        // Inside an open run "+" is encoded as a unit like any other character, which saves
        // closing the run and opening it again.
        if (cp == '+' && !inBase64_) {
          pending_ += "+-";
          break;
        }
        if (!inBase64_) {
          pending_ += '+';
          inBase64_ = true;
        }
        // Takes 16 bits in and gives 6-bit digits out. After a unit 0, 2 or 4 bits remain, so at
        // most 20 are ever held; they stay in the members and carry over to the next character or
        // the next Write.
        auto unit = [this](char16_t u) {
          bits_ = (bits_ << 16) | u;
          bitCount_ += 16;
          while (bitCount_ >= 6) {
            bitCount_ -= 6;
            pending_ += kBase64[(bits_ >> bitCount_) & 63];
          }
          // Drops the bits already written, so that the final padding sees only the remainder.
          bits_ &= (1u << bitCount_) - 1;
        };
        if (cp >= 0x10000) {
          const char32_t v = cp - 0x10000;
          unit(static_cast<char16_t>(0xD800 + (v >> 10)));
          unit(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
          unit(static_cast<char16_t>(cp));
        }
        break;
      }
      default:  // ANSI
        pending_ += EncodeCp1252(cp);
        break;
    }
  }
}

// An open base64 run is left open, so the flushes that Write triggers can fall in the middle of
// one without changing the output.
void TTextStreamWriterOx::Flush() {
  if (pending_.empty()) return;
  stream_.WriteBuffer(pending_.data(), static_cast<std::int64_t>(pending_.size()));
  pending_.clear();
}

// Must be the last call for a text: it pads and closes an open UTF-7 run, then writes what is
// buffered.
void TTextStreamWriterOx::Finish() {
  if (inBase64_) {
    if (bitCount_ > 0) pending_ += kBase64[(bits_ << (6 - bitCount_)) & 63];
    pending_ += '-';
    inBase64_ = false;
    bits_ = 0;
    bitCount_ = 0;
  }
  Flush();
}

// ---- reader ----

TTextStreamReaderOx::TTextStreamReaderOx(TStream& stream, TExportImportEncodingOx encoding)
    : stream_(stream), encoding_(encoding) {}

TTextStreamReaderOx::~TTextStreamReaderOx() = default;

void TTextStreamReaderOx::Start() {
  started_ = true;
  buffer_.resize(kChunk);
  const std::int64_t n = stream_.Read(buffer_.data(), static_cast<std::int64_t>(kChunk));
  buffer_.resize(static_cast<std::size_t>(n));
  if (n == 0) atEnd_ = true;
  // A named encoding is kept whatever mark the data starts with; only Auto looks at the first
  // bytes.
  if (encoding_ != TExportImportEncodingOx::eieAutoOx) return;
  auto starts = [this](std::string_view bom) {
    return buffer_.size() >= bom.size() && std::memcmp(buffer_.data(), bom.data(), bom.size()) == 0;
  };
  // The mark stays in the buffer and is decoded with the text; ReadChunk removes it. UTF-7 has
  // four forms because the digit after "/v" holds the last four bits of U+FEFF and the first two
  // bits of the next unit.
  if (starts("\xEF\xBB\xBF"))
    encoding_ = TExportImportEncodingOx::eieUTF8Ox;
  else if (starts("\xFF\xFE"))
    encoding_ = TExportImportEncodingOx::eieUnicodeOx;
  else if (starts("\xFE\xFF"))
    encoding_ = TExportImportEncodingOx::eieBigEndianUnicodeOx;
  else if (starts("+/v8") || starts("+/v9") || starts("+/v+") || starts("+/v/"))
    encoding_ = TExportImportEncodingOx::eieUTF7Ox;
  else
    encoding_ = TExportImportEncodingOx::eieANSIOx;
}

// Appends to what the caller already has in out and returns false only when the text has ended
// with nothing more added.
bool TTextStreamReaderOx::ReadChunk(String& out) {
  const std::size_t before = out.size();
  if (!started_) {
    Start();
    Decode(buffer_.data(), buffer_.size(), atEnd_, out);
  }
  // A block can yield no text, for example when it holds only part of a character, so reading goes
  // on until something is added or the stream ends.
  while (out.size() == before && !atEnd_) {
    buffer_.resize(kChunk);
    const std::int64_t n = stream_.Read(buffer_.data(), static_cast<std::int64_t>(kChunk));
    buffer_.resize(static_cast<std::size_t>(n));
    // The end shows as an empty read. Decode still runs for it, with last set, to deal with bytes
    // or a surrogate held over from the previous block.
    if (n == 0) atEnd_ = true;
    Decode(buffer_.data(), buffer_.size(), atEnd_, out);
  }
  if (atTextStart_ && out.size() > before) {
    atTextStart_ = false;
    // Whatever the Unicode encoding, the decoded mark is these three UTF-8 bytes. They cannot be
    // split here, since Decode adds whole characters only.
    if (encoding_ != TExportImportEncodingOx::eieANSIOx && encoding_ != TExportImportEncodingOx::eieASCIIOx &&
        out.compare(before, 3, "\xEF\xBB\xBF") == 0)
      out.erase(before, 3);
    // A first block with nothing but the mark would look like the end of the text. The call
    // repeats only once, because atTextStart_ is now false.
    if (out.size() == before) return ReadChunk(out);
  }
  return out.size() > before;
}

void TTextStreamReaderOx::Decode(const Byte* data, std::size_t size, bool last, String& out) {
  const Byte* p = data;
  std::size_t n = size;
  TBytes joined;
  // Bytes held back from the last block go in front of the new ones. They are copied to joined, so
  // carry_ can be filled again while p still reads the old bytes.
  if (!carry_.empty()) {
    joined = carry_;
    joined.insert(joined.end(), data, data + size);
    carry_.clear();
    p = joined.data();
    n = joined.size();
  }
  // Turns UTF-16 units into UTF-8 for both the UTF-16 and the UTF-7 case. A high surrogate waits
  // in a member, so a pair may span two blocks; one without its partner becomes the replacement
  // character.
  auto emitUnit = [this, &out](char16_t u) {
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (highSurrogate_) AppendUtf8(out, kReplacementChar);
      highSurrogate_ = u;
      return;
    }
    if (u >= 0xDC00 && u <= 0xDFFF) {
      if (highSurrogate_) {
        // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) + (u - 0xDC00));
        highSurrogate_ = 0;
      } else {
        AppendUtf8(out, kReplacementChar);
      }
      return;
    }
    if (highSurrogate_) {
      AppendUtf8(out, kReplacementChar);
      highSurrogate_ = 0;
    }
    AppendUtf8(out, u);
  };
  switch (encoding_) {
    case TExportImportEncodingOx::eieUTF8Ox: {
      std::size_t end = n;
      if (!last) {
        // Hold back a sequence cut by the end of the chunk.
        for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
          const Byte b = p[n - back];
          if ((b & 0xC0) != 0x80) {
            // If a block ends in E2 82, the first two bytes of a three-byte sequence, the lead is
            // found at back = 2 and 3 > 2 holds both bytes for the next block.
            if (SequenceLength(b) > static_cast<int>(back)) end = n - back;
            break;
          }
        }
      }
      const std::string_view part(reinterpret_cast<const char*>(p), end);
      // Well-formed text is appended in one piece; only a damaged part takes the repairing path.
      if (IsWellFormedUtf8(part))
        out.append(part);
      else
        out += Utf8Sanitize(part);
      carry_.assign(p + end, p + n);
      break;
    }
    case TExportImportEncodingOx::eieUnicodeOx:
    case TExportImportEncodingOx::eieBigEndianUnicodeOx: {
      const bool be = encoding_ == TExportImportEncodingOx::eieBigEndianUnicodeOx;
      std::size_t i = 0;
      for (; i + 1 < n; i += 2) {
        const char16_t u = be ? static_cast<char16_t>((p[i] << 8) | p[i + 1]) : static_cast<char16_t>(p[i] | (p[i + 1] << 8));
        // The ASCII shortcut is closed while a high surrogate waits, because emitUnit must first
        // put out its replacement.
        if (u < 0x80 && !highSurrogate_)
          out += static_cast<char>(u);
        else
          emitUnit(u);
      }
      // An odd byte is half a unit: it waits for the next block, or becomes a replacement
      // character at the end of the text.
      if (i < n) {
        if (last)
          AppendUtf8(out, kReplacementChar);
        else
          carry_.assign(p + i, p + n);
      }
      break;
    }
    case TExportImportEncodingOx::eieUTF7Ox: {
      for (std::size_t i = 0; i < n; ++i) {
        const Byte b = p[i];
        if (inBase64_) {
          const int v = Base64Value(b);
          if (v >= 0) {
            bits_ = (bits_ << 6) | static_cast<std::uint32_t>(v);
            bitCount_ += 6;
            // "+AOk-" brings 18 bits: the upper 16 form the unit 00E9, and the two padding bits
            // left over are dropped when the run ends.
            if (bitCount_ >= 16) {
              bitCount_ -= 16;
              emitUnit(static_cast<char16_t>((bits_ >> bitCount_) & 0xFFFF));
              base64Started_ = true;
            }
            bits_ &= (1u << bitCount_) - 1;
            continue;
          }
          // "+-" with no digit between stands for a plain "+". base64Started_ is needed because
          // bitCount_ is also 0 after eight digits, which make exactly three units.
          const bool plusMinus = b == '-' && !base64Started_ && bitCount_ == 0;
          inBase64_ = false;
          bits_ = 0;
          bitCount_ = 0;
          if (plusMinus) {
            out += '+';
            continue;
          }
          // The closing "-" belongs to the run and is dropped; any other character that ends a run
          // is handled below as ordinary text.
          if (b == '-') continue;
        }
        if (b == '+') {
          inBase64_ = true;
          base64Started_ = false;
          continue;
        }
        // Text outside a run cannot complete a pair, so a waiting high surrogate is replaced
        // before the character is added.
        if (highSurrogate_) {
          AppendUtf8(out, kReplacementChar);
          highSurrogate_ = 0;
        }
        if (b < 0x80)
          out += static_cast<char>(b);
        else
          AppendUtf8(out, kReplacementChar);
      }
      break;
    }
    case TExportImportEncodingOx::eieASCIIOx:
      for (std::size_t i = 0; i < n; ++i) out += p[i] < 0x80 ? static_cast<char>(p[i]) : '?';
      break;
    default:  // ANSI (Auto is resolved by Start)
      for (std::size_t i = 0; i < n; ++i) {
        if (p[i] < 0x80)
          out += static_cast<char>(p[i]);
        else
          AppendUtf8(out, DecodeCp1252(p[i]));
      }
      break;
  }
  // No further unit can come, so a high surrogate still waiting has no partner.
  if (last && highSurrogate_) {
    AppendUtf8(out, kReplacementChar);
    highSurrogate_ = 0;
  }
}

TBytes EncodeText(std::string_view utf8, TExportImportEncodingOx encoding) {
  TBytesStream s;
  TTextStreamWriterOx w(s, encoding);
  w.Write(utf8);
  // Needed before the bytes are taken, since short texts are still in the writer's buffer.
  w.Finish();
  return s.Bytes();
}

String DecodeText(const TBytes& bytes, TExportImportEncodingOx encoding) {
  TBytesStream s(bytes);
  TTextStreamReaderOx r(s, encoding);
  String out;
  // The body is empty because ReadChunk appends to out by itself.
  while (r.ReadChunk(out)) {
  }
  return out;
}

}  // namespace ox
