// The exchangeable zip writer behind the workbook package: an abstract provider whose entries
// are written as a stream of pieces (so a sheet never has to exist whole in memory), the
// zlib/minizip provider, and the process-wide registration the writers create theirs from.
#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string_view>

#include "orvex/platform/core/Types.h"

namespace ox {

class TStream;

class TCustomFileZipingProviderOx {
 public:
  using TFactory = std::function<std::unique_ptr<TCustomFileZipingProviderOx>()>;

  // A provider of the registered class; raises EInvalidOperation "ZipFileProviderClass is not
  // assigned" when none is. The zlib provider is registered from the start.
  static std::unique_ptr<TCustomFileZipingProviderOx> CreateInstance();
  // Replaces the registered class; an empty factory leaves none. Returns the previous one.
  static TFactory RegisterProviderClass(TFactory factory);

  virtual ~TCustomFileZipingProviderOx();

  // Starts an archive written into `target`, which must stay alive until FinalizeZipFile.
  // A second call raises EInvalidOperation "ZipFile is already Initialized.".
  void InitZipFile(TStream& target);
  void AddFile(const String& name, std::string_view data);
  // An entry written piece by piece. `large` marks one that may pass 4 GiB: it gets zip64
  // sizes, which every current reader accepts.
  void BeginFile(const String& name, bool large = false);
  void WriteFile(std::string_view data);
  void EndFile();
  // Writes the central directory. Safe to call after a failure: an open entry is closed first,
  // so the target holds a readable archive of what was written.
  void FinalizeZipFile();

  bool Initialized() const { return initialized_; }
  // zlib's level: -1 its default, 0 stored, 1..9.
  int CompressionLevel() const { return level_; }
  void SetCompressionLevel(int level);

 protected:
  TCustomFileZipingProviderOx() = default;
  virtual void DoInit(TStream& target) = 0;
  virtual void DoBeginFile(const String& name, bool large) = 0;
  virtual void DoWriteFile(std::string_view data) = 0;
  virtual void DoEndFile() = 0;
  virtual void DoFinalize() = 0;

 private:
  bool initialized_ = false;
  bool finalized_ = false;
  bool entryOpen_ = false;
  int level_ = -1;
};

// The provider on minizip over zlib, writing through the target stream (which must seek: the
// local headers get their sizes once an entry is complete). A large entry is deflated on
// several threads in fixed blocks, each primed with the 32 KiB before it and ended on a byte
// boundary, so the blocks join into one ordinary deflate stream; the bytes written do not
// depend on the thread count.
class TSystemZipFileProviderOx : public TCustomFileZipingProviderOx {
 public:
  TSystemZipFileProviderOx();
  ~TSystemZipFileProviderOx() override;

  // Threads deflating a large entry: 0 (the default) one per processor up to 8, 1 none
  // besides the caller's.
  int Threads() const { return threads_; }
  void SetThreads(int threads);

 protected:
  void DoInit(TStream& target) override;
  void DoBeginFile(const String& name, bool large) override;
  void DoWriteFile(std::string_view data) override;
  void DoEndFile() override;
  void DoFinalize() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int threads_ = 0;
};

}  // namespace ox
