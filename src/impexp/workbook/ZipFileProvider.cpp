// The zip provider registration and the minizip provider (ZipFileProviderOx.h). minizip is C:
// its stream callbacks catch what our streams throw and hand it back once minizip returns.
#include "orvex/impexp/workbook/ZipFileProviderOx.h"

#include <minizip/zip.h>

#include <zlib.h>

#include <condition_variable>
#include <ctime>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Stream.h"

namespace ox {

namespace {

// The function-local statics here and in Registered are built on first use, so a provider can be
// registered from a static initializer in another source file. Registered hands out the factory by
// reference, so call it only with this mutex held.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

TCustomFileZipingProviderOx::TFactory& Registered() {
  static TCustomFileZipingProviderOx::TFactory factory = [] {
    return std::unique_ptr<TCustomFileZipingProviderOx>(new TSystemZipFileProviderOx());
  };
  return factory;
}

}  // namespace

std::unique_ptr<TCustomFileZipingProviderOx> TCustomFileZipingProviderOx::CreateInstance() {
  TFactory factory;
  {
    // The factory is copied under the lock and run after its release: std::mutex is not recursive,
    // so a factory that itself called RegisterProviderClass would otherwise deadlock.
    std::lock_guard lock(RegistryMutex());
    factory = Registered();
  }
  if (!factory) throw EInvalidOperation("ZipFileProviderClass is not assigned");
  return factory();
}

TCustomFileZipingProviderOx::TFactory TCustomFileZipingProviderOx::RegisterProviderClass(TFactory factory) {
  std::lock_guard lock(RegistryMutex());
  // After the swap the parameter holds the previous factory, so passing the return value back in
  // later restores it.
  std::swap(Registered(), factory);
  return factory;
}

TCustomFileZipingProviderOx::~TCustomFileZipingProviderOx() = default;

void TCustomFileZipingProviderOx::SetCompressionLevel(int level) {
  if (level < -1 || level > 9) throw EInvalidArgument(Format("Compression level %d is not -1 to 9.", {level}));
  level_ = level;
}

void TCustomFileZipingProviderOx::InitZipFile(TStream& target) {
  if (initialized_) throw EInvalidOperation("ZipFile is already Initialized.");
  DoInit(target);
  // Set only once DoInit has succeeded: after a throw BeginFile still refuses entries and
  // FinalizeZipFile does nothing.
  initialized_ = true;
}

void TCustomFileZipingProviderOx::AddFile(const String& name, std::string_view data) {
  BeginFile(name, false);
  WriteFile(data);
  EndFile();
}

// Entries are strictly sequential: BeginFile, WriteFile as often as needed, EndFile, then the next
// BeginFile. entryOpen_ is set after DoBeginFile returns, so an entry that failed to start is not
// ended later.
void TCustomFileZipingProviderOx::BeginFile(const String& name, bool large) {
  if (!initialized_ || finalized_) throw EInvalidOperation("The zip file is not open for writing.");
  if (entryOpen_) throw EInvalidOperation("A zip entry is still open.");
  DoBeginFile(name, large);
  entryOpen_ = true;
}

void TCustomFileZipingProviderOx::WriteFile(std::string_view data) {
  if (!entryOpen_) throw EInvalidOperation("No zip entry is open.");
  if (!data.empty()) DoWriteFile(data);
}

void TCustomFileZipingProviderOx::EndFile() {
  if (!entryOpen_) throw EInvalidOperation("No zip entry is open.");
  // Cleared before DoEndFile so that, if closing throws, FinalizeZipFile does not try to end the
  // same entry again.
  entryOpen_ = false;
  DoEndFile();
}

void TCustomFileZipingProviderOx::FinalizeZipFile() {
  if (!initialized_ || finalized_) return;
  // Set before any work, so a second call returns at once even when the first one threw.
  finalized_ = true;
  if (entryOpen_) {
    entryOpen_ = false;
    try {
      DoEndFile();
    } catch (...) {
      // The archive is being closed after a failure already on its way to the caller.
    }
  }
  DoFinalize();
}

// ---- parallel deflate ----

namespace {

constexpr std::size_t kBlock = 1u << 17;   // input bytes per deflate job
constexpr std::size_t kWindow = 1u << 15;  // deflate's window: each block sees this much before it

// Deflates one block as part of a longer stream: primed with the text before it, ended with a
// sync flush (a byte boundary) or, for the last block, the final block marker.
std::string DeflateBlock(int level, std::string_view dict, std::string_view in, bool last) {
  // Negative window bits select raw deflate: a zip entry carries no zlib header or trailer, and
  // one between blocks would break the joined stream.
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EWriteError("zlib could not start a deflate stream.");
  // The dictionary lets matches reach back into the preceding text, as they would in one
  // continuous stream; the first block of an entry has none.
  if (!dict.empty())
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dict.data()), static_cast<uInt>(dict.size()));
  // The block is deflated in a single call, so the buffer must hold all of its output. The 16
  // bytes on top of deflateBound leave room for the marker a sync flush adds.
  std::string out(deflateBound(&z, static_cast<uLong>(in.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  const std::size_t produced = out.size() - z.avail_out;
  deflateEnd(&z);
  // Z_FINISH has to report Z_STREAM_END and a sync flush Z_OK. Input left over would leave a hole
  // in the entry, so it counts as a failure too.
  if (rc != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0) throw EWriteError("zlib could not deflate a block.");
  out.resize(produced);
  return out;
}

// A few worker threads taking deflate jobs in order of submission.
class TDeflatePool {
 public:
  explicit TDeflatePool(int threads) {
    // The threads start in the constructor body, when the queue, mutex and condition variable
    // already exist although they are declared after workers_.
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Run(); });
  }
  ~TDeflatePool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  std::future<std::string> Submit(std::function<std::string()> job) {
    std::packaged_task<std::string()> task(std::move(job));
    std::future<std::string> result = task.get_future();
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(task));
    }
    wake_.notify_one();
    return result;
  }
  int Size() const { return static_cast<int>(workers_.size()); }

 private:
  void Run() {
    for (;;) {
      std::packaged_task<std::string()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // The wait ends with an empty queue only when stopping_ is set. Jobs still queued at
        // shutdown are therefore run before the destructor's join returns, and their futures
        // become ready.
        if (jobs_.empty()) return;
        // Only the hand-over happens under the lock; the job runs after its release, so several
        // workers can deflate at the same time.
        task = std::move(jobs_.front());
        jobs_.pop_front();
      }
      task();  // an exception lands in the future
    }
  }

  std::vector<std::thread> workers_;
  std::deque<std::packaged_task<std::string()>> jobs_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace

