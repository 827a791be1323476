// TfrDataSetImporter: the page "DataSet Text Importer". An empty table with the fields of DBTest's
// orders, filled by the dataset text importer from a text file (by default the one the exporter
// page writes) with the options the page offers (TextFileOptions.h).
#pragma once
#include <memory>

#include "DemoPage.h"
#include "GridFactory.h"
#include "TextFileOptions.h"

namespace ox {
class TButton;
class TDataSetTextImporterOx;
class TDataSource;
class TLabel;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrDataSetImporter : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrDataSetImporter)
  TfrDataSetImporter(TComponent* owner, IDemoShell& shell);
  ~TfrDataSetImporter() override;

  TMemTableOx* mtOrders() const { return orders_; }
  TDataSetTextImporterOx* Importer() const { return importer_; }
  TTextFileOptions& Options() const { return *options_; }
  TButton* ImportButton() const { return import_; }
  TButton* EmptyButton() const { return empty_; }
  String Status() const;
  // Appends the file's records with the page's options; errors go to the shell and the status
  // line (the records before a failing line stay).
  void DoImport();

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  TMemTableOx* orders_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TDataSetTextImporterOx* importer_ = nullptr;
  std::unique_ptr<TTextFileOptions> options_;
  TButton* import_ = nullptr;
  TButton* empty_ = nullptr;
  TLabel* status_ = nullptr;
};

}  // namespace ox::demo
