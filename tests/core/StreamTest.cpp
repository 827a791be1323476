// Byte streams: memory and file streams agree with each other under random operations, whole
// transfers fail with the stream errors, CopyFrom copies what it is asked, and file errors name
// the file and the system's reason.
#include "orvex/platform/core/Stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace ox {
namespace {

namespace fs = std::filesystem;

// Runs byte streams against each other and against literal results. Tests on this fixture work in
// their own directory, made before the body runs and removed after it; the streams a body opens
// are locals, so they are destroyed before the removal. The random test drives a file stream and a
// memory stream in lockstep, while the others check positions, contents and errors against worked
// values. Read and Write report a short transfer by their count, whereas ReadBuffer and
// WriteBuffer raise.
class StreamFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep this directory apart from those of other test
    // processes and other tests, so they can run at the same time.
    dir_ = fs::temp_directory_path() / ("ox_stream_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  String Path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

String ReadAllText(TStream& s) {
  const TBytes b = s.ReadAll();
  return String(b.begin(), b.end());
}

// The file stream and the memory stream implement the same contract independently (one through
// the operating system), so the same random operations must give the same results on both.
TEST_F(StreamFileTest, FileAndMemoryStreamsAgreeUnderRandomOperations) {
  TFileStream file(Path("random.bin"), TFileMode::fmCreate);
  TMemoryStream memory;
  std::mt19937 rng(12345);
  std::vector<Byte> data(300);
  for (int step = 0; step < 2000; ++step) {
    const int op = static_cast<int>(rng() % 5);
    const auto n = static_cast<std::int64_t>(rng() % 200);
    if (op == 0) {
      // The buffer holds 300 bytes and n stays below 200, so neither stream reads past its end.
      for (auto& b : data) b = static_cast<Byte>(rng());
      ASSERT_EQ(file.Write(data.data(), n), memory.Write(data.data(), n)) << step;
    } else if (op == 1) {
      // Both buffers start with the same filler and are compared whole, so a stream that touches
      // bytes beyond the count it returned also shows up as a difference.
      std::vector<Byte> a(200, 0xAA), b(200, 0xAA);
      ASSERT_EQ(file.Read(a.data(), n), memory.Read(b.data(), n)) << step;
      ASSERT_EQ(a, b) << step;
    } else if (op == 2) {
      const auto origin = static_cast<TSeekOrigin>(rng() % 3);
      const std::int64_t offset = static_cast<std::int64_t>(rng() % 400) - (origin == TSeekOrigin::soBeginning ? 0 : 200);
      // The target is worked out from the memory stream alone, which is enough while both streams
      // are in step. With Position 50 and offset -120 from soCurrent it is -70, so both seeks must
      // throw; later steps would reveal a position moved by the failed seek.
      const std::int64_t target = offset + (origin == TSeekOrigin::soCurrent ? memory.Position()
                                            : origin == TSeekOrigin::soEnd ? memory.Size() : 0);
      if (target < 0) {
        EXPECT_THROW(memory.Seek(offset, origin), EStreamError);
        EXPECT_THROW(file.Seek(offset, origin), EStreamError);
      } else {
        ASSERT_EQ(file.Seek(offset, origin), memory.Seek(offset, origin)) << step;
      }
    } else if (op == 3) {
      // Sizes run from 0 to 597, so this both cuts content off, perhaps below the position, and
      // extends it.
      file.SetSize(n * 3);
      memory.SetSize(n * 3);
    } else {
      ASSERT_EQ(file.Size(), memory.Size()) << step;
      ASSERT_EQ(file.Position(), memory.Position()) << step;
    }
  }
  // The last step can leave the position anywhere, so both are rewound to make the final
  // comparison cover the whole content.
  file.SetPosition(0);
  memory.SetPosition(0);
  EXPECT_EQ(file.ReadAll(), memory.ReadAll());
}

TEST(StreamTest, MemoryStreamBasics) {
  TMemoryStream s;
  EXPECT_EQ(s.Size(), 0);
  // The stream is empty, so nothing is copied and the null buffer is not written to.
  EXPECT_EQ(s.Read(nullptr, 10), 0);
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Position(), 5);
  // A write past the end fills the gap with zero bytes.
  s.SetPosition(8);
  s.WriteBuffer("!", 1);
  EXPECT_EQ(s.Size(), 9);
  // The explicit length 9 matters: built from the literal alone, the string would stop at the
  // first zero byte, after "hello".
  EXPECT_EQ(String(s.Memory(), s.Memory() + 9), String("hello\0\0\0!", 9));
  // Shrinking keeps the position within the content.
  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);
  // With 3 bytes left, one back from the end is 2; three back from there would be -1, which is
  // refused.
  EXPECT_EQ(s.Seek(-1, TSeekOrigin::soEnd), 2);
  EXPECT_THROW(s.Seek(-3, TSeekOrigin::soCurrent), EStreamError);
  EXPECT_THROW(s.SetSize(-1), EStreamError);
  EXPECT_EQ(s.Position(), 2);  // a failed seek moves nothing
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

TEST(StreamTest, BytesAndStringStreams) {
  TBytesStream b(TBytes{1, 2, 3});
  Byte x[3] = {};
  b.ReadBuffer(x, 3);
  EXPECT_EQ(x[2], 3);
  // Reading all three bytes left the position at the end, so this write appends instead of
  // overwriting.
  b.WriteBuffer("\x04", 1);
  EXPECT_EQ(b.Bytes(), (TBytes{1, 2, 3, 4}));

  TStringStream s("abc");
  EXPECT_EQ(s.DataString(), "abc");
  EXPECT_EQ(s.Position(), 0);
  // A new string stream starts at position 0, so without this seek the write would replace "abc"
  // from its first byte.
  s.Seek(0, TSeekOrigin::soEnd);
  s.WriteString("d\xD0\x96");
  EXPECT_EQ(s.DataString(), "abcd\xD0\x96");
}

TEST(StreamTest, WholeTransfersRaiseOnShortTransfer) {
  TStringStream s("abc");
  char buf[8];
  try {
    // Four bytes are asked of a stream that holds three, so the short transfer becomes an
    // exception.
    s.ReadBuffer(buf, 4);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
  s.ReadBuffer(buf, 0);  // nothing asked, nothing fails
}

TEST(StreamTest, CopyFrom) {
  TStringStream source("0123456789");
  source.SetPosition(7);
  TStringStream dest("xy");
  dest.Seek(0, TSeekOrigin::soEnd);
  // A count of 0 is the whole source from its start, whatever its position.
  EXPECT_EQ(dest.CopyFrom(source, 0), 10);
  EXPECT_EQ(dest.DataString(), "xy0123456789");

  source.SetPosition(2);
  TStringStream part;
  // A positive count starts at the current position, unlike 0: from 2 it takes "234" and leaves
  // the source at 5.
  EXPECT_EQ(part.CopyFrom(source, 3), 3);
  EXPECT_EQ(part.DataString(), "234");
  EXPECT_EQ(source.Position(), 5);

  // Only the five bytes "56789" remain, so asking for six must raise rather than copy fewer.
  EXPECT_THROW(part.CopyFrom(source, 6), EReadError);

  // Larger than one internal chunk.
  TMemoryStream big;
  big.SetSize(200000);
  // The mark in the last byte makes a lost or misplaced tail visible when the contents are
  // compared.
  big.Memory()[199999] = 7;
  TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(big, 0), 200000);
  EXPECT_EQ(copy.Bytes(), big.Bytes());
}

TEST_F(StreamFileTest, FileModes) {
  const String name = Path("modes.txt");
  {
    // Each stream lives in its own block, so it is destroyed before the next one opens the same
    // file in another mode.
    TFileStream f(name, TFileMode::fmCreate);
    f.WriteBuffer("first", 5);
  }
  {
    TFileStream f(name, TFileMode::fmOpenRead);
    EXPECT_EQ(f.Size(), 5);
    EXPECT_EQ(ReadAllText(f), "first");
    // A read-only file takes no bytes.
    EXPECT_EQ(f.Write("x", 1), 0);
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  }
  {
    TFileStream f(name, TFileMode::fmOpenWrite);
    // This mode keeps the existing content and starts at 0, so one byte turns "first" into
    // "First"; the next block confirms it. Reading in this mode yields 0 bytes.
    f.WriteBuffer("F", 1);
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0);
  }
  {
    TFileStream f(name, TFileMode::fmOpenReadWrite);
    f.Seek(0, TSeekOrigin::soEnd);
    f.WriteBuffer("!", 1);
    f.SetPosition(0);
    EXPECT_EQ(ReadAllText(f), "First!");
  }
  {
    TFileStream f(name, TFileMode::fmCreate);  // truncates
    EXPECT_EQ(f.Size(), 0);
  }
}