// ---- minizip provider ----

struct TSystemZipFileProviderOx::Impl {
  zipFile zip = nullptr;
  TStream* target = nullptr;
  std::exception_ptr error;  // what a stream callback caught

  // A large entry in parallel: input gathers into `block`; finished blocks wait in `pending`
  // in order and are written once done, at most a few per thread ahead.
  bool parallel = false;
  int level = -1;
  std::unique_ptr<TDeflatePool> pool;
  std::string block;
  std::string window;  // the last kWindow bytes before `block`
  std::deque<std::future<std::string>> pending;
  // CRC-32 and length of the uncompressed input. minizip sees only deflated bytes in a raw entry,
  // so DoEndFile has to supply both when closing it.
  uLong crc = 0;
  ZPOS64_T size = 0;

  // Takes bytes that are already deflated; the entry was opened as raw, so minizip stores them
  // unchanged.
  void WriteRaw(const std::string& bytes) {
    std::string_view data(bytes);
    constexpr std::size_t kPiece = 1u << 30;
    while (!data.empty()) {
      const std::size_t n = std::min(data.size(), kPiece);
      Check(zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(n)), "write an entry");
      data.remove_prefix(n);
    }
  }

  void Submit(bool last) {
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(block.data()), block.size());
    size += block.size();
    // The job owns copies of the block and its window, because both members change right below
    // while the job may still be queued.
    pending.push_back(pool->Submit([lvl = level, dict = window, in = block, last] {
      return DeflateBlock(lvl, dict, in, last);
    }));
    // The next window is the tail of the input so far. DoWriteFile submits only full blocks, so
    // 131072 bytes leave their last 32768, from offset 98304; a shorter block can only be the last
    // one.
    if (block.size() >= kWindow) {
      window.assign(block, block.size() - kWindow, kWindow);
    } else {
      window += block;
      if (window.size() > kWindow) window.erase(0, window.size() - kWindow);
    }
    block.clear();
    // Futures are taken from the front, so blocks are written in input order whichever finishes
    // first. With 4 threads up to 8 stay pending and the ninth submission waits for the oldest,
    // which bounds the memory held. The last block drains the queue.
    while (pending.size() > static_cast<std::size_t>(2 * pool->Size()) || (last && !pending.empty())) {
      WriteRaw(pending.front().get());
      pending.pop_front();
    }
  }

  void Abandon() {
    for (auto& f : pending) f.wait();
    pending.clear();
    parallel = false;
  }

  void Check(int rc, const char* what) {
    // A stored stream exception takes precedence over the zip code, so the caller sees the
    // original cause. It is cleared before the rethrow so that a later Check does not report it
    // again.
    if (error) {
      std::exception_ptr e = error;
      error = nullptr;
      std::rethrow_exception(e);
    }
    if (rc != ZIP_OK) throw EWriteError(Format("The zip archive could not %s (zip error %d).", {String(what), rc}));
  }

  // minizip takes a null handle for a failed open, so the Impl pointer is returned as the handle;
  // the callbacks find their state through `opaque`.
  static voidpf Open(voidpf opaque, const void*, int) { return opaque; }
  static uLong Read(voidpf, voidpf, void*, uLong) { return 0; }
  static uLong Write(voidpf opaque, voidpf, const void* buf, uLong size) {
    Impl* self = static_cast<Impl*>(opaque);
    try {
      self->target->WriteBuffer(buf, static_cast<std::int64_t>(size));
      return size;
    } catch (...) {
      self->error = std::current_exception();
      // A count shorter than requested makes minizip report an error, and the Check around that
      // call rethrows the stored exception.
      return 0;
    }
  }
  static ZPOS64_T Tell(voidpf opaque, voidpf) {
    Impl* self = static_cast<Impl*>(opaque);
    try {
      return static_cast<ZPOS64_T>(self->target->Position());
    } catch (...) {
      self->error = std::current_exception();
      return static_cast<ZPOS64_T>(-1);
    }
  }
  static long Seek(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
    Impl* self = static_cast<Impl*>(opaque);
    const TSeekOrigin o = origin == ZLIB_FILEFUNC_SEEK_SET   ? TSeekOrigin::soBeginning
                          : origin == ZLIB_FILEFUNC_SEEK_CUR ? TSeekOrigin::soCurrent
                                                             : TSeekOrigin::soEnd;
    try {
      self->target->Seek(static_cast<std::int64_t>(offset), o);
      return 0;
    } catch (...) {
      self->error = std::current_exception();
      return -1;
    }
  }
  // The target belongs to the caller, so closing the archive leaves the stream open.
  static int Close(voidpf, voidpf) { return 0; }
  static int Error(voidpf opaque, voidpf) { return static_cast<Impl*>(opaque)->error ? 1 : 0; }
};

