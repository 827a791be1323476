// The page registry: every page class of the demonstration with its factory. A page that gets
// its components replaces its placeholder class in its own source pair; this list stays.
#include "DemoPage.h"

#include <stdexcept>
#include "pages/FrameMainGrid.h"
#include "pages/FrameMasterDetail.h"
#include "pages/FrameEditControls.h"
#include "pages/FrameEditControls2.h"
#include "pages/FrameFishFact.h"
#include "pages/FrameVertGrid.h"
#include "pages/FrameCellDataIsLink.h"
#include "pages/FrameDropDownForms.h"
#include "pages/FrameRowDetailPanel.h"
#include "pages/FrameRowAsPanel.h"
#include "pages/FrameTreeView.h"
#include "pages/FrameDataGrouping.h"
#include "pages/FrameBackgroundImages.h"
#include "pages/FrameSearchPanel.h"
#include "pages/FrameMailBox.h"
#include "pages/FrameImportExport.h"
#include "pages/FrameMemTableSaveLoad.h"
#include "pages/FrameLiveRestructure.h"
#include "pages/FrameWorkingWithHugeData.h"
#include "pages/FramePivotGrid.h"
#include "pages/FramePlanner.h"
#include "pages/FrameDataSetExporter.h"
#include "pages/FrameDataSetImporter.h"

namespace ox::demo {

namespace {

// Each page class T gets its own static entry, made on the first call and kept to the end of the
// program. Its address stays the same, so pointers to it can be held and compared. The name is
// used only on that first call.
template <typename T>
const TDemoPageClass* Entry(const char* name) {
  static const TDemoPageClass entry(name, [](TComponent* owner, IDemoShell& shell) -> TDemoPage* {
    return new T(owner, shell);
  });
  return &entry;
}

}  // namespace

// The list is built on first use, so it does not depend on the order in which static objects of
// other sources are set up. The place in the list counts: TfrSearchPanel is 14th, the number its
// header gives to --page.
const std::vector<const TDemoPageClass*>& DemoPageClasses() {
  static const std::vector<const TDemoPageClass*> classes = {
      Entry<TfrMainGrid>("TfrMainGrid"),
      Entry<TfrMasterDetail>("TfrMasterDetail"),
      Entry<TfrEditControls>("TfrEditControls"),
      Entry<TfrEditControls2>("TfrEditControls2"),
      Entry<TfrFishFact>("TfrFishFact"),
      Entry<TfrVertGrid>("TfrVertGrid"),
      Entry<TfrCellDataIsLink>("TfrCellDataIsLink"),
      Entry<TfrFrameDropDownForms>("TfrFrameDropDownForms"),
      Entry<TfrRowDetailPanel>("TfrRowDetailPanel"),
      Entry<TfrRowAsPanel>("TfrRowAsPanel"),
      Entry<TfrTreeView>("TfrTreeView"),
      Entry<TfrDataGrouping>("TfrDataGrouping"),
      Entry<TfrBackgroundImages>("TfrBackgroundImages"),
      Entry<TfrSearchPanel>("TfrSearchPanel"),
      Entry<TfrMailBox>("TfrMailBox"),
      Entry<TfrImportExport>("TfrImportExport"),
      Entry<TfrMemTableSaveLoad>("TfrMemTableSaveLoad"),
      Entry<TfrLiveRestructure>("TfrLiveRestructure"),
      Entry<TfrWorkingWithHugeData>("TfrWorkingWithHugeData"),
      Entry<TfrPivotGrid>("TfrPivotGrid"),
      Entry<TfrPlanner>("TfrPlanner"),
      Entry<TfrDataSetExporter>("TfrDataSetExporter"),
      Entry<TfrDataSetImporter>("TfrDataSetImporter"),
  };
  return classes;
}

// Compares whole names one after another and gives nullptr for an unknown one, which callers must
// check.
const TDemoPageClass* FindDemoPageClass(const String& name) {
  for (const TDemoPageClass* c : DemoPageClasses())
    if (c->Name() == name) return c;
  return nullptr;
}

TDemoPageFactoryOverride::TDemoPageFactoryOverride(const String& className, TDemoPageFactory factory)
    : class_(FindDemoPageClass(className)) {
  // Throwing here means the destructor never runs, so it can use class_ without a check.
  if (!class_) throw std::invalid_argument("No page class " + className);
  // The entry is shared by the whole program, so the replacement holds for everyone who uses this
  // page class while this object lives.
  class_->override_ = std::move(factory);
}

// Clears the override rather than bringing back an earlier one, so two overrides of the same page
// do not nest.
TDemoPageFactoryOverride::~TDemoPageFactoryOverride() { class_->override_ = nullptr; }

}  // namespace ox::demo