TEST_F(StreamFileTest, FileErrorsNameTheFileAndReason) {
  // The create flag tells which exception type is expected: EFCreateError when true, EFOpenError
  // when false.
  struct Case { String name; TFileMode mode; String expected; bool create; };
  const String missing = Path("missing.txt");
  const String noDir = Path("no/such/dir.txt");
  const Case cases[] = {
      {missing, TFileMode::fmOpenRead, "Cannot open file \"" + missing + "\". No such file or directory", false},
      {missing, TFileMode::fmOpenReadWrite, "Cannot open file \"" + missing + "\". No such file or directory", false},
      {noDir, TFileMode::fmCreate, "Cannot create file \"" + noDir + "\". No such file or directory", true},
      {dir_.string(), TFileMode::fmOpenRead, "Cannot open file \"" + dir_.string() + "\". Is a directory", false},
      {dir_.string(), TFileMode::fmCreate, "Cannot create file \"" + dir_.string() + "\". Is a directory", true},
  };
  for (const Case& c : cases) {
    try {
      TFileStream f(c.name, c.mode);
      // This failure does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "opened " << c.name;
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(c.create) << e.what();
      EXPECT_EQ(e.Message(), c.expected);
    } catch (const EFOpenError& e) {
      EXPECT_FALSE(c.create) << e.what();
      EXPECT_EQ(e.Message(), c.expected);
    }
  }
  // Opening for reading and writing must not have created the missing file as a side effect.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(StreamFileTest, MemoryStreamFilesAndStreams) {
  // The length 14 is given so that the zero byte and what follows it are part of the content.
  TMemoryStream m(std::string_view("payload\n\0bytes", 14));
  m.SetPosition(5);
  m.SaveToFile(Path("m.bin"));  // the whole content, whatever the position
  TMemoryStream back;
  back.WriteBuffer("old content", 11);
  back.LoadFromFile(Path("m.bin"));
  EXPECT_EQ(back.Bytes(), m.Bytes());
  EXPECT_EQ(back.Position(), 0);

  TStringStream source("from a stream");
  // Position 4 must not matter: loading takes all 13 bytes of the source, not just " a stream".
  source.SetPosition(4);
  back.LoadFromStream(source);
  EXPECT_EQ(String(back.Bytes().begin(), back.Bytes().end()), "from a stream");

  EXPECT_THROW(back.LoadFromFile(Path("absent")), EFOpenError);
  EXPECT_EQ(back.Size(), 13);  // a failed load leaves the content
}

}  // namespace
}  // namespace ox
