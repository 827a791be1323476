// Streaming of the store: children "DataStruct" and "RecordsList", "AutoIncCurValue", "Data",
// and the value encodings. Byte arrays are binary items (null is length 0); time stamps are
// "yyyy-mm-ddThh:nn:ss[.zzz]" with an optional "+hh:nn"; decimals are their text; references
// stream as null, never as addresses. Input is untrusted: a record carries exactly one value
// per field, and all records are read before the list is replaced.
#include "orvex/data/MemTableDataOx.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "orvex/data/RecordStoreProtocolOxInt.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/core/Utf8.h"
#include "orvex/platform/core/VariantStream.h"

namespace ox {

namespace {

[[noreturn]] void EmptyValue() {
  throw EWriteError("\"TMemoryRecordOx.WriteData\" - Invalid variant type - varEmpty");
}

// Microseconds, when a stamp has them, follow the milliseconds as three more digits; a stamp
// without them is written as files have always had it.
String FormatStampParts(int year, int month, int day, int hour, int minute, int second, unsigned ms, unsigned us = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d", year, month, day, hour, minute, second);
  String text = buf;
  if (us != 0) {
    std::snprintf(buf, sizeof buf, ".%.3u%.3u", ms, us);
    text += buf;
  } else if (ms != 0) {
    std::snprintf(buf, sizeof buf, ".%.3u", ms);
    text += buf;
  }
  return text;
}

String FormatStamp(const TSQLTimeStamp& ts) {
  return FormatStampParts(ts.Year, ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second, ts.Fractions, ts.Microseconds);
}

String FormatStampOffset(const TSQLTimeStampOffset& ts) {
  String text = FormatStampParts(ts.Year, ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second, ts.Fractions);
  const bool negative = ts.TimeZoneHour < 0 || ts.TimeZoneMinute < 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%.2d:%.2d", negative ? '-' : '+', std::abs(ts.TimeZoneHour), std::abs(ts.TimeZoneMinute));
  return text + buf;
}

// Reads `count` digits at `pos`; false when any is not a digit or the text is too short.
bool Digits(const String& s, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// The text by position: year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16, second 18-19,
// optional "." and three digits of milliseconds (six with microseconds), then an optional sign
// with "hh:nn".
bool ParseStamp(const String& s, TSQLTimeStampOffset& ts, bool& hasOffset, int& us) {
  int y, mo, d, h, mi, se, ms = 0;
  us = 0;
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':')
    return false;
  if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
      !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
    return false;
  std::size_t pos = 19;
  if (pos < s.size() && s[pos] == '.') {
    if (!Digits(s, pos + 1, 3, ms)) return false;
    pos += 4;
    if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      if (!Digits(s, pos, 3, us)) return false;
      pos += 3;
    }
  }
  int oh = 0, om = 0;
  hasOffset = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    const bool negative = s[pos] == '-';
    if (pos + 6 != s.size() || s[pos + 3] != ':' || !Digits(s, pos + 1, 2, oh) || !Digits(s, pos + 4, 2, om)) return false;
    if (oh > 14 || om > 59) return false;
    if (negative) {
      oh = -oh;
      om = -om;
    }
    hasOffset = true;
    pos += 6;
  }
  if (pos != s.size()) return false;
  const bool blank = y == 0 && mo == 0 && d == 0 && h == 0 && mi == 0 && se == 0 && ms == 0;
  if (!blank && (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInAMonth(y, mo) || h > 23 || mi > 59 || se > 59))
    return false;
  ts.Year = static_cast<std::int16_t>(y);
  ts.Month = static_cast<std::uint16_t>(mo);
  ts.Day = static_cast<std::uint16_t>(d);
  ts.Hour = static_cast<std::uint16_t>(h);
  ts.Minute = static_cast<std::uint16_t>(mi);
  ts.Second = static_cast<std::uint16_t>(se);
  ts.Fractions = static_cast<std::uint32_t>(ms);
  ts.TimeZoneHour = static_cast<std::int16_t>(oh);
  ts.TimeZoneMinute = static_cast<std::int16_t>(om);
  return true;
}

