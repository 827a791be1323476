// TDataSetTextExporterOx: writes the records of any dataset to a text file, a title line of field
// names and one line per record, either delimiter-separated or in fixed-width columns. The
// output is encoded and written as it goes, so memory use does not grow with the dataset.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "orvex/impexp/FieldsMapOx.h"
#include "orvex/impexp/TextEncodingOx.h"
#include "orvex/platform/core/Component.h"

namespace ox {

class TDataSet;
class TField;

enum class TValueSeparationStyleOx { vssFixedPositionAndSizeOx, vssDelimiterSeparatedOx };
enum class TValueExceedsSizeLimitActionOx { vesTruncOx, vesRaiseExceptionOx };

class TDataSetTextExporterOx : public TComponent {
 public:
  OX_CLASS_NAME(TDataSetTextExporterOx)
  explicit TDataSetTextExporterOx(TComponent* owner = nullptr);
  ~TDataSetTextExporterOx() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // eieAutoOx writes ANSI (Windows-1252).
  TExportImportEncodingOx Encoding() const { return encoding_; }
  void SetEncoding(TExportImportEncodingOx encoding) { encoding_ = encoding; }
  TValueSeparationStyleOx ValueSeparationStyle() const { return style_; }
  void SetValueSeparationStyle(TValueSeparationStyleOx style) { style_ = style; }
  const String& ValueDelimiter() const { return delimiter_; }
  void SetValueDelimiter(const String& delimiter) { delimiter_ = delimiter; }
  // 0 writes no quotes; a value that then holds the delimiter or a line break raises, since
  // no reader could split such a line back.
  char32_t QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char32_t quote) { quoteChar_ = quote; }
  // Empty: every field of the dataset, in field order.
  TExportFieldsMapCollectionOx& FieldsMap() { return *fieldsMap_; }
  const TExportFieldsMapCollectionOx& FieldsMap() const { return *fieldsMap_; }
  bool IsExportFieldNames() const { return exportFieldNames_; }
  void SetIsExportFieldNames(bool on) { exportFieldNames_ = on; }
  bool ExportValueAsDisplayText() const { return asDisplayText_; }
  void SetExportValueAsDisplayText(bool on) { asDisplayText_ = on; }
  TExportFormatsOx& ExportFormats() { return formats_; }
  const TExportFormatsOx& ExportFormats() const { return formats_; }
  void SetExportFormats(const TExportFormatsOx& formats) { formats_ = formats; }
  TValueExceedsSizeLimitActionOx ValueExceedsSizeLimitAction() const { return sizeLimitAction_; }
  void SetValueExceedsSizeLimitAction(TValueExceedsSizeLimitActionOx action) { sizeLimitAction_ = action; }
  // -1: all records; otherwise at most this many data lines.
  int ExportRecordsCount() const { return recordsCount_; }
  void SetExportRecordsCount(int count) { recordsCount_ = count < -1 ? -1 : count; }
  // Export starts at the first record; on, at the current one.
  bool ExportFromCurrentRecord() const { return fromCurrent_; }
  void SetExportFromCurrentRecord(bool on) { fromCurrent_ = on; }
  // Text values starting with "=", "+", "-", "@", a tab or a carriage return get a leading "'"
  // so that spreadsheets read them as text (a value already starting with "'" and one of those
  // gets another, so the importer's matching option gives every value back). Numbers, dates and
  // the other non-text kinds are never touched.
  bool EscapeFormulas() const { return escapeFormulas_; }
  void SetEscapeFormulas(bool on) { escapeFormulas_ = on; }
  TBinaryAsTextOx BinaryAsText() const { return binaryAsText_; }
  void SetBinaryAsText(TBinaryAsTextOx form) { binaryAsText_ = form; }
  // Ends every line; CR LF unless set.
  const String& LineBreak() const { return lineBreak_; }
  void SetLineBreak(const String& lineBreak) { lineBreak_ = lineBreak; }

  // Writes at the stream's position; restores the dataset's position and controls afterwards,
  // also when an error stops the export.
  void ExportToStream(TStream& stream);
  // Writes a temporary file beside the target and renames it over the target only when the
  // whole export succeeded: a failed export leaves an existing file as it was.
  void ExportToFile(const String& fileName);

  // ---- what runs when the events below leave the work to the exporter; callable from them
  // while an export runs ----
  void DefaultExportTitle();
  void DefaultExportRecord();
  String DefaultFormatExportValue(TExportFieldsMapItemOx* item, TField* field);
  // Appends text to the output as it is; for events that write lines of their own.
  void WriteText(const String& text);

  // ---- events (set `processed` to skip the default) ----
  std::function<void(TDataSetTextExporterOx* sender)> OnStartExport;
  std::function<void(TDataSetTextExporterOx* sender)> OnFinishExport;
  std::function<void(TDataSetTextExporterOx* sender, bool& processed)> OnExportTitle;
  std::function<void(TDataSetTextExporterOx* sender, bool& processed)> OnExportRecord;
  // Fixed layout, before an over-long text is cut (or raises): the handler may shorten it.
  std::function<void(TDataSetTextExporterOx* sender, TExportFieldsMapItemOx* item, String& text)> OnTruncateTitleField;
  std::function<void(TDataSetTextExporterOx* sender, TExportFieldsMapItemOx* item, String& text)> OnTruncateDataField;
  // Fixed layout, for items without FileFieldLen: `size` comes in as the field's natural size.
  std::function<void(TDataSetTextExporterOx* sender, TExportFieldsMapItemOx* item, int& size)> OnGetFieldSize;
  std::function<void(TDataSetTextExporterOx* sender, TExportFieldsMapItemOx* item, TField* field, String& value,
                     bool& processed)>
      OnFormatExportValue;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  struct TPrepared {
    TExportFieldsMapItemOx* Item;
    TField* Field;
    int Pos;
    int Size;
  };
  struct TRun;
  void Prepare();
  void AppendValue(String& line, std::size_t& column, const TPrepared& p, String value, bool title);
  String FormatValue(const TPrepared& p);

  TDataSet* dataSet_ = nullptr;
  TExportImportEncodingOx encoding_ = TExportImportEncodingOx::eieAutoOx;
  TValueSeparationStyleOx style_ = TValueSeparationStyleOx::vssDelimiterSeparatedOx;
  String delimiter_ = ";";
  char32_t quoteChar_ = U'"';
  std::unique_ptr<TExportFieldsMapCollectionOx> fieldsMap_;
  bool exportFieldNames_ = true;
  bool asDisplayText_ = false;
  TExportFormatsOx formats_;
  TValueExceedsSizeLimitActionOx sizeLimitAction_ = TValueExceedsSizeLimitActionOx::vesTruncOx;
  int recordsCount_ = -1;
  bool fromCurrent_ = false;
  bool escapeFormulas_ = true;
  TBinaryAsTextOx binaryAsText_ = TBinaryAsTextOx::btBase64Ox;
  String lineBreak_ = "\r\n";

  // State of the running export.
  TRun* run_ = nullptr;
  std::unique_ptr<TExportFieldsMapCollectionOx> allFields_;
  std::vector<TPrepared> prepared_;
};

}  // namespace ox
