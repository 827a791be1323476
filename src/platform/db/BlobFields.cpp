// Byte and blob fields: size limits, the text and byte forms blob streams use, and transfer
// to and from streams and files.
#include "orvex/platform/db/BlobFields.h"

#include "orvex/platform/core/Stream.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"

namespace ox {

namespace {

bool IsWideTextType(TFieldType t) {
  return t == TFieldType::ftWideMemo || t == TFieldType::ftWideString || t == TFieldType::ftFixedWideChar;
}

bool IsByteTextType(TFieldType t) {
  using enum TFieldType;
  return t == ftMemo || t == ftFmtMemo || t == ftOraClob || t == ftString || t == ftFixedChar || t == ftGuid;
}

}  // namespace

// Gives the byte form that streams and BlobSize use. Wide text types become UTF-16 with the low
// byte first: "A€" gives 41 00 AC 20. Other text is passed on byte for byte, and null or empty
// values give no bytes.
TBytes BlobBytesOfValue(TFieldType type, const TVariant& value) {
  if (value.IsNull() || value.IsEmpty()) return {};
  if (IsWideTextType(type)) {
    std::u16string units = Utf8ToUtf16(value.AsString());
    TBytes out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
      out.push_back(static_cast<Byte>(u & 0xFF));
      out.push_back(static_cast<Byte>(u >> 8));
    }
    return out;
  }
  if (const String* text = value.TextPtr()) return TBytes(text->begin(), text->end());
  return value.AsBytes();
}

// The reverse of BlobBytesOfValue: the field type, not the content, decides whether the bytes
// become wide text, byte text or plain binary. For a wide type, 41 00 AC yields only "A".
TVariant BlobValueOfBytes(TFieldType type, const TBytes& bytes) {
  if (IsWideTextType(type)) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // An odd last byte is half a code unit: it cannot be part of the text.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return TVariant::FromUString(Utf16ToUtf8(units));
  }
  if (IsByteTextType(type)) return TVariant::FromAnsiString(String(bytes.begin(), bytes.end()));
  return TVariant::FromBytes(bytes);
}

// ---- byte fields ----

TBytesField::TBytesField(TComponent* owner) : TBytesField(owner, TFieldType::ftBytes, 16) {}

TBytesField::TBytesField(TComponent* owner, TFieldType type, int size) : TField(owner), ownType_(type) {
  InitDataType(type);
  InitSize(size);
}

// Cuts silently instead of raising: with Size 16, a 20-byte value keeps its first 16 bytes.
// Shorter values aren't padded, and a Size of 0 means no limit.
TVariant TBytesField::ToStorage(const TVariant& value) const {
  TBytes bytes = value.AsBytes();
  if (Size() > 0 && bytes.size() > static_cast<std::size_t>(Size())) bytes.resize(static_cast<std::size_t>(Size()));
  return TVariant::FromBytes(std::move(bytes));
}

String TBytesField::AsString() const {
  TBytes bytes = AsBytes();
  // Each byte becomes one char without any decoding, so zero bytes stay in and the result need not
  // be valid text.
  return String(bytes.begin(), bytes.end());
}

TVarBytesField::TVarBytesField(TComponent* owner) : TBytesField(owner, TFieldType::ftVarBytes, 16) {}

// ---- blobs ----

TBlobField::TBlobField(TComponent* owner) : TBlobField(owner, TFieldType::ftBlob) {}

TBlobField::TBlobField(TComponent* owner, TFieldType type) : TField(owner) { InitDataType(type); }

bool TBlobField::AcceptsDataType(TFieldType type) const {
  using enum TFieldType;
  return type == ftBlob || type == ftGraphic || type == ftParadoxOle || type == ftDBaseOle ||
         type == ftTypedBinary || type == ftOraBlob;
}

// Unlike TBytesField, no size limit is applied.
TVariant TBlobField::ToStorage(const TVariant& value) const { return TVariant::FromBytes(value.AsBytes()); }

String TBlobField::Marker() const { return UpperCase(FieldTypeName(DataType())); }

void TBlobField::GetText(String& text, bool displayText) const {
  if (!displayText) {
    text = AsString();
    return;
  }
  // The display text stands for the content instead of showing it: the type name in brackets,
  // upper case when the field has a value and lower case when it is null.
  String marker = Marker();
  text = "(" + (IsNull() ? LowerCase(marker) : marker) + ")";
}

String TBlobField::AsString() const {
  TVariant v;
  if (!GetData(v)) return String();
  // Text is returned as the variant holds it, not in the UTF-16 form that BlobBytesOfValue makes
  // for wide types.
  if (const String* text = v.TextPtr()) return *text;
  TBytes bytes = v.AsBytes();
  return String(bytes.begin(), bytes.end());
}

void TBlobField::SetAsString(const String& value) { SetAsVariant(TVariant(value)); }

// Counts the bytes of the stream form, not characters: "A€" in a wide memo gives 4. The whole
// value is converted on each call, so keep the result when it is needed in a loop.
int TBlobField::BlobSize() const { return static_cast<int>(BlobBytesOfValue(DataType(), Value()).size()); }

void TBlobField::LoadFromStream(TStream& stream) {
  // Loading takes the whole stream, wherever its position was. SaveToStream doesn't rewind; it
  // writes at the current position, so a field can be added after other data.
  stream.SetPosition(0);
  SetValue(BlobValueOfBytes(DataType(), stream.ReadAll()));
}

void TBlobField::SaveToStream(TStream& stream) const {
  TBytes bytes = BlobBytesOfValue(DataType(), Value());
  // A null or empty field writes nothing.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TBlobField::LoadFromFile(const String& fileName) {
  TFileStream stream(fileName, TFileMode::fmOpenRead);
  LoadFromStream(stream);
}

void TBlobField::SaveToFile(const String& fileName) const {
  // The file is created before the value is read, so a null field still leaves a file, with no
  // bytes in it.
  TFileStream stream(fileName, TFileMode::fmCreate);
  SaveToStream(stream);
}

TMemoField::TMemoField(TComponent* owner) : TBlobField(owner, TFieldType::ftMemo) {}

bool TMemoField::AcceptsDataType(TFieldType type) const {
  return type == TFieldType::ftMemo || type == TFieldType::ftFmtMemo || type == TFieldType::ftOraClob;
}

// Storing text as the byte-string kind matches what BlobValueOfBytes builds for memo types, so a
// memo has the same kind whether it was assigned or loaded from a stream.
TVariant TMemoField::ToStorage(const TVariant& value) const { return TVariant::FromAnsiString(value.AsString()); }

TWideMemoField::TWideMemoField(TComponent* owner) : TMemoField(owner, TFieldType::ftWideMemo) {}

// Wide memos keep the Unicode kind for the same reason; the UTF-16 form exists only in streams.
TVariant TWideMemoField::ToStorage(const TVariant& value) const { return TVariant::FromUString(value.AsString()); }

TGraphicField::TGraphicField(TComponent* owner) : TBlobField(owner, TFieldType::ftGraphic) {}

}  // namespace ox
