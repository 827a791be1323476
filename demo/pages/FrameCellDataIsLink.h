// TfrCellDataIsLink: the page "Cell Data Is a Link". Countries stored in the page; the name,
// capital and wiki cells are links, except for the countries of North America (grey, plain).
// The capital opens CapitalWWWLink and the wiki cell WikiLinkData with the desktop's default
// handler (checked: only web addresses pass); the name opens a window with the whole record.
// Each country's flag is drawn from FlagIndex out of an image list made in code.
#pragma once
#include "DemoPage.h"
#include "GridFactory.h"

namespace ox {
class TDataSource;
class TForm;
class TImageList;
class TMemTableOx;
}  // namespace ox

namespace ox::demo {

// Where a click on a link cell goes.
enum class TCountryLinkOx { clNoneOx, clCapitalPageOx, clWikiPageOx, clRecordWindowOx };

class TfrCellDataIsLink : public TDemoPage {
 public:
  OX_CLASS_NAME(TfrCellDataIsLink)
  TfrCellDataIsLink(TComponent* owner, IDemoShell& shell);

  TMemTableOx* MemTableOx1() const { return table_; }
  TDemoGrid* DBGridOx1() const { return grid_; }
  TImageList* Flags() const { return flags_; }
  // The route of a click on the named field's cell in the current record.
  TCountryLinkOx LinkOf(const String& fieldName) const;
  // Follows a click on the named field's cell in the current record (what the grid's link
  // events do).
  void FollowLink(const String& fieldName);

 protected:
  void LayoutContent(const TRect& area) override;

 private:
  void ShowRecordWindow();

  TMemTableOx* table_ = nullptr;
  TDataSource* source_ = nullptr;
  TDemoGrid* grid_ = nullptr;
  TImageList* flags_ = nullptr;
};

}  // namespace ox::demo
