// TfrWorkingWithHugeData: the page "Working With Huge Data". One memory table reads the small
// (Cities1000Small) or the big (Cities1000) table of cities10000 through an SQL data driver whose
// %Table_name% macro names the table; each open shows its time, with a progress bar while the
// rows come in. "Sort by [asciiname]" sorts the records in memory, and a title click sorts by
// its column (Ctrl+click for several); both show their time.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TButton;
class TDataSource;
class TDBConnectionProviderOx;
class TDBDataDriverOx;
class TLabel;
class TMemTableOx;
class TProgressBar;
}  // namespace ox

namespace ox::demo {

class TfrWorkingWithHugeData : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrWorkingWithHugeData)
  TfrWorkingWithHugeData(TComponent* owner, IDemoShell& shell);

  TMemTableOx* mtCities() const { return mtCities_; }
  TDBDataDriverOx* DataDriver() const { return driver_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  TProgressBar* ProgressBar1() const { return progress_; }
  // Reads `table` (one of kHugeDataTables) into mtCities; errors go to the shell.
  void OpenTable(const String& table);
  void SortByAsciiName();
  // The last timing shown, "" before the first.
  const String& OpenTimeText() const;
  const String& SortTimeText() const;

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  TMemTableOx* mtCities_ = nullptr;
  TDBDataDriverOx* driver_ = nullptr;
  TDBConnectionProviderOx* provider_ = nullptr;  // made on the first open, once the file is found
  TDataSource* dataSource_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TButton* openSmall_ = nullptr;
  TButton* openBig_ = nullptr;
  TButton* sortButton_ = nullptr;
  TLabel* openTime_ = nullptr;
  TLabel* sortTime_ = nullptr;
  TProgressBar* progress_ = nullptr;
};

}  // namespace ox::demo
