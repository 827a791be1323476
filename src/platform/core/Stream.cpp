// Byte streams: TStream's whole-buffer transfers and copying, the memory streams, and the file
// stream over a POSIX descriptor (retrying interrupted and partial transfers).
#include "orvex/platform/core/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

namespace ox {

namespace {

// Largest size a memory stream may take: what a vector can address, and far below the point
// where position arithmetic could overflow.
constexpr std::int64_t kMaxMemorySize = std::numeric_limits<std::int64_t>::max() / 4;

String SystemReason(int err) { return std::strerror(err); }

String Quoted(const String& fileName) { return "\"" + fileName + "\""; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

std::int64_t TStream::Position() const { return const_cast<TStream*>(this)->Seek(0, TSeekOrigin::soCurrent); }

// Measures by seeking to the end and back, so the real position moves for a moment and the stream
// must be seekable.
std::int64_t TStream::Size() const {
  auto* self = const_cast<TStream*>(this);
  const std::int64_t pos = self->Seek(0, TSeekOrigin::soCurrent);
  const std::int64_t size = self->Seek(0, TSeekOrigin::soEnd);
  self->Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::SetSize(std::int64_t) { throw EStreamError(String(ClassName()) + " cannot be resized"); }

// All or nothing for the caller: short reads are repeated until `count` bytes have arrived, and a
// stream that ends first raises EReadError. Bytes taken before the failure stay consumed, as the
// position is not restored.
void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count <= 0) return;
  auto* p = static_cast<Byte*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const std::int64_t n = Read(p + done, count - done);
    if (n <= 0) throw EReadError("Stream read error");
    done += n;
  }
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count <= 0) return;
  const auto* p = static_cast<const Byte*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const std::int64_t n = Write(p + done, count - done);
    if (n <= 0) throw EWriteError("Stream write error");
    done += n;
  }
}

// A count of 0 means the whole source from its start; a positive count copies from the source's
// current position. Writing begins at this stream's current position in both cases.
std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // Must come before the buffer is sized, since a negative count cast to size_t would ask for a
  // huge allocation.
  if (count < 0) throw EReadError("Stream read error");
  constexpr std::int64_t kChunk = 64 * 1024;
  // Never larger than the copy needs. With 150000 bytes the loop moves 65536, 65536 and then
  // 18928.
  std::vector<Byte> chunk(static_cast<std::size_t>(std::min(count, kChunk)));
  std::int64_t left = count;
  while (left > 0) {
    const std::int64_t n = std::min(left, kChunk);
    // A source that runs out early throws here, leaving the chunks already written in place.
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    left -= n;
  }
  return count;
}

