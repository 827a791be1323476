// TfrDataSetExporter: the page "DataSet Text Exporter". The orders of DBTest, read into a memory
// table and shown in a grid, written by the dataset text exporter to a text file with the
// options the page offers (TextFileOptions.h).
#pragma once
#include <memory>

#include "DemoPage.h"
#include "GridFactory.h"
#include "TextFileOptions.h"

namespace ox {
class TButton;
class TDataSetTextExporterOx;
class TDataSource;
class TDBDataDriverOx;
class TLabel;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

class TfrDataSetExporter : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrDataSetExporter)
  TfrDataSetExporter(TComponent* owner, IDemoShell& shell);
  ~TfrDataSetExporter() override;

  TMemTableOx* mtOrders() const { return orders_; }
  TDataSetTextExporterOx* Exporter() const { return exporter_; }
  TTextFileOptions& Options() const { return *options_; }
  TButton* ExportButton() const { return export_; }
  // What the last export did ("12 records written to …"), or why it failed.
  String Status() const;
  // Writes the file with the page's options; errors go to the shell and the status line.
  void DoExport();

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  TMemTableOx* orders_ = nullptr;
  TDBDataDriverOx* driver_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TDataSetTextExporterOx* exporter_ = nullptr;
  std::unique_ptr<TTextFileOptions> options_;
  TButton* export_ = nullptr;
  TLabel* status_ = nullptr;
};

}  // namespace ox::demo