TSystemZipFileProviderOx::TSystemZipFileProviderOx() : impl_(std::make_unique<Impl>()) {}

TSystemZipFileProviderOx::~TSystemZipFileProviderOx() {
  impl_->Abandon();
  // A handle is left only when DoFinalize has not run. Closing then still writes through the
  // target, which must be alive at this point; both return codes are dropped.
  if (impl_->zip) {
    zipCloseFileInZip(impl_->zip);
    zipClose(impl_->zip, nullptr);
  }
}

void TSystemZipFileProviderOx::DoInit(TStream& target) {
  // Set before opening, because zipOpen2_64 already calls the seek and tell callbacks.
  impl_->target = &target;
  zlib_filefunc64_def io{};
  io.zopen64_file = &Impl::Open;
  io.zread_file = &Impl::Read;
  io.zwrite_file = &Impl::Write;
  io.ztell64_file = &Impl::Tell;
  io.zseek64_file = &Impl::Seek;
  io.zclose_file = &Impl::Close;
  io.zerror_file = &Impl::Error;
  io.opaque = impl_.get();
  impl_->zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
  // ZIP_ERRNO differs from ZIP_OK, so Check throws here in either case: the stored stream
  // exception if there is one, otherwise an EWriteError.
  if (!impl_->zip) impl_->Check(ZIP_ERRNO, "be started");
}

