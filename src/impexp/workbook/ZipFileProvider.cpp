// The zip provider registration and the minizip provider (ZipFileProviderOx.h). minizip is C:
// its stream callbacks catch what our streams throw and hand it back once minizip returns.
#include "orvex/impexp/workbook/ZipFileProviderOx.h"

#include <minizip/zip.h>

#include <ctime>
#include <mutex>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/Stream.h"

namespace ox {

namespace {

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
    std::lock_guard lock(RegistryMutex());
    factory = Registered();
  }
  if (!factory) throw EInvalidOperation("ZipFileProviderClass is not assigned");
  return factory();
}

TCustomFileZipingProviderOx::TFactory TCustomFileZipingProviderOx::RegisterProviderClass(TFactory factory) {
  std::lock_guard lock(RegistryMutex());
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
  initialized_ = true;
}

void TCustomFileZipingProviderOx::AddFile(const String& name, std::string_view data) {
  BeginFile(name, false);
  WriteFile(data);
  EndFile();
}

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
  entryOpen_ = false;
  DoEndFile();
}

void TCustomFileZipingProviderOx::FinalizeZipFile() {
  if (!initialized_ || finalized_) return;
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

// ---- minizip provider ----

struct TSystemZipFileProviderOx::Impl {
  zipFile zip = nullptr;
  TStream* target = nullptr;
  std::exception_ptr error;  // what a stream callback caught

  void Check(int rc, const char* what) {
    if (error) {
      std::exception_ptr e = error;
      error = nullptr;
      std::rethrow_exception(e);
    }
    if (rc != ZIP_OK) throw EWriteError(Format("The zip archive could not %s (zip error %d).", {String(what), rc}));
  }

  static voidpf Open(voidpf opaque, const void*, int) { return opaque; }
  static uLong Read(voidpf, voidpf, void*, uLong) { return 0; }
  static uLong Write(voidpf opaque, voidpf, const void* buf, uLong size) {
    Impl* self = static_cast<Impl*>(opaque);
    try {
      self->target->WriteBuffer(buf, static_cast<std::int64_t>(size));
      return size;
    } catch (...) {
      self->error = std::current_exception();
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
  static int Close(voidpf, voidpf) { return 0; }
  static int Error(voidpf opaque, voidpf) { return static_cast<Impl*>(opaque)->error ? 1 : 0; }
};

TSystemZipFileProviderOx::TSystemZipFileProviderOx() : impl_(std::make_unique<Impl>()) {}

TSystemZipFileProviderOx::~TSystemZipFileProviderOx() {
  if (impl_->zip) {
    zipCloseFileInZip(impl_->zip);
    zipClose(impl_->zip, nullptr);
  }
}

void TSystemZipFileProviderOx::DoInit(TStream& target) {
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
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  const int rc = zipOpenNewFileInZip3_64(impl_->zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, CompressionLevel(), 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, large ? 1 : 0);
  impl_->Check(rc, "start an entry");
}

void TSystemZipFileProviderOx::DoWriteFile(std::string_view data) {
  // zipWriteInFileInZip takes an unsigned count; feed very large pieces in parts.
  constexpr std::size_t kPiece = 1u << 30;
  while (!data.empty()) {
    const std::size_t n = std::min(data.size(), kPiece);
    impl_->Check(zipWriteInFileInZip(impl_->zip, data.data(), static_cast<unsigned>(n)), "write an entry");
    data.remove_prefix(n);
  }
}

void TSystemZipFileProviderOx::DoEndFile() { impl_->Check(zipCloseFileInZip(impl_->zip), "close an entry"); }

void TSystemZipFileProviderOx::DoFinalize() {
  zipFile zip = impl_->zip;
  impl_->zip = nullptr;
  impl_->Check(zipClose(zip, nullptr), "be completed");
}

}  // namespace ox
