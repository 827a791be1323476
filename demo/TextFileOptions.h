// The options both dataset text pages share: code page, layout, names in the first line, quote,
// delimiter ("<Tab>" for a tab), date, time and number formats, the file, and the fields map as
// a table (DataSetFieldName, FileFieldName, FileFieldPos, FileFieldLen) with Reset and Clear.
// The pages hand the settings to their exporter or importer; SaleDate travels as YYYYMMDD.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TButton;
class TCheckBox;
class TComboBox;
class TDataSet;
class TDataSetTextExporterOx;
class TDataSetTextImporterOx;
class TDataSource;
class TEdit;
class TLabel;
class TMemTableOx;
class TRadioButton;
}  // namespace ox

namespace ox::demo {

class TTextFileOptions {
 public:
  // Makes the controls on `page`; the map starts with every field of `data`.
  TTextFileOptions(TDemoPage* page, TDataSet& data);

  // Places the controls in a column at (left, top) of `width`, the map grid taking what is left
  // of `height`.
  void Layout(int left, int top, int width, int height);
  // Fills the map with every field of the dataset, in field order; Clear empties it (the
  // exporter then writes every field, the importer matches the title's names).
  void ResetMap();
  void ClearMap();
  void Apply(TDataSetTextExporterOx& exporter) const;
  void Apply(TDataSetTextImporterOx& importer) const;

  String FileName() const;
  TComboBox* CodePage() const { return codePage_; }
  TRadioButton* Fixed() const { return fixed_; }
  TEdit* FileEdit() const { return file_; }
  TMemTableOx* MapTable() const { return map_; }
  TButton* ResetButton() const { return reset_; }
  TButton* ClearButton() const { return clear_; }

 private:
  template <class Component>
  void ApplyCommon(Component& c) const;

  TDemoPage* page_;
  TDataSet& data_;
  std::vector<std::pair<TLabel*, TControl*>> rows_;
  TComboBox* codePage_ = nullptr;
  TRadioButton* delimited_ = nullptr;
  TRadioButton* fixed_ = nullptr;
  TCheckBox* names_ = nullptr;
  TEdit* quote_ = nullptr;
  TComboBox* delimiter_ = nullptr;
  TEdit* dateFormat_ = nullptr;
  TEdit* timeFormat_ = nullptr;
  TEdit* decimal_ = nullptr;
  TEdit* file_ = nullptr;
  TLabel* mapLabel_ = nullptr;
  TMemTableOx* map_ = nullptr;
  TDataSource* mapSource_ = nullptr;
  TDemoGrid* mapGrid_ = nullptr;
  TButton* reset_ = nullptr;
  TButton* clear_ = nullptr;
};

// "ExpFile.Txt" in the working folder: the exporter writes it, the importer reads it back.
String DefaultTextFileName();

}  // namespace ox::demo