void TSystemZipFileProviderOx::DoBeginFile(const String& name, bool large) {
  zip_fileinfo info{};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);  // zip times are local by definition
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  // std::tm counts years from 1900, so 125 becomes 2025. The month stays zero-based, as minizip
  // expects it.
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  Impl& d = *impl_;
  // hardware_concurrency may return 0 when the count is unknown; that gives 0 threads here and so
  // the serial path.
  int threads = threads_ > 0 ? threads_ : std::min(8, static_cast<int>(std::thread::hardware_concurrency()));
  d.parallel = large && threads > 1 && CompressionLevel() != 0;
  // In parallel mode the raw flag keeps minizip from deflating a second time, while the method
  // stays Z_DEFLATED so that readers inflate the joined blocks.
  const int rc = zipOpenNewFileInZip3_64(d.zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         CompressionLevel(), d.parallel ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, large ? 1 : 0);
  d.Check(rc, "start an entry");
  if (d.parallel) {
    // The pool is kept from one large entry to the next and rebuilt only when the count differs,
    // so SetThreads takes effect at the next large entry, not within an open one.
    if (!d.pool || d.pool->Size() != threads) d.pool = std::make_unique<TDeflatePool>(threads);
    d.level = CompressionLevel();
    d.block.clear();
    d.block.reserve(kBlock);
    d.window.clear();
    d.crc = crc32_z(0, nullptr, 0);
    d.size = 0;
  }
}

void TSystemZipFileProviderOx::SetThreads(int threads) {
  if (threads < 0) throw EInvalidArgument("The thread count cannot be negative.");
  threads_ = threads;
}

void TSystemZipFileProviderOx::DoWriteFile(std::string_view data) {
  Impl& d = *impl_;
  if (d.parallel) {
    // Input is cut at fixed 131072-byte boundaries however the caller splits it. An entry of
    // 300000 bytes submits two full blocks here and leaves 37856 bytes for DoEndFile; one of
    // exactly 262144 leaves an empty last block.
    while (!data.empty()) {
      const std::size_t n = std::min(data.size(), kBlock - d.block.size());
      d.block.append(data.data(), n);
      data.remove_prefix(n);
      if (d.block.size() == kBlock) d.Submit(false);
    }
    return;
  }
  // zipWriteInFileInZip takes an unsigned count; feed very large pieces in parts.
  constexpr std::size_t kPiece = 1u << 30;
  while (!data.empty()) {
    const std::size_t n = std::min(data.size(), kPiece);
    impl_->Check(zipWriteInFileInZip(impl_->zip, data.data(), static_cast<unsigned>(n)), "write an entry");
    data.remove_prefix(n);
  }
}

void TSystemZipFileProviderOx::DoEndFile() {
  Impl& d = *impl_;
  // In serial mode minizip has deflated the data itself and knows the CRC and sizes.
  if (!d.parallel) {
    d.Check(zipCloseFileInZip(d.zip), "close an entry");
    return;
  }
  try {
    d.Submit(true);  // the last block, possibly empty, carries the end marker
  } catch (...) {
    d.Abandon();
    zipCloseFileInZipRaw64(d.zip, d.size, d.crc);
    throw;
  }
  d.parallel = false;
  d.Check(zipCloseFileInZipRaw64(d.zip, d.size, d.crc), "close an entry");
}

void TSystemZipFileProviderOx::DoFinalize() {
  zipFile zip = impl_->zip;
  // Cleared before zipClose, which frees the handle even when it fails; the destructor would
  // otherwise close it a second time.
  impl_->zip = nullptr;
  impl_->Check(zipClose(zip, nullptr), "be completed");
}

}  // namespace ox
