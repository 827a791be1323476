// TDataSetTextImporterOx: reads a delimited or fixed-width text file into a dataset, mapping file
// fields to dataset fields by the title line's names or by position, and appends one record per
// line. The file is decoded and parsed as it is read, so memory use does not grow with it.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/impexp/DataSetTextExporterOx.h"
#include "orvex/impexp/FieldsMapOx.h"
#include "orvex/impexp/TextEncodingOx.h"
#include "orvex/platform/core/Component.h"

namespace ox {

class TCustomMemTableOx;
class TDataSet;
class TField;

// A failing record (a value that cannot be converted and no OnParseImportValueError accepting
// a replacement, a line with fewer values than the map needs, a refused Post) is cancelled and
// raises ETextFileErrorOx "Line N, field 'F': reason"; the records before it stay appended.
class TDataSetTextImporterOx : public TComponent {
 public:
  OX_CLASS_NAME(TDataSetTextImporterOx)
  explicit TDataSetTextImporterOx(TComponent* owner = nullptr);
  ~TDataSetTextImporterOx() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // eieAutoOx reads ANSI (Windows-1252) unless a byte-order mark names UTF-8, UTF-16 or UTF-7.
  TExportImportEncodingOx Encoding() const { return encoding_; }
  void SetEncoding(TExportImportEncodingOx encoding) { encoding_ = encoding; }
  // Off: LF and CR LF end a line. On: the first line break of the file (CR LF, LF or a lone CR)
  // is the one that ends every line, so files from any platform read right. Line breaks inside
  // quoted values belong to the value either way.
  bool LineBreakAutoDetect() const { return lineBreakAutoDetect_; }
  void SetLineBreakAutoDetect(bool on) { lineBreakAutoDetect_ = on; }
  const String& ValueDelimiter() const { return delimiter_; }
  void SetValueDelimiter(const String& delimiter) { delimiter_ = delimiter; }
  char32_t QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char32_t quote) { quoteChar_ = quote; }
  TValueSeparationStyleOx ValueSeparationStyle() const { return style_; }
  void SetValueSeparationStyle(TValueSeparationStyleOx style) { style_ = style; }
  // Needed for the fixed layout. Delimited and empty: the title line's names are the dataset
  // field names (compared without case), or without a title line the fields go in field order.
  TImportFieldsMapCollectionOx& FieldsMap() { return *fieldsMap_; }
  const TImportFieldsMapCollectionOx& FieldsMap() const { return *fieldsMap_; }
  // In the fixed layout the title line is skipped, not matched: the map places the fields.
  bool IsFirstLineFieldNames() const { return firstLineFieldNames_; }
  void SetIsFirstLineFieldNames(bool on) { firstLineFieldNames_ = on; }
  TImportFormatsOx& ImportFormats() { return formats_; }
  const TImportFormatsOx& ImportFormats() const { return formats_; }
  void SetImportFormats(const TImportFormatsOx& formats) { formats_ = formats; }
  // -1: all records; otherwise at most this many.
  int ImportRecordsCount() const { return recordsCount_; }
  void SetImportRecordsCount(int count) { recordsCount_ = count < -1 ? -1 : count; }
  // Removes the "'" the exporter's EscapeFormulas put before text values.
  bool EscapeFormulas() const { return escapeFormulas_; }
  void SetEscapeFormulas(bool on) { escapeFormulas_ = on; }
  TBinaryAsTextOx BinaryAsText() const { return binaryAsText_; }
  void SetBinaryAsText(TBinaryAsTextOx form) { binaryAsText_ = form; }

  // Appends the records of the text at the stream's position. Empty lines are skipped.
  void ImportFromStream(TStream& stream);
  void ImportFromFile(const String& fileName);
  // The line (1-based) the record being imported starts on, while an import runs.
  int CurrentLine() const { return currentLine_; }

  // ---- what runs when the events below leave the work to the importer; callable from them ----
  // Splits a record into values (a quoted value may hold delimiters and line breaks).
  void DefaultParseLine(const String& line, std::vector<String>& values);
  // Matches the title's names to the map, without case (delimited layout only). A name that no
  // map item (with an empty map: no dataset field) takes raises "Unknown field name 'X'." unless
  // OnUnknownFieldName handles it; a map item the title lacks raises "File contains less number
  // of fields than expected by FieldMap.".
  void DefaultImportTitle(const String& line);
  // Text to a value of the field's kind with the import formats; empty text gives null. A text
  // longer than a string field's Size raises rather than being cut.
  TVariant DefaultParseImportValue(TImportFieldsMapItemOx* item, TField* field, const String& text);
  // Converts and writes the mapped values into the fields of the record being built.
  void DefaultWriteRecordValues(const std::vector<String>& values);

