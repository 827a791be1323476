// Blob streams over field values: what each kind presents as bytes, the checks of the write
// modes, and the value a changed stream leaves in the field.
#include <gtest/gtest.h>

#include "DataSetFixture.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/BlobFields.h"
#include "orvex/platform/db/BlobStream.h"

namespace ox::testing {
namespace {

// Gives each test an open dataset on its first row, which has a value in every field; the second
// row is null throughout.
struct TBlobs {
  TArrayDataSet DataSet;
  TBlobs() {
    DataSet.FieldDefs().Add("Data", TFieldType::ftBlob);
    DataSet.FieldDefs().Add("Memo", TFieldType::ftMemo);
    DataSet.FieldDefs().Add("Wide", TFieldType::ftWideMemo);
    DataSet.AppendRow({TVariant::FromBytes({0, 1, 0, 2}), TVariant("héllo"), TVariant("héllo")});
    DataSet.AppendRow({TVariant::Null(), TVariant::Null(), TVariant::Null()});
    DataSet.Open();
  }
  TField* F(const char* name) { return DataSet.FieldByName(name); }
};

TEST(BlobStream, ReadingPresentsTheValueBytes) {
  TBlobs t;
  struct Case {
    const char* field;
    std::int64_t size;
  };
  // The memo is UTF-8 (é is two bytes); the wide memo two bytes per character.
  for (Case c : {Case{"Data", 4}, Case{"Memo", 6}, Case{"Wide", 10}}) {
    auto s = t.DataSet.CreateBlobStream(t.F(c.field), TBlobStreamMode::bmRead);
    EXPECT_EQ(s->Size(), c.size) << c.field;
  }
  auto wide = t.DataSet.CreateBlobStream(t.F("Wide"), TBlobStreamMode::bmRead);
  // The first byte is already 'h', so the stream starts with the text itself and has no byte order
  // mark.
  TBytes bytes = wide->ReadAll();
  EXPECT_EQ(bytes[0], 'h');
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0xE9);  // é as UTF-16LE
  EXPECT_EQ(t.DataSet.GetBlobFieldData(t.F("Data")), TBytes({0, 1, 0, 2}));
  // On the null row a blob stream is still created, with size 0.
  t.DataSet.Next();
  EXPECT_EQ(t.DataSet.CreateBlobStream(t.F("Data"), TBlobStreamMode::bmRead)->Size(), 0);
}

TEST(BlobStream, WriteModesAreChecked) {
  TBlobs t;
  // Turns the error into text so that the exact message can be compared. Exceptions other than
  // EDatabaseError pass through and fail the test.
  auto message = [&](const std::function<void()>& f) {
    try {
      f();
    } catch (const EDatabaseError& e) {
      return String(e.what());
    }
    return String("no error");
  };
  // Must run before Edit, while the dataset is still browsing.
  EXPECT_EQ(message([&] { t.DataSet.CreateBlobStream(t.F("Data"), TBlobStreamMode::bmWrite); }),
            "Dataset not in edit or insert mode");
  t.DataSet.Edit();
  // The dataset is in edit mode by now, so the refusal comes from the field being read-only.
  t.F("Memo")->SetReadOnly(true);
  EXPECT_EQ(message([&] { t.DataSet.CreateBlobStream(t.F("Memo"), TBlobStreamMode::bmReadWrite); }),
            "Field 'Memo' cannot be modified");
  auto reader = t.DataSet.CreateBlobStream(t.F("Data"), TBlobStreamMode::bmRead);
  const char x = 'x';
  // Edit mode does not help here: a stream opened with bmRead refuses to write.
  EXPECT_THROW(reader->Write(&x, 1), EDatabaseError);
}

TEST(BlobStream, ChangedStreamBecomesTheValue) {
  TBlobs t;
  t.DataSet.Edit();
  {
    auto s = t.DataSet.CreateBlobStream(t.F("Data"), TBlobStreamMode::bmReadWrite);
    // bmReadWrite starts with the present four bytes, so the seek makes the write append to them.
    s->Seek(0, TSeekOrigin::soEnd);
    const Byte tail[2] = {9, 0};
    s->WriteBuffer(tail, 2);
    EXPECT_EQ(t.F("Data")->AsBytes().size(), 4u);  // not before the stream is done
  }
  EXPECT_EQ(t.F("Data")->AsBytes(), TBytes({0, 1, 0, 2, 9, 0}));
  {
    // bmWrite starts empty, although the field holds ten bytes.
    auto s = t.DataSet.CreateBlobStream(t.F("Wide"), TBlobStreamMode::bmWrite);
    EXPECT_EQ(s->Size(), 0);
    const Byte text[5] = {'o', 0, 'k', 0, '!'};  // the odd byte is half a character
    s->WriteBuffer(text, 5);
    // Commit stores the value while the stream still exists. Five bytes make two whole characters,
    // and the odd one is dropped.
    static_cast<TFieldBlobStream*>(s.get())->Commit();
    EXPECT_EQ(t.F("Wide")->AsString(), "ok");
  }
  {
    // Closing the stream unwritten replaces "héllo" with an empty text.
    auto s = t.DataSet.CreateBlobStream(t.F("Memo"), TBlobStreamMode::bmWrite);  // write nothing
  }
  EXPECT_EQ(t.F("Memo")->AsString(), "");
  t.DataSet.Post();
  EXPECT_EQ(t.F("Data")->AsBytes(), TBytes({0, 1, 0, 2, 9, 0}));
  EXPECT_EQ(t.F("Wide")->AsString(), "ok");
}

TEST(BlobStream, FieldStreamAndFileTransfer) {
  TBlobs t;
  auto* blob = static_cast<TBlobField*>(t.F("Data"));
  TMemoryStream saved;
  blob->SaveToStream(saved);
  EXPECT_EQ(saved.Bytes(), TBytes({0, 1, 0, 2}));
  // The second row is null, so the bytes found there later must come from the load.
  t.DataSet.Next();
  t.DataSet.Edit();
  // Loading from this position on would give just the last two bytes.
  saved.SetPosition(2);
  blob->LoadFromStream(saved);  // the whole stream, wherever its position
  t.DataSet.Post();
  EXPECT_EQ(blob->AsBytes(), TBytes({0, 1, 0, 2}));
}

}  // namespace
}  // namespace ox::testing
