// The dataset text exporter: field-map preparation, value texts, both layouts and the file
// written through a temporary name.
#include "orvex/impexp/DataSetTextExporterOx.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>

#include "orvex/impexp/TextValuesOxInt.h"
#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/Decimal.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/NumberFormat.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/Field.h"

namespace ox {

struct TDataSetTextExporterOx::TRun {
  TRun(TStream& stream, TExportImportEncodingOx encoding) : Writer(stream, encoding) {}
  TTextStreamWriterOx Writer;
  String Quote;         // the quote character as UTF-8, empty for none
  TFormatSettings Fs;   // the export separators for date-time formats
  String Line;          // reused for every line
  bool Special[256] = {};  // bytes that may force quoting: blank, CR, LF, first of delimiter and quote
};

namespace {

bool IsTextKind(TFieldType t) { return IsStringFieldType(t) || IsTextBlobFieldType(t); }



// Currency and BCD texts always carry four decimals ("12.3400"); the file gets the value ("12.34").
String TrimFraction(String text) {
  if (text.find('.') == String::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

void AppendDoubled(String& out, const String& value, const String& quote) {
  std::size_t from = 0;
  for (std::size_t at = value.find(quote); at != String::npos; at = value.find(quote, from)) {
    out.append(value, from, at + quote.size() - from);
    out += quote;
    from = at + quote.size();
  }
  out.append(value, from, String::npos);
}

void SyncFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

TDataSetTextExporterOx::TDataSetTextExporterOx(TComponent* owner)
    : TComponent(owner), fieldsMap_(std::make_unique<TExportFieldsMapCollectionOx>(this)) {}

TDataSetTextExporterOx::~TDataSetTextExporterOx() { SetDataSet(nullptr); }

void TDataSetTextExporterOx::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->FreeNotification(this);
}

void TDataSetTextExporterOx::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == dataSet_) dataSet_ = nullptr;
}

void TDataSetTextExporterOx::Prepare() {
  prepared_.clear();
  TExportFieldsMapCollectionOx* map = fieldsMap_.get();
  if (map->Count() == 0) {
    allFields_ = std::make_unique<TExportFieldsMapCollectionOx>();
    for (TField* f : dataSet_->Fields()) allFields_->Add(f->FieldName());
    map = allFields_.get();
  }
  const bool fixed = style_ == TValueSeparationStyleOx::vssFixedPositionAndSizeOx;
  int end = 0;
  for (int i = 0; i < map->Count(); ++i) {
    TExportFieldsMapItemOx* item = map->Items(i);
    TField* field = dataSet_->FieldByName(item->DataSetFieldName());
    TPrepared p{item, field, 0, 0};
    if (fixed) {
      p.Pos = textio::FixedFieldPos(*item, end);
      p.Size = item->FileFieldLen();
      if (p.Size <= 0) {
        p.Size = textio::NaturalFieldSize(field);
        if (OnGetFieldSize) OnGetFieldSize(this, item, p.Size);
      }
      if (p.Size <= 0) throw ETextFileErrorOx(Format("Can't get column width for field: '%s'", {item->DataSetFieldName()}));
      end = p.Pos + p.Size;
    }
    prepared_.push_back(p);
  }
}

void TDataSetTextExporterOx::ExportToStream(TStream& stream) {
  if (!dataSet_) throw ETextFileErrorOx("The text exporter has no dataset");
  if (!dataSet_->Active()) throw ETextFileErrorOx(Format("Cannot export the closed dataset '%s'", {dataSet_->Name()}));
  if (run_) throw ETextFileErrorOx("An export is already running");
  dataSet_->CheckBrowseMode();
  TRun run(stream, encoding_);
  if (quoteChar_ != 0) AppendUtf8(run.Quote, quoteChar_);
  for (const char c : {' ', '\r', '\n'}) run.Special[static_cast<unsigned char>(c)] = true;
  if (!run.Quote.empty()) run.Special[static_cast<unsigned char>(run.Quote[0])] = true;
  if (!delimiter_.empty()) run.Special[static_cast<unsigned char>(delimiter_[0])] = true;
  run.Fs = FormatSettings();
  run.Fs.DateSeparator = formats_.DateSeparator;
  run.Fs.TimeSeparator = formats_.TimeSeparator;
  run_ = &run;
  TDataSet* ds = dataSet_;
  const TBookmark keep = ds->GetBookmark();
  ds->DisableControls();
  auto restore = [&] {
    run_ = nullptr;
    allFields_.reset();
    prepared_.clear();
    if (!keep.IsEmpty() && ds->BookmarkValid(keep)) ds->GotoBookmark(keep);
    ds->EnableControls();
  };
  try {
    Prepare();
    if (OnStartExport) OnStartExport(this);
    if (exportFieldNames_) {
      bool processed = false;
      if (OnExportTitle) OnExportTitle(this, processed);
      if (!processed) DefaultExportTitle();
    }
    if (!fromCurrent_) ds->First();
    for (int done = 0; !ds->Eof(); ++done) {
      if (recordsCount_ >= 0 && done >= recordsCount_) break;
      bool processed = false;
      if (OnExportRecord) OnExportRecord(this, processed);
      if (!processed) DefaultExportRecord();
      ds->Next();
    }
    run.Writer.Finish();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  if (OnFinishExport) OnFinishExport(this);
}

void TDataSetTextExporterOx::ExportToFile(const String& fileName) {
  namespace fs = std::filesystem;
  const fs::path target(fileName);
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::random_device rd;
  const fs::path tmp = dir / ("." + target.filename().string() + "." + std::to_string(rd() & 0xFFFFFF) + ".tmp");
  try {
    {
      TFileStream out(tmp.string(), TFileMode::fmCreate);
      ExportToStream(out);
    }
    SyncFile(tmp);
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) throw EFCreateError(Format("Cannot create file \"%s\". %s", {fileName, ec.message()}));
  } catch (...) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    throw;
  }
}