// A typed field's kind is known on reading, so its values go bare, time stamps and decimals in
// their fixed text encodings. A variant field's values keep their kind through the tagged
// items of WriteVariant, as do floats that are not finite.
void WriteVariantItem(TWriter& writer, const TVariant& v, bool typed) {
  switch (v.VarType()) {
    case TVarType::varEmpty: EmptyValue();
    case TVarType::varNull:
    case TVarType::varUnknown:  // a reference is no value a file can keep
    case TVarType::varDispatch: writer.WriteNull(); return;
    case TVarType::varBytes: writer.WriteBinary(v.AsBytes()); return;
    default: break;
  }
  if (!typed) {
    WriteVariant(writer, v);
    return;
  }
  switch (v.VarType()) {
    case TVarType::varSQLTimeStamp: writer.WriteString(FormatStamp(v.RawSQLTimeStamp())); return;
    case TVarType::varSQLTimeStampOffset: writer.WriteString(FormatStampOffset(v.RawSQLTimeStampOffset())); return;
    case TVarType::varFMTBcd: writer.WriteString(v.RawDecimal().ToString()); return;
    case TVarType::varString:
    case TVarType::varUString:
    case TVarType::varOleStr:
      // Text that is not UTF-8 (bytes a byte array left in a text field) goes as its bytes,
      // which read back into the field byte for byte.
      if (!IsValidUtf8(*v.TextPtr()))
        writer.WriteBinary(TBytes(v.TextPtr()->begin(), v.TextPtr()->end()));
      else
        writer.WriteString(*v.TextPtr());
      return;
    case TVarType::varSmallint:
    case TVarType::varInteger:
    case TVarType::varShortInt:
    case TVarType::varByte:
    case TVarType::varWord:
    case TVarType::varLongWord:
    case TVarType::varInt64: writer.WriteInteger(v.AsInt64()); return;
    case TVarType::varDouble:
      if (std::isfinite(v.RawDouble())) {
        writer.WriteFloat(v.RawDouble());
        return;
      }
      break;
    case TVarType::varSingle:
      if (std::isfinite(v.RawSingle())) {
        writer.WriteSingle(v.RawSingle());
        return;
      }
      break;
    case TVarType::varDate:
      if (std::isfinite(v.RawDouble())) {
        writer.WriteDate(v.RawDouble());
        return;
      }
      break;
    case TVarType::varCurrency: writer.WriteCurrency(v.AsCurrency()); return;
    case TVarType::varBoolean: writer.WriteBoolean(v.AsBoolean()); return;
    default: break;
  }
  WriteVariant(writer, v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Field values

void TMTDataFieldOx::WriteDataToWriter(TWriter& writer, const TVariant& value) const {
  if (value.IsEmpty()) EmptyValue();
  if (GetVarDataType() == TVarType::varBytes) {
    if (value.IsNull())
      writer.WriteBinary(TBytes());
    else if (const String* text = value.TextPtr())
      writer.WriteBinary(TBytes(text->begin(), text->end()));
    else
      writer.WriteBinary(value.AsBytes());
    return;
  }
  WriteVariantItem(writer, value, GetVarDataType() != varVariantOx);
}

namespace {

// A read value in the field's kind: time stamps and decimals from their text, an empty byte
// array as null, anything else through StoreFieldValue.
// A date item is checked by the reader; a number or a tagged special value read into a date
// field is checked here.
TVariant CheckedDate(TVariant v) {
  if (!IsDecodableDateTime(v.RawDouble())) throw EReadError("Date-time value out of range");
  return v;
}

TVariant StoredValue(TVarType kind, TVariant v) {
  if (v.IsNull() || v.IsEmpty()) return TVariant::Null();
  if (kind == TVarType::varDate) return CheckedDate(StoreFieldValue(v, kind));
  if (v.VarType() == kind && kind != TVarType::varBytes) return v;
  if (kind == TVarType::varBytes && v.VarType() == TVarType::varBytes && v.AsBytes().empty()) return TVariant::Null();
  if ((kind == TVarType::varSQLTimeStamp || kind == TVarType::varSQLTimeStampOffset) && v.IsText()) {
    TSQLTimeStampOffset ts;
    bool hasOffset = false;
    int us = 0;
    if (!ParseStamp(*v.TextPtr(), ts, hasOffset, us))
      throw EConvertError("'" + Utf8Truncate(*v.TextPtr(), 64) + "' is not a valid time stamp");
    if (kind == TVarType::varSQLTimeStampOffset) return TVariant(ts);
    if (hasOffset) return StoreFieldValue(TVariant(ts), kind);
    return TVariant(TSQLTimeStamp{ts.Year, ts.Month, ts.Day, ts.Hour, ts.Minute, ts.Second, ts.Fractions,
                                  static_cast<std::uint16_t>(us)});
  }
  if (kind == TVarType::varFMTBcd && v.IsText()) return TVariant(TDecimal::Parse(*v.TextPtr()));
  return StoreFieldValue(v, kind);
}

// StoredValue of a value without parts. The kinds a typed field writes bare, and text for a
// text field, go straight from the stream's bytes into a variant of the field's kind.
TVariant StoredScalar(TVarType kind, const TStreamScalar& scalar) {
  switch (scalar.Type) {
    case TValueType::vaNull: return TVariant::Null();
    case TValueType::vaString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
      if (kind == TVarType::varString || kind == TVarType::varUString || kind == TVarType::varOleStr)
        return TVariant::FromText(kind, String(scalar.Bytes));
      break;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
      if (kind == TVarType::varInteger) return TVariant(static_cast<std::int32_t>(scalar.Integer));
      break;
    case TValueType::vaExtended:
      if (kind == TVarType::varDouble) return TVariant(scalar.Float);
      break;
    case TValueType::vaDate:
      if (kind == TVarType::varDate) return TVariant::FromDateTime(scalar.Float);
      break;
    case TValueType::vaFalse:
    case TValueType::vaTrue:
      if (kind == TVarType::varBoolean) return TVariant(scalar.Type == TValueType::vaTrue);
      break;
    default: break;
  }
  return StoredValue(kind, StreamScalarToVariant(scalar));
}

}  // namespace

TVariant TMTDataFieldOx::ReadDataFromReader(TReader& reader) const {
  TStreamScalar scalar;
  if (reader.ReadScalar(scalar)) return StoredScalar(GetVarDataType(), scalar);
  return StoredValue(GetVarDataType(), ReadVariant(reader));
}

// ---------------------------------------------------------------------------------------------
// Records list

void TRecordsListOx::WriteProperties(TWriter& writer) const {
  // Records marked for deletion are gone as far as a saved table is concerned.
  bool any = false;
  for (const auto& r : records_) any = any || r->UpdateStatus() != TUpdateStatus::usDeleted;
  if (!any) return;
  const TMTDataStructOx* ds = DataStruct();
  writer.WritePropName("Data");
  writer.WriteListBegin();
  for (const auto& r : records_) {
    if (r->UpdateStatus() == TUpdateStatus::usDeleted) continue;
    const TRecDataValues* edit = TRecordAccessOx::VersionArray(*r, TDataValueVersionOx::dvvCurValueOx);
    const std::size_t count = edit ? edit->size() : r->ValueCount();
    writer.WriteListBegin();
    for (int i = 0; i < ds->Count() && static_cast<std::size_t>(i) < count; ++i) {
      const auto k = static_cast<std::size_t>(i);
      ds->DataFields(i)->WriteDataToWriter(writer, edit ? (*edit)[k] : r->Value(k));
    }
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

bool TRecordsListOx::ReadProperty(const String& name, TReader& reader) {
  if (name != "Data") return TComponent::ReadProperty(name, reader);
  TMTDataStructOx* ds = DataStruct();
  const int fieldCount = ds->Count();
  std::vector<const TMTDataFieldOx*> fields(static_cast<std::size_t>(fieldCount));
  for (int i = 0; i < fieldCount; ++i) fields[static_cast<std::size_t>(i)] = ds->DataFields(i);
  // Records are built as fetched records of the list would be, each taking its values in one
  // piece while it is at hand, and become the list only when all of them have been read. A
  // failure burns the serials taken, which is all a serial must bear: it is never given twice.
  // Records lie in the list's layout, which must be the structure's before any is made.
  ConformToStruct();
  if (layout_.size() != fields.size())
    throw EReadError("The records do not fit the structure of their RecordsList");
  std::vector<std::unique_ptr<TMemoryRecordOx>> read;
  // The same records from the binary form or from a list the load left in the text.
  auto readRecords = [&](auto& source, auto&& readValue) {
  source.ReadListBegin();
  while (!source.EndOfList()) {
    if (read.size() >= static_cast<std::size_t>(INT_MAX - 2)) throw EReadError("Too many records");
    source.ReadListBegin();
    auto record = TRecordAccessOx::Make(this, nextHashCode_);
    if (++nextHashCode_ == 0) nextHashCode_ = 1;
    TRecordAccessOx::SetIndex(*record, static_cast<int>(read.size()));
    TRecordAccessOx::SetUpdateStatus(*record, TUpdateStatus::usUnmodified);
    TRecordAccessOx::SetEditState(*record, TRecordEditStateOx::resBrowseOx);
    std::size_t count = 0;
    while (!source.EndOfList()) {
      if (count >= fields.size())
        throw EReadError("A record holds more values than the structure has fields (" + std::to_string(fieldCount) + ")");
      TRecordAccessOx::StoreValue(*record, count, readValue(*fields[count]));
      ++count;
    }
    source.ReadListEnd();
    if (count != fields.size())
      throw EReadError("A record holds " + std::to_string(count) + " values; the structure has " +
                       std::to_string(fieldCount) + " fields");
    read.push_back(std::move(record));
  }
  source.ReadListEnd();
  };
  if (textData_ && textData_->Pending()) {
    // The binary form holds an empty list in its place.
    reader.ReadListBegin();
    reader.ReadListEnd();
    TTextListReader& text = *textData_;
    TStreamScalar scalar;
    readRecords(text, [&](const TMTDataFieldOx& field) {
      text.ReadScalar(scalar);
      return StoredScalar(field.GetVarDataType(), scalar);
    });
  } else {
    readRecords(reader, [&](const TMTDataFieldOx& field) { return field.ReadDataFromReader(reader); });
  }

  Clear();
  ConformToStruct();
  if (layout_.size() != fields.size())
    throw EReadError("The records do not fit the structure of their RecordsList");
  // Attaching fetched records in update mode notifies nobody, so the cleared list takes them
  // whole, and the list change at the end tells everyone at once.
  BeginUpdate();
  records_ = std::move(read);
  EndUpdate();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Store

void TMemTableDataOx::WriteProperties(TWriter& writer) const {
  if (autoIncrement_.CurValue() != autoIncrement_.InitValue())
    writer.WriteIntegerProperty("AutoIncCurValue", autoIncrement_.CurValue());
}

bool TMemTableDataOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "AutoIncCurValue") {
    autoIncrement_.SetCurValue(reader.ReadInteger());
    return true;
  }
  return TComponent::ReadProperty(name, reader);
}

void TMemTableDataOx::GetChildren(const std::function<void(TComponent*)>& proc) const {
  if (storeStructInStream_) proc(dataStruct_);
  if (storeRecordsInStream_) proc(recordsList_);
}

TComponent* TMemTableDataOx::GetStreamChild(const String& name, const String& className) {
  // Only the two parts of a store map; no other component may be planted in it by a stream.
  if (SameText(name, "DataStruct") && SameText(className, "TMTDataStructOx")) return dataStruct_;
  if (SameText(name, "RecordsList") && SameText(className, "TRecordsListOx")) return recordsList_;
  return nullptr;
}

void TMemTableDataOx::SaveToStream(TStream& stream, bool textForm) {
  storeStructInStream_ = true;
  storeRecordsInStream_ = true;
  if (!textForm) {
    TWriter writer(stream);
    writer.WriteRootComponent(*this);
    return;
  }
  TMemoryStream binary;
  {
    TWriter writer(binary);
    writer.WriteRootComponent(*this);
  }
  binary.SetPosition(0);
  ObjectBinaryToText(binary, stream);
}

void TMemTableDataOx::LoadFromStream(TStream& stream) {
  const TStreamOriginalFormat format = TestStreamFormat(stream);
  if (format == TStreamOriginalFormat::sofUnknown) throw EReadError("Invalid stream format.");
  DestroyTable();
  if (format == TStreamOriginalFormat::sofBinary) {
    TReader reader(stream);
    reader.ReadRootComponent(*this);
    return;
  }
  // The records are parsed straight from the text into the store. Whatever that way does not
  // take (values with parts, refused input) is loaded again through the binary form, which
  // gives every refusal its message and position.
  const std::int64_t start = stream.Position();
  try {
    TTextListReader records;
    TMemoryStream binary;
    ObjectTextToBinary(stream, binary, "TRecordsListOx", "Data", records);
    binary.SetPosition(0);
    TRecordsListAccessOx::SetTextData(*recordsList_, &records);
    struct TDetach {
      TRecordsListOx* list;
      ~TDetach() { TRecordsListAccessOx::SetTextData(*list, nullptr); }
    } detach{recordsList_};
    TReader reader(binary);
    reader.ReadRootComponent(*this);
    if (!records.Pending()) return;
  } catch (...) {
    // Loaded again below.
  }
  stream.SetPosition(start);
  DestroyTable();
  TMemoryStream binary;
  ObjectTextToBinary(stream, binary);
  binary.SetPosition(0);
  TReader reader(binary);
  reader.ReadRootComponent(*this);
}

}  // namespace ox
