// Shared pieces of the text exporter/importer tests: a table of every value kind, export to and
// import from a byte string in one call, and a dump of a table's values for comparing tables.
#pragma once
#include <charconv>
#include <functional>
#include <string>

#include "memtable/MemTableTestKit.h"
#include "orvex/impexp/DataSetTextExporterOx.h"
#include "orvex/impexp/DataSetTextImporterOx.h"
#include "orvex/platform/core/Stream.h"

namespace ox::testing {

inline std::string ExportText(TDataSet& ds, const std::function<void(TDataSetTextExporterOx&)>& setup = {}) {
  TDataSetTextExporterOx ex;
  ex.SetDataSet(&ds);
  ex.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
  if (setup) setup(ex);
  TStringStream out;
  ex.ExportToStream(out);
  return out.DataString();
}

inline void ImportText(TDataSet& ds, const std::string& bytes,
                       const std::function<void(TDataSetTextImporterOx&)>& setup = {}) {
  TDataSetTextImporterOx im;
  im.SetDataSet(&ds);
  im.SetEncoding(TExportImportEncodingOx::eieUTF8Ox);
  if (setup) setup(im);
  TStringStream in(bytes);
  im.ImportFromStream(in);
}

// An empty table with the same fields as `ds`.
inline std::unique_ptr<TMemTableOx> EmptyLike(const TDataSet& ds) {
  auto t = std::make_unique<TMemTableOx>();
  for (TField* f : ds.Fields()) t->FieldDefs().Add(f->FieldName(), f->DataType(), f->Size());
  t->CreateDataSet();
  return t;
}

// Every record as "v1|v2|..." lines, values through AsString (floats
// exactly, "<null>" for null), bytes as hex.
inline std::string Dump(TDataSet& ds) {
  std::string out;
  ds.First();
  while (!ds.Eof()) {
    for (TField* f : ds.Fields()) {
      if (f->IsNull()) {
        out += "<null>";
      } else if (f->DataType() == TFieldType::ftBlob) {
        for (Byte b : f->AsBytes()) out += "0123456789ABCDEF"[b >> 4], out += "0123456789ABCDEF"[b & 15];
      } else if (f->DataType() == TFieldType::ftFloat) {
        char buf[40];
        out += std::string(buf, std::to_chars(buf, buf + sizeof buf, f->AsFloat()).ptr);
      } else {
        out += f->AsString();
      }
      out += '|';
    }
    out += '\n';
    ds.Next();
  }
  return out;
}

}  // namespace ox::testing