void TDataSetTextExporterOx::WriteText(const String& text) {
  if (!run_) throw ETextFileErrorOx("No export is running");
  run_->Writer.Write(text);
}

void TDataSetTextExporterOx::DefaultExportTitle() {
  if (!run_) throw ETextFileErrorOx("No export is running");
  String& line = run_->Line;
  line.clear();
  std::size_t column = 0;
  for (const TPrepared& p : prepared_) AppendValue(line, column, p, p.Item->EffectiveFileFieldName(), true);
  line += lineBreak_;
  run_->Writer.Write(line);
}

void TDataSetTextExporterOx::DefaultExportRecord() {
  if (!run_) throw ETextFileErrorOx("No export is running");
  String& line = run_->Line;
  line.clear();
  std::size_t column = 0;
  for (const TPrepared& p : prepared_) AppendValue(line, column, p, FormatValue(p), false);
  line += lineBreak_;
  run_->Writer.Write(line);
}

String TDataSetTextExporterOx::FormatValue(const TPrepared& p) {
  String value;
  bool processed = false;
  if (p.Item->OnFormatExportValue) p.Item->OnFormatExportValue(p.Item, p.Field, value, processed);
  if (!processed && OnFormatExportValue) OnFormatExportValue(this, p.Item, p.Field, value, processed);
  if (!processed) value = DefaultFormatExportValue(p.Item, p.Field);
  return value;
}

