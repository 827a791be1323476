// Text encodings of the dataset text files: UTF-8, UTF-7, UTF-16 in both byte orders,
// Windows-1252 (what "ANSI" means here) and ASCII, with byte-order-mark detection on reading.
// The writer and reader stream through fixed buffers, so a file of any size is converted in
// bounded memory. All codecs are our own: none needs a system converter.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/Types.h"

namespace ox {

enum class TExportImportEncodingOx {
  eieAutoOx,              // writing: ANSI; reading: ANSI unless a byte-order mark names another
  eieUTF7Ox,
  eieUTF8Ox,
  eieUnicodeOx,           // UTF-16 little endian
  eieBigEndianUnicodeOx,  // UTF-16 big endian
  eieANSIOx,              // Windows-1252
  eieASCIIOx,
};

// "Auto", "UTF-7", "UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252", "ASCII".
const char* EncodingName(TExportImportEncodingOx encoding);

// Writes UTF-8 text to a stream in the chosen encoding. UTF-16 files start with their byte-order
// mark, UTF-8 and the others with none. Characters the encoding cannot hold (ANSI, ASCII) are
// written as "?". Nothing reaches the stream before 64 KiB are pending or Finish runs.
class TTextStreamWriterOx {
 public:
  TTextStreamWriterOx(TStream& stream, TExportImportEncodingOx encoding);
  ~TTextStreamWriterOx();
  TTextStreamWriterOx(const TTextStreamWriterOx&) = delete;
  TTextStreamWriterOx& operator=(const TTextStreamWriterOx&) = delete;

  TExportImportEncodingOx Encoding() const { return encoding_; }
  void Write(std::string_view utf8);
  // Closes an open UTF-7 run and writes what is pending. The destructor does not flush: a
  // failed export must not write half a buffer after the error.
  void Finish();

 private:
  void Encode(std::string_view utf8);
  void Flush();

  TStream& stream_;
  TExportImportEncodingOx encoding_;
  String pending_;
  // UTF-7 state: inside a base64 run, and the bits not yet written.
  bool inBase64_ = false;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
};

// Reads a stream as text and hands it out as UTF-8 in chunks. Invalid input becomes U+FFFD (in
// ASCII, a byte above 127 becomes "?"); a leading byte-order mark is dropped.
class TTextStreamReaderOx {
 public:
  TTextStreamReaderOx(TStream& stream, TExportImportEncodingOx encoding);
  ~TTextStreamReaderOx();
  TTextStreamReaderOx(const TTextStreamReaderOx&) = delete;
  TTextStreamReaderOx& operator=(const TTextStreamReaderOx&) = delete;

  // The encoding in use: the one asked for, or with eieAutoOx the one the byte-order mark named
  // (ANSI without one). Known after the first ReadChunk.
  TExportImportEncodingOx Encoding() const { return encoding_; }
  // Appends the next piece of text to `out`; false (and nothing appended) at the end.
  bool ReadChunk(String& out);

 private:
  void Start();
  void Decode(const Byte* data, std::size_t size, bool last, String& out);

  TStream& stream_;
  TExportImportEncodingOx encoding_;
  bool started_ = false;
  bool atEnd_ = false;
  bool atTextStart_ = true;
  TBytes buffer_;
  TBytes carry_;  // an incomplete sequence held back for the next chunk
  char16_t highSurrogate_ = 0;
  // UTF-7 state.
  bool inBase64_ = false;
  bool base64Started_ = false;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
};

// Whole-text conversions over the same codecs (small texts, tests).
TBytes EncodeText(std::string_view utf8, TExportImportEncodingOx encoding);
String DecodeText(const TBytes& bytes, TExportImportEncodingOx encoding);

}  // namespace ox