// Returns what lies between the current position and the end, and leaves the position at the end.
// A position at or past the end gives an empty result.
TBytes TStream::ReadAll() {
  const std::int64_t left = Size() - Position();
  TBytes bytes;
  if (left <= 0) return bytes;
  // The size is what the stream reports, not a number read from its content.
  bytes.resize(static_cast<std::size_t>(left));
  ReadBuffer(bytes.data(), left);
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  const std::int64_t size = Size();
  // Seek allows a position past the end, so this test also keeps the subtraction below from going
  // negative.
  if (count <= 0 || position_ >= size) return 0;
  const std::int64_t n = std::min(count, size - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // Compared by subtraction because position_ + count could overflow for a huge count.
  if (count > kMaxMemorySize - position_) throw EStreamError("Out of memory while expanding memory stream");
  const std::int64_t end = position_ + count;
  // Growing from a position past the end fills the gap with zeros: size 4, position 10 and 3 bytes
  // give size 13, with bytes 4 to 9 zero.
  if (end > Size()) SetSize(end);
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t from = 0;
  if (origin == TSeekOrigin::soCurrent) from = position_;
  if (origin == TSeekOrigin::soEnd) from = Size();
  // The bounds are 0 and kMaxMemorySize, not the current size; seeking past the end allocates
  // nothing until a write.
  if ((offset < 0 && from + offset < 0) || (offset > 0 && offset > kMaxMemorySize - from))
    throw EStreamError("Stream seek error");
  position_ = from + offset;
  return position_;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
  if (newSize < 0 || newSize > kMaxMemorySize) throw EStreamError("Out of memory while expanding memory stream");
  try {
    data_.resize(static_cast<std::size_t>(newSize));
  } catch (const std::bad_alloc&) {
    throw EStreamError("Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
  // Shrinking pulls the position back to the new end; growing leaves it alone.
  position_ = std::min(position_, newSize);
}

void TMemoryStream::Clear() {
  data_.clear();
  // clear() alone keeps the capacity; this asks the vector to give the memory back.
  data_.shrink_to_fit();
  position_ = 0;
}

// Reads into a separate buffer first, so a failed read leaves the present contents and position as
// they were.
void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const std::int64_t size = source.Size();
  TBytes bytes;
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    source.ReadBuffer(bytes.data(), size);
  }
  data_ = std::move(bytes);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream file(fileName, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

// Writes the full contents whatever position_ is, starting at the destination's current position.
void TMemoryStream::SaveToStream(TStream& dest) const {
  dest.WriteBuffer(data_.data(), static_cast<std::int64_t>(data_.size()));
}

void TMemoryStream::SaveToFile(const String& fileName) const {
  TFileStream file(fileName, TFileMode::fmCreate);
  SaveToStream(file);
}

// ---------------------------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const String& fileName, TFileMode mode) : fileName_(fileName) {
  // Keeps the descriptor from leaking into programs started through exec.
  int flags = O_CLOEXEC;
  switch (mode) {
    case TFileMode::fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case TFileMode::fmOpenRead: flags |= O_RDONLY; break;
    // Neither creates nor truncates: the file must exist, and bytes that are not overwritten
    // remain.
    case TFileMode::fmOpenWrite: flags |= O_WRONLY; break;
    case TFileMode::fmOpenReadWrite: flags |= O_RDWR; break;
  }
  auto fail = [&](int err) -> void {
    if (mode == TFileMode::fmCreate)
      throw EFCreateError("Cannot create file " + Quoted(fileName) + ". " + SystemReason(err));
    throw EFOpenError("Cannot open file " + Quoted(fileName) + ". " + SystemReason(err));
  };
  // c_str() would end at an embedded NUL and open a different, shorter name.
  if (fileName.empty() || fileName.find('\0') != String::npos) fail(ENOENT);
  do {
    fd_ = ::open(fileName.c_str(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) fail(errno);
  // A directory opens read-only without complaint on Linux; reading it would fail later with a
  // less helpful message.
  struct stat st {};
  // The descriptor is closed by hand because the destructor does not run when a constructor
  // throws.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    fail(EISDIR);
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

// Loops until `count` bytes, end of file or an error; the last two both show up as a short count,
// which ReadBuffer turns into an exception once a call returns 0.
std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  auto* p = static_cast<Byte*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    // Caps one system call at 1 GiB, so a full 2.5 GiB request needs at least three.
    const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(count - done, 1 << 30));
    const ssize_t n = ::read(fd_, p + done, chunk);
    // Must precede the test below, which would take an interrupted call for the end of the data.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const auto* p = static_cast<const Byte*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(count - done, 1 << 30));
    // The system may accept only part of the chunk; the loop goes on from the first unwritten
    // byte.
    const ssize_t n = ::write(fd_, p + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = SEEK_SET;
  if (origin == TSeekOrigin::soCurrent) whence = SEEK_CUR;
  if (origin == TSeekOrigin::soEnd) whence = SEEK_END;
  const off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (pos < 0) throw EStreamError("Stream seek error");
  return pos;
}

// Asks the descriptor directly, so unlike the base version it never moves the file position.
std::int64_t TFileStream::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw EStreamError("Cannot read the size of file " + Quoted(fileName_) + ". " + SystemReason(errno));
  return st.st_size;
}

void TFileStream::SetSize(std::int64_t newSize) {
  // A negative size skips ftruncate, so errno would be stale; EINVAL is reported instead.
  if (newSize < 0 || ::ftruncate(fd_, static_cast<off_t>(newSize)) != 0)
    throw EStreamError("Cannot resize file " + Quoted(fileName_) + ". " + SystemReason(newSize < 0 ? EINVAL : errno));
  // ftruncate leaves the file offset where it was. Without this step, a write after shrinking from
  // 100 to 40 bytes at offset 100 would leave a zero-filled gap.
  const std::int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  if (pos > newSize) Seek(newSize, TSeekOrigin::soBeginning);
}

}  // namespace ox
