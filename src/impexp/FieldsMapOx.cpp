// Field map items and the delimiter spelling shared by both text components.
#include "orvex/impexp/FieldsMapOx.h"

namespace ox {

void TFieldsMapItemOx::SetDataSetFieldName(const String& name) {
  // An unchanged name returns early, so Changed runs only for a real change.
  if (name == dataSetFieldName_) return;
  dataSetFieldName_ = name;
  Changed();
}

void TFieldsMapItemOx::SetFileFieldName(const String& name) {
  if (name == fileFieldName_) return;
  fileFieldName_ = name;
  Changed();
}

void TFieldsMapItemOx::SetFileFieldPos(int pos) {
  // Clamping comes before the comparison, so setting -5 on an item that already holds -1 counts as
  // no change.
  if (pos < -1) pos = -1;
  if (pos == fileFieldPos_) return;
  fileFieldPos_ = pos;
  Changed();
}

void TFieldsMapItemOx::SetFileFieldLen(int len) {
  if (len < 0) len = 0;
  if (len == fileFieldLen_) return;
  fileFieldLen_ = len;
  Changed();
}

String TFieldsMapItemOx::DisplayName() const { return dataSetFieldName_ + " -> " + fileFieldName_; }

void TFieldsMapItemOx::Assign(const TPersistent& source) {
  // The cast accepts export and import items alike. The four values are copied directly, so
  // Changed runs once, not once per setter, and handlers of derived items are not copied here.
  if (const auto* s = dynamic_cast<const TFieldsMapItemOx*>(&source)) {
    dataSetFieldName_ = s->dataSetFieldName_;
    fileFieldName_ = s->fileFieldName_;
    fileFieldPos_ = s->fileFieldPos_;
    fileFieldLen_ = s->fileFieldLen_;
    Changed();
    return;
  }
  TCollectionItem::Assign(source);
}

// Only the whole text "<Tab>" is translated; ";" or a longer text comes back as it is.
String ValueDelimiterFromDisplay(const String& text) { return text == "<Tab>" ? String("\t") : text; }

String ValueDelimiterToDisplay(const String& delimiter) { return delimiter == "\t" ? String("<Tab>") : delimiter; }

}  // namespace ox