  // ---- events (set `processed` to skip the default) ----
  std::function<void(TDataSetTextImporterOx* sender)> OnStartImport;
  std::function<void(TDataSetTextImporterOx* sender)> OnFinishImport;
  std::function<void(TDataSetTextImporterOx* sender, const String& line, std::vector<String>& values, bool& processed)>
      OnParseLine;
  std::function<void(TDataSetTextImporterOx* sender, const String& line, bool& processed)> OnImportTitle;
  // A title name that no map item (or, with an empty map, no dataset field) takes. Set `handled`
  // and name a dataset field to read the column into it, or leave the name empty to skip it.
  std::function<void(TDataSetTextImporterOx* sender, const String& fileFieldName, String& dataSetFieldName, bool& handled)>
      OnUnknownFieldName;
  // Fixed layout, for items without FileFieldLen: `size` comes in as the field's natural size.
  std::function<void(TDataSetTextImporterOx* sender, TImportFieldsMapItemOx* item, int& size)> OnGetFieldSize;
  std::function<void(TDataSetTextImporterOx* sender, TImportFieldsMapItemOx* item, TField* field, const String& text,
                     TVariant& value, bool& processed)>
      OnParseImportValue;
  // A text the conversion refused; set `accept` to use `value` instead of failing the record.
  std::function<void(TDataSetTextImporterOx* sender, TImportFieldsMapItemOx* item, TField* field, const String& text,
                     const String& error, TVariant& value, bool& accept)>
      OnParseImportValueError;
  std::function<void(TDataSetTextImporterOx* sender, TImportFieldsMapItemOx* item, TField* field, const TVariant& value,
                     bool& processed)>
      OnWriteFieldValue;
  // Puts the dataset into a new record (default: Append).
  std::function<void(TDataSetTextImporterOx* sender, bool& processed)> OnMakeRecordReady;
  // Fills the new record from the values (default: DefaultWriteRecordValues); Post follows.
  std::function<void(TDataSetTextImporterOx* sender, const std::vector<String>& values, bool& processed)> OnWriteRecord;
  // The values of a line after splitting, before they go to the fields; they may be changed.
  std::function<void(TDataSetTextImporterOx* sender, std::vector<String>& values)> OnParseValues;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  struct TPrepared {
    TImportFieldsMapItemOx* Item;
    TField* Field;
    int Index;  // the value's index in the split line
    int Pos;    // fixed layout
    int Size;
  };
  struct TRun;
  void Prepare();
  TImportFieldsMapItemOx* AddSynthetic(const String& dataSetFieldName, const String& fileFieldName);
  void ImportRecord(const std::vector<String>& values);
  TVariant ReadValue(const TPrepared& p, const std::vector<String>& values);
  TCustomMemTableOx* DirectTarget() const;

  TDataSet* dataSet_ = nullptr;
  TExportImportEncodingOx encoding_ = TExportImportEncodingOx::eieAutoOx;
  bool lineBreakAutoDetect_ = false;
  String delimiter_ = ";";
  char32_t quoteChar_ = U'"';
  TValueSeparationStyleOx style_ = TValueSeparationStyleOx::vssDelimiterSeparatedOx;
  std::unique_ptr<TImportFieldsMapCollectionOx> fieldsMap_;
  bool firstLineFieldNames_ = true;
  TImportFormatsOx formats_;
  int recordsCount_ = -1;
  bool escapeFormulas_ = true;
  TBinaryAsTextOx binaryAsText_ = TBinaryAsTextOx::btBase64Ox;

  TRun* run_ = nullptr;
  int currentLine_ = 0;
  TField* currentField_ = nullptr;  // the field being written, for the error text
  std::unique_ptr<TImportFieldsMapCollectionOx> synthetic_;
  std::vector<TPrepared> prepared_;
  // Set while records skip Append and Post (nothing hooks into them).
  TCustomMemTableOx* direct_ = nullptr;
  std::vector<TField*> directFields_;
  std::vector<TVariant> directValues_;
};

}  // namespace ox
