// Binary and large-text fields: TBytesField (ftBytes) and TVarBytesField (ftVarBytes) of at
// most Size bytes; TBlobField for the binary blob kinds (ftBlob, ftGraphic, ftTypedBinary, the
// OLE kinds, ftOraBlob) with stream and file transfer; TMemoField (ftMemo, ftFmtMemo,
// ftOraClob) and TWideMemoField (ftWideMemo) holding text; TGraphicField. Blob display text is
// the classic marker: "(BLOB)" / "(MEMO)" / "(GRAPHIC)" ..., in lower case when empty.
#pragma once
#include "orvex/platform/db/Field.h"

namespace ox {

class TStream;

// Bytes cut to Size (when Size > 0) on storing.
class TBytesField : public TField {
 public:
  OX_CLASS_NAME(TBytesField)
  explicit TBytesField(TComponent* owner = nullptr);

  String AsString() const override;

 protected:
  TBytesField(TComponent* owner, TFieldType type, int size);
  bool AcceptsDataType(TFieldType type) const override { return type == ownType_; }
  TVariant ToStorage(const TVariant& value) const override;

 private:
  TFieldType ownType_;
};

class TVarBytesField : public TBytesField {
 public:
  OX_CLASS_NAME(TVarBytesField)
  explicit TVarBytesField(TComponent* owner = nullptr);
};

class TBlobField : public TField {
 public:
  OX_CLASS_NAME(TBlobField)
  explicit TBlobField(TComponent* owner = nullptr);

  bool IsBlob() const override { return true; }
  TFieldType BlobType() const { return DataType(); }
  void SetBlobType(TFieldType type) { SetDataType(type); }
  // Bytes of the value (for text kinds, the text's UTF-8 bytes; for wide text, UTF-16LE).
  int BlobSize() const;
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;

  String AsString() const override;
  void SetAsString(const String& value) override;

 protected:
  TBlobField(TComponent* owner, TFieldType type);
  bool AcceptsDataType(TFieldType type) const override;
  TVariant ToStorage(const TVariant& value) const override;
  void GetText(String& text, bool displayText) const override;
  // The marker text between the parentheses of the display text: the type name in capitals.
  virtual String Marker() const;
};

class TMemoField : public TBlobField {
 public:
  OX_CLASS_NAME(TMemoField)
  explicit TMemoField(TComponent* owner = nullptr);

 protected:
  TMemoField(TComponent* owner, TFieldType type) : TBlobField(owner, type) {}
  bool AcceptsDataType(TFieldType type) const override;
  TVariant ToStorage(const TVariant& value) const override;
};

class TWideMemoField : public TMemoField {
 public:
  OX_CLASS_NAME(TWideMemoField)
  explicit TWideMemoField(TComponent* owner = nullptr);

 protected:
  bool AcceptsDataType(TFieldType type) const override { return type == TFieldType::ftWideMemo; }
  TVariant ToStorage(const TVariant& value) const override;
};

class TGraphicField : public TBlobField {
 public:
  OX_CLASS_NAME(TGraphicField)
  explicit TGraphicField(TComponent* owner = nullptr);
};

// The bytes a blob stream presents for a value of a field of `type`: nothing for null, the
// UTF-16LE code units for wide text kinds, the UTF-8 bytes of other texts, the bytes of byte
// arrays (and of anything else, through the variant cast).
TBytes BlobBytesOfValue(TFieldType type, const TVariant& value);
// The inverse: the value a blob stream's bytes give a field of `type` (wide text kinds read
// UTF-16LE, other text kinds take the bytes as text, the rest a byte array).
TVariant BlobValueOfBytes(TFieldType type, const TBytes& bytes);

}  // namespace ox