String TDataSetTextExporterOx::DefaultFormatExportValue(TExportFieldsMapItemOx* item, TField* field) {
  // One read of the value serves the common kinds; the rest go through the field's own text.
  const TVariant v = field->Value();
  if (v.IsNull() || v.IsEmpty()) return {};
  const TFieldType t = field->DataType();
  // Only date-time kinds need settings; outside an export they are made on the spot.
  std::optional<TFormatSettings> local;
  auto settings = [&]() -> const TFormatSettings& {
    if (run_) return run_->Fs;
    local = FormatSettings();
    local->DateSeparator = formats_.DateSeparator;
    local->TimeSeparator = formats_.TimeSeparator;
    return *local;
  };
  switch (t) {
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
    case TFieldType::ftOraTimeStamp:
    case TFieldType::ftTimeStampOffset:
      if (!formats_.DateTimeFormat.empty()) return FormatDateTime(formats_.DateTimeFormat, field->AsDateTime(), settings());
      break;
    case TFieldType::ftDate:
      if (!formats_.DateFormat.empty()) return FormatDateTime(formats_.DateFormat, field->AsDateTime(), settings());
      break;
    case TFieldType::ftTime:
      if (!formats_.TimeFormat.empty()) return FormatDateTime(formats_.TimeFormat, field->AsDateTime(), settings());
      break;
    default:
      break;
  }
  if ((IsBlobFieldType(t) && !IsTextBlobFieldType(t)) || t == TFieldType::ftBytes || t == TFieldType::ftVarBytes)
    return textio::BytesToText(field->AsBytes(), binaryAsText_, field->FieldName());
  String text;
  if (asDisplayText_) {
    text = field->DisplayText();
  } else {
    switch (t) {
      case TFieldType::ftFloat:
      case TFieldType::ftExtended:
        text = textio::DoubleText(v.AsDouble());
        break;
      case TFieldType::ftSingle:
        text = textio::SingleText(static_cast<float>(v.AsDouble()));
        break;
      case TFieldType::ftInteger:
      case TFieldType::ftSmallint:
      case TFieldType::ftLargeint:
      case TFieldType::ftAutoInc:
        text = IntToStr(v.AsInt64());
        break;
      case TFieldType::ftString:
      case TFieldType::ftWideString:
        if (const String* p = v.TextPtr()) {
          text = *p;
          break;
        }
        text = field->AsString();
        break;
      case TFieldType::ftCurrency:
        text = TrimFraction(TDecimal::FromCurrency(field->AsCurrency()).ToString('.'));
        break;
      case TFieldType::ftBCD:
        text = TrimFraction(field->AsBCD().ToString('.'));
        break;
      case TFieldType::ftFMTBcd:  // keeps the value's own scale
        text = field->AsBCD().ToString('.');
        break;
      default:
        text = field->AsString();
        break;
    }
    if (formats_.DecimalSeparator != "." && IsNumericFieldType(t) && !IsIntegerFieldType(t))
      text = textio::WithDecimalSeparator(text, ".", formats_.DecimalSeparator);
  }
  if (escapeFormulas_ && IsTextKind(t) && textio::StartsLikeFormula(text)) text.insert(0, 1, '\'');
  return text;
}

void TDataSetTextExporterOx::AppendValue(String& line, std::size_t& column, const TPrepared& p, String value, bool title) {
  if (style_ == TValueSeparationStyleOx::vssDelimiterSeparatedOx) {
    if (column++ > 0) line += delimiter_;
    const String& quote = run_->Quote;
    // One pass finds what forces quotes; multi-byte delimiters and quotes are confirmed after.
    bool breaks = false, special = false;
    for (const char c : value) {
      if (run_->Special[static_cast<unsigned char>(c)]) {
        if (c == '\r' || c == '\n') breaks = true;
        special = true;
      }
    }
    bool hasDelimiter = false, hasQuote = false;
    if (special) {
      hasDelimiter = !delimiter_.empty() && value.find(delimiter_) != String::npos;
      hasQuote = !quote.empty() && value.find(quote) != String::npos;
    }
    if (quote.empty()) {
      if (breaks || hasDelimiter)
        throw ETextFileErrorOx(Format("Field '%s' holds the value delimiter or a line break and cannot be written without a quote character",
                                      {p.Item->DataSetFieldName()}));
      line += value;
      return;
    }
    if (special && (breaks || hasDelimiter || hasQuote || value.find(' ') != String::npos)) {
      line += quote;
      AppendDoubled(line, value, quote);
      line += quote;
    } else {
      line += value;
    }
    return;
  }
  if (value.find_first_of("\r\n") != String::npos)
    throw ETextFileErrorOx(Format("Field '%s' holds a line break, which a fixed-width line cannot hold", {p.Item->DataSetFieldName()}));
  std::size_t len = Utf8Length(value);
  if (len > static_cast<std::size_t>(p.Size)) {
    auto& truncate = title ? OnTruncateTitleField : OnTruncateDataField;
    if (truncate) {
      truncate(this, p.Item, value);
      len = Utf8Length(value);
    }
    if (len > static_cast<std::size_t>(p.Size)) {
      if (sizeLimitAction_ == TValueExceedsSizeLimitActionOx::vesRaiseExceptionOx)
        throw ETextFileErrorOx(Format("Field %s '%s' exceeds length limit of %d symbol(s).",
                                      {title ? "caption" : "value", p.Item->DataSetFieldName(), p.Size}));
      value = Utf8Truncate(value, static_cast<std::size_t>(p.Size));
      len = static_cast<std::size_t>(p.Size);
    }
  }
  line.append(static_cast<std::size_t>(p.Pos) - column, ' ');
  line += value;
  line.append(static_cast<std::size_t>(p.Size) - len, ' ');
  column = static_cast<std::size_t>(p.Pos + p.Size);
}

}  // namespace ox
