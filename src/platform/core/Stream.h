// Byte streams: the abstract TStream with checked whole-buffer transfers, a growable memory
// stream (with byte- and string-backed variants) and a file stream over a POSIX descriptor.
// Component streaming, table files, exports and blobs all read and write through these.
#pragma once
#include <cstdint>
#include <string_view>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Object.h"
#include "orvex/platform/core/Types.h"

namespace ox {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  OX_CLASS_NAME(TStream)

  // Transfers up to `count` bytes at the position and moves past them; returns the number
  // transferred (0 at the end, or for a count of 0 or less).
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // Returns the new position. A position before the start raises EStreamError; one past the end
  // is allowed (a later write fills the gap with zero bytes).
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  // The defaults go through Seek; streams that know better override them.
  virtual std::int64_t Position() const;
  void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  virtual std::int64_t Size() const;
  // Truncates or extends (with zero bytes); the position is kept but not beyond the new size.
  // The default raises EStreamError: not every stream can be resized.
  virtual void SetSize(std::int64_t newSize);

  // Whole transfers: EReadError "Stream read error" / EWriteError "Stream write error" when fewer
  // than `count` bytes move.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);

  // Copies `count` bytes from the source's position; a count of 0 copies the whole source from
  // its start. Raises EReadError when the source holds fewer bytes. Returns the count copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);

  // The bytes from the position to the end.
  TBytes ReadAll();
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
 public:
  OX_CLASS_NAME(TMemoryStream)
  TMemoryStream() = default;
  explicit TMemoryStream(TBytes bytes) : data_(std::move(bytes)) {}
  explicit TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Position() const override { return position_; }
  std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  // Raises EStreamError "Out of memory while expanding memory stream" when the size cannot be had.
  void SetSize(std::int64_t newSize) override;

  // Valid until the next change of size; may be null while the stream is empty.
  Byte* Memory() { return data_.data(); }
  const Byte* Memory() const { return data_.data(); }
  const TBytes& Bytes() const { return data_; }
  void Clear();

  // Replace the content with the whole source (from its start) or file; the position becomes 0.
  void LoadFromStream(TStream& source);
  void LoadFromFile(const String& fileName);
  // Write the whole content, whatever the position.
  void SaveToStream(TStream& dest) const;
  void SaveToFile(const String& fileName) const;

 private:
  TBytes data_;
  std::int64_t position_ = 0;
};

// A memory stream constructed from bytes; Bytes() gives them back.
class TBytesStream : public TMemoryStream {
 public:
  OX_CLASS_NAME(TBytesStream)
  TBytesStream() = default;
  explicit TBytesStream(TBytes bytes) : TMemoryStream(std::move(bytes)) {}
};

// A memory stream whose content is read and written as text.
class TStringStream : public TMemoryStream {
 public:
  OX_CLASS_NAME(TStringStream)
  explicit TStringStream(std::string_view text = {}) : TMemoryStream(text) {}
  String DataString() const { return String(Bytes().begin(), Bytes().end()); }
  // Writes the text at the position.
  void WriteString(std::string_view text) { WriteBuffer(text.data(), static_cast<std::int64_t>(text.size())); }
};

enum class TFileMode { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };

// A stream over a file. fmCreate creates or truncates the file and opens it for reading and
// writing; the open modes need an existing file. Failures raise EFCreateError
// "Cannot create file \"%s\". %s" or EFOpenError "Cannot open file \"%s\". %s" with the system's
// reason. The descriptor is closed by the destructor.
class TFileStream : public TStream {
 public:
  OX_CLASS_NAME(TFileStream)
  TFileStream(const String& fileName, TFileMode mode);
  ~TFileStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() const override;
  void SetSize(std::int64_t newSize) override;

  const String& FileName() const { return fileName_; }

 private:
  String fileName_;
  int fd_ = -1;
};

}  // namespace ox
