// Field maps of the dataset text exporter and importer: which dataset field goes to which file
// field, at which position and with which width, plus the value formats both sides use.
#pragma once
#include <functional>

#include "orvex/platform/core/Collection.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Variant.h"

namespace ox {

class TField;

// Every layout, field-map and value error of the dataset text exporter and importer.
OX_DECLARE_EXCEPTION(ETextFileErrorOx, EDatabaseError);

class TFieldsMapItemOx : public TCollectionItem {
 public:
  OX_CLASS_NAME(TFieldsMapItemOx)
  using TCollectionItem::TCollectionItem;

  const String& DataSetFieldName() const { return dataSetFieldName_; }
  void SetDataSetFieldName(const String& name);
  // The name in the file's title line; the dataset field name when empty.
  const String& FileFieldName() const { return fileFieldName_; }
  void SetFileFieldName(const String& name);
  // Fixed layout: the first character (0-based); delimited import: the value's index. -1 puts
  // the field right after the previous one.
  int FileFieldPos() const { return fileFieldPos_; }
  void SetFileFieldPos(int pos);
  // Fixed layout width in characters; 0 takes the field's natural size.
  int FileFieldLen() const { return fileFieldLen_; }
  void SetFileFieldLen(int len);

  // FileFieldName, or DataSetFieldName when that is empty.
  const String& EffectiveFileFieldName() const { return fileFieldName_.empty() ? dataSetFieldName_ : fileFieldName_; }
  // "DataSetFieldName -> FileFieldName".
  String DisplayName() const override;
  void Assign(const TPersistent& source) override;

 private:
  String dataSetFieldName_;
  String fileFieldName_;
  int fileFieldPos_ = -1;
  int fileFieldLen_ = 0;
};

class TExportFieldsMapItemOx : public TFieldsMapItemOx {
 public:
  OX_CLASS_NAME(TExportFieldsMapItemOx)
  using TFieldsMapItemOx::TFieldsMapItemOx;
  // Runs before the exporter's own event; set `processed` to keep `value` as the text written.
  std::function<void(TExportFieldsMapItemOx* sender, TField* field, String& value, bool& processed)> OnFormatExportValue;
};

class TImportFieldsMapItemOx : public TFieldsMapItemOx {
 public:
  OX_CLASS_NAME(TImportFieldsMapItemOx)
  using TFieldsMapItemOx::TFieldsMapItemOx;
  // Run before the importer's own events; set `processed` when the handler did the work.
  std::function<void(TImportFieldsMapItemOx* sender, TField* field, const String& text, TVariant& value, bool& processed)>
      OnParseImportValue;
  std::function<void(TImportFieldsMapItemOx* sender, TField* field, const TVariant& value, bool& processed)> OnWriteFieldValue;
};

template <class Item>
class TFieldsMapCollectionOx : public TCollection {
 public:
  explicit TFieldsMapCollectionOx(TPersistent* owner = nullptr)
      : TCollection([](TCollection* c) -> TCollectionItem* { return new Item(c); }, owner) {}
  Item* Add() { return static_cast<Item*>(TCollection::Add()); }
  Item* Items(int index) const { return static_cast<Item*>(TCollection::Items(index)); }
  // Adds an item in one call.
  Item* Add(const String& dataSetFieldName, const String& fileFieldName = {}, int pos = -1, int len = 0) {
    Item* item = Add();
    item->SetDataSetFieldName(dataSetFieldName);
    item->SetFileFieldName(fileFieldName);
    item->SetFileFieldPos(pos);
    item->SetFileFieldLen(len);
    return item;
  }
};

class TExportFieldsMapCollectionOx : public TFieldsMapCollectionOx<TExportFieldsMapItemOx> {
 public:
  OX_CLASS_NAME(TExportFieldsMapCollectionOx)
  using TFieldsMapCollectionOx::TFieldsMapCollectionOx;
};

class TImportFieldsMapCollectionOx : public TFieldsMapCollectionOx<TImportFieldsMapItemOx> {
 public:
  OX_CLASS_NAME(TImportFieldsMapCollectionOx)
  using TFieldsMapCollectionOx::TFieldsMapCollectionOx;
};

// Formats use the date-time letters of DateTimeFormat.h; "/" and ":" in them stand for the
// separators below. An empty format leaves the field's own text.
struct TExportFormatsOx {
  String DecimalSeparator = ".";
  String DateSeparator = "/";
  String TimeSeparator = ":";
  String DateFormat = "YYYY/MM/DD";
  String TimeFormat = "HH:NN:SS";
  String DateTimeFormat = "YYYY/MM/DD\"T\"HH:NN:SS";
  friend bool operator==(const TExportFormatsOx&, const TExportFormatsOx&) = default;
};

// Date-time values are read as DateFormat, then "T" or a blank, then TimeFormat (or the date
// alone), which reads what the exporter writes by default.
struct TImportFormatsOx {
  String DecimalSeparator = ".";
  String DateSeparator = "/";
  String DateFormat = "YYYY/MM/DD";
  String TimeSeparator = ":";
  String TimeFormat = "HH:NN:SS";
  friend bool operator==(const TImportFormatsOx&, const TImportFormatsOx&) = default;
};

// How binary blobs (ftBlob, ftGraphic and the other non-text blobs) travel in a text file.
enum class TBinaryAsTextOx {
  btBase64Ox,  // RFC 4648 base64, the default
  btHexOx,     // two hexadecimal digits a byte
  btRawOx,     // the bytes themselves, for blobs that hold UTF-8 text without NUL; others raise
};

// Value delimiter as the demo and option dialogs spell it: "<Tab>" stands for a tab character.
String ValueDelimiterFromDisplay(const String& text);
String ValueDelimiterToDisplay(const String& delimiter);

}  // namespace ox
