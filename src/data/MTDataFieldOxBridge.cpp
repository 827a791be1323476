// The bridges between the record store's structure and the dataset layer: data fields from
// and to dataset fields (TField) and field definitions (TFieldDef). Split from MTDataFieldOx.cpp
// and MTDataStructOx.cpp so that only this file needs the dataset classes.
#include "orvex/data/MTDataStructOx.h"

#include <cmath>

#include "orvex/platform/core/Decimal.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/db/BooleanField.h"
#include "orvex/platform/db/DataSet.h"
#include "orvex/platform/db/DateTimeFields.h"
#include "orvex/platform/db/FieldDefs.h"
#include "orvex/platform/db/Fields.h"
#include "orvex/platform/db/NumericFields.h"

namespace ox {

namespace {

// The total digits a dataset field declares, or 0 when its class has none.
int FieldPrecision(const TField& field) {
  // The classes are tried in turn and the first match decides. A result of 0 makes
  // BuildDataFieldForDef skip SetPrecision, so the data field keeps the precision it already has.
  if (auto* f = dynamic_cast<const TFloatField*>(&field)) return f->Precision();
  if (auto* f = dynamic_cast<const TBCDField*>(&field)) return f->Precision();
  if (auto* f = dynamic_cast<const TFMTBCDField*>(&field)) return f->Precision();
  return 0;
}

// Decimal bounds of TFMTBCDField are text. Empty text means no bound and gives 0, and text that
// does not parse gives 0 too, so the copy goes on instead of throwing.
double DecimalTextToDouble(const String& text) {
  if (text.empty()) return 0;
  const std::optional<TDecimal> d = TDecimal::TryParse(text);
  return d ? d->ToDouble() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Data fields and dataset fields

namespace {

// Formats are copied through the shared TNumericField base, then bounds, currency and precision by
// the concrete class. A field of none of the five classes leaves those members of the data field
// unchanged.
void NumericFrom(TMTNumericDataFieldOx& self, const TField& field) {
  if (auto* f = dynamic_cast<const TNumericField*>(&field)) {
    self.SetDisplayFormat(f->DisplayFormat());
    self.SetEditFormat(f->EditFormat());
  }
  if (auto* f = dynamic_cast<const TIntegerField*>(&field)) {
    // The data field holds bounds as double whatever the dataset field's class, so whole-number
    // bounds are converted here and rounded back in NumericTo.
    self.SetMaxValue(static_cast<double>(f->MaxValue()));
    self.SetMinValue(static_cast<double>(f->MinValue()));
  } else if (auto* f = dynamic_cast<const TLargeintField*>(&field)) {
    self.SetMaxValue(static_cast<double>(f->MaxValue()));
    self.SetMinValue(static_cast<double>(f->MinValue()));
  } else if (auto* f = dynamic_cast<const TFloatField*>(&field)) {
    self.SetCurrency(f->Currency());
    self.SetMaxValue(f->MaxValue());
    self.SetMinValue(f->MinValue());
    self.SetPrecision(f->Precision());
  } else if (auto* f = dynamic_cast<const TBCDField*>(&field)) {
    // BCD bounds count ten-thousandths.
    self.SetCurrency(f->Currency());
    // The scaled count is cast before the division, so the fraction survives: a Value of 12345
    // gives 1.2345.
    self.SetMaxValue(static_cast<double>(f->MaxValue().Value) / 10000.0);
    self.SetMinValue(static_cast<double>(f->MinValue().Value) / 10000.0);
    self.SetPrecision(f->Precision());
  } else if (auto* f = dynamic_cast<const TFMTBCDField*>(&field)) {
    self.SetCurrency(f->Currency());
    self.SetMaxValue(DecimalTextToDouble(f->MaxValue()));
    self.SetMinValue(DecimalTextToDouble(f->MinValue()));
    self.SetPrecision(f->Precision());
  }
}

// The counterpart of NumericFrom. The dataset field's class, not the data field's subtype, decides
// the form in which the bounds are written.
void NumericTo(const TMTNumericDataFieldOx& self, TField& field) {
  if (auto* f = dynamic_cast<TNumericField*>(&field)) {
    f->SetDisplayFormat(self.DisplayFormat());
    f->SetEditFormat(self.EditFormat());
  }
  // Rounds to the nearest whole number, halves away from zero: 2.9 gives 3 and -2.5 gives -3,
  // where a plain cast would cut them to 2 and -2.
  auto whole = [](double v) { return static_cast<std::int64_t>(std::llround(v)); };
  if (auto* f = dynamic_cast<TIntegerField*>(&field)) {
    f->SetMaxValue(whole(self.MaxValue()));
    f->SetMinValue(whole(self.MinValue()));
  } else if (auto* f = dynamic_cast<TLargeintField*>(&field)) {
    f->SetMaxValue(whole(self.MaxValue()));
    f->SetMinValue(whole(self.MinValue()));
  } else if (auto* f = dynamic_cast<TFloatField*>(&field)) {
    f->SetCurrency(self.Currency());
    f->SetMaxValue(self.MaxValue());
    f->SetMinValue(self.MinValue());
    f->SetPrecision(self.Precision());
  } else if (auto* f = dynamic_cast<TBCDField*>(&field)) {
    f->SetCurrency(self.Currency());
    // Back to the scaled form that NumericFrom divides by 10000.
    f->SetMaxValue(TCurrency::FromDouble(self.MaxValue()));
    f->SetMinValue(TCurrency::FromDouble(self.MinValue()));
    f->SetPrecision(self.Precision());
  } else if (auto* f = dynamic_cast<TFMTBCDField*>(&field)) {
    f->SetCurrency(self.Currency());
    // A bound of 0 is written as empty text, not as "0". DecimalTextToDouble reads empty text as
    // 0, so the pair survives a round trip.
    f->SetMaxValue(self.MaxValue() != 0 ? TDecimal::FromDouble(self.MaxValue()).ToString() : String());
    f->SetMinValue(self.MinValue() != 0 ? TDecimal::FromDouble(self.MinValue()).ToString() : String());
    f->SetPrecision(self.Precision());
  }
}

}  // namespace

// The common members come first, then those of this field's class. The dataset field's class is
// tested as well, so a pair that does not match shares only the common part. FieldName, ReadOnly
// and the data type are not taken over; the builders set name and type beforehand.
void TMTDataFieldOx::AssignProps(const TField& field) {
  SetAlignment(field.Alignment());
  SetDefaultExpression(field.DefaultExpression());
  SetDisplayLabel(field.DisplayLabel());
  // A width above 0 counts as assigned from here on, so DisplayWidth() no longer follows the class
  // default.
  SetDisplayWidth(field.DisplayWidth());
  SetEditMask(field.EditMask());
  SetRequired(field.Required());
  // This flag, like Calculated below, is only ever switched on here; a field that already has it
  // keeps it whatever the source says.
  if (field.DataType() == TFieldType::ftAutoInc) SetAutoIncrement(true);
  // SetSize throws for a class without a size, hence the CanDinaSize test. A source size of 0
  // leaves the size the subtype started with, such as 38 for a GUID.
  if (CanDinaSize() && field.Size() > 0) SetSize(field.Size());
  SetVisible(field.Visible());
  if (field.FieldKind() == TFieldKind::fkInternalCalc) SetCalculated(true);

  if (auto* self = dynamic_cast<TMTNumericDataFieldOx*>(this)) {
    NumericFrom(*self, field);
  } else if (auto* self = dynamic_cast<TMTDateTimeDataFieldOx*>(this)) {
    if (auto* f = dynamic_cast<const TDateTimeField*>(&field)) self->SetDisplayFormat(f->DisplayFormat());
  } else if (auto* self = dynamic_cast<TMTSQLTimeStampDataFieldOx*>(this)) {
    // One data field class serves both timestamp classes of the dataset layer, so each is tested
    // on its own.
    if (auto* f = dynamic_cast<const TSQLTimeStampField*>(&field)) self->SetDisplayFormat(f->DisplayFormat());
    if (auto* f = dynamic_cast<const TSQLTimeStampOffsetField*>(&field)) self->SetDisplayFormat(f->DisplayFormat());
  } else if (auto* self = dynamic_cast<TMTBooleanDataFieldOx*>(this)) {
    if (auto* f = dynamic_cast<const TBooleanField*>(&field)) self->SetDisplayValues(f->DisplayValues());
  }
}

// Not an exact mirror of AssignProps: label, width and boolean display values are written only
// when set, so the dataset field otherwise keeps its own. AutoIncrement and Calculated are not
// written back.
void TMTDataFieldOx::AssignPropsTo(TField& field) const {
  field.SetAlignment(Alignment());
  field.SetDefaultExpression(DefaultExpression());
  if (!DisplayLabel().empty()) field.SetDisplayLabel(DisplayLabel());
  // Tests the assigned width, not DisplayWidth(), which would fix the class default on the dataset
  // field as if someone had chosen it.
  if (AssignedDisplayWidth() > 0) field.SetDisplayWidth(AssignedDisplayWidth());
  field.SetEditMask(EditMask());
  field.SetRequired(Required());
  // Written only when it differs. Unlike in AssignProps, a size of 0 is passed on as well.
  if (CanDinaSize() && field.Size() != Size()) field.SetSize(Size());
  field.SetVisible(Visible());

  if (auto* self = dynamic_cast<const TMTNumericDataFieldOx*>(this)) {
    NumericTo(*self, field);
  } else if (auto* self = dynamic_cast<const TMTDateTimeDataFieldOx*>(this)) {
    if (auto* f = dynamic_cast<TDateTimeField*>(&field)) f->SetDisplayFormat(self->DisplayFormat());
  } else if (auto* self = dynamic_cast<const TMTSQLTimeStampDataFieldOx*>(this)) {
    if (auto* f = dynamic_cast<TSQLTimeStampField*>(&field)) f->SetDisplayFormat(self->DisplayFormat());
    if (auto* f = dynamic_cast<TSQLTimeStampOffsetField*>(&field)) f->SetDisplayFormat(self->DisplayFormat());
  } else if (auto* self = dynamic_cast<const TMTBooleanDataFieldOx*>(this)) {
    if (auto* f = dynamic_cast<TBooleanField*>(&field); f && !self->DisplayValues().empty())
      f->SetDisplayValues(self->DisplayValues());
  }
}

// ---------------------------------------------------------------------------------------------
// Structures and definitions

TMTDataFieldOx* TMTDataStructOx::BuildDataFieldForFieldDef(const TFieldDef& fieldDef) {
  // The field is already in the structure, which owns it, when Required and Calculated are set. A
  // type no class takes throws before anything is inserted.
  TMTDataFieldOx* field = BuildDataFieldForDef(fieldDef.Name(), fieldDef.DataType(), fieldDef.Precision(), fieldDef.Size());
  field->SetRequired(fieldDef.Required());
  if (fieldDef.InternalCalcField()) field->SetCalculated(true);
  return field;
}

void TMTDataStructOx::BuildStructFromFieldDefs(const TFieldDefs& fieldDefs) {
  // Built aside first: a definition no class takes leaves the structure as it was.
  TMTDataStructOx built(nullptr);
  for (int i = 0; i < fieldDefs.Count(); ++i) built.BuildDataFieldForFieldDef(*fieldDefs.Items(i));
  // Assign puts in clones, and built destroys its own fields on return. The clones carry the GUIDs
  // made in built, not those of the fields they replace, even where the names agree.
  Assign(built);
}

TMTDataFieldOx* TMTDataStructOx::BuildDataFieldForField(const TField& field) {
  return BuildDataFieldForDef(field.FieldName(), field.DataType(), FieldPrecision(field), field.Size());
}

TMTDataFieldOx* TMTDataStructOx::BuildAndCopyDataFieldForField(const TField& field) {
  TMTDataFieldOx* built = BuildDataFieldForField(field);
  // Must follow the build: whether AssignProps may set a size depends on the data type assigned
  // there.
  built->AssignProps(field);
  return built;
}

void TMTDataStructOx::BuildStructFromFields(const TDataSet& dataSet) {
  TMTDataStructOx built(nullptr);
  // Fields of other kinds, such as lookup fields, get no data field.
  for (TField* field : dataSet.Fields())
    if (field->FieldKind() == TFieldKind::fkData || field->FieldKind() == TFieldKind::fkInternalCalc)
      built.BuildAndCopyDataFieldForField(*field);
  Assign(built);
}

void TMTDataStructOx::BuildFieldDefsFromStruct(TFieldDefs& fieldDefs) const {
  fieldDefs.BeginUpdate();
  try {
    fieldDefs.Clear();
    for (const TMTDataFieldOx* field : fields_) {
      TFieldDef* def = fieldDefs.AddFieldDef();
      def->SetName(field->FieldName());
      def->SetDataType(field->DataType());
      if (field->CanDinaSize()) def->SetSize(field->Size());
      // Precision goes into the definition only while the numeric subtype takes a size; for the
      // others the definition keeps its own value.
      if (auto* numeric = dynamic_cast<const TMTNumericDataFieldOx*>(field); numeric && numeric->CanDinaSize())
        def->SetPrecision(numeric->Precision());
      def->SetRequired(field->Required());
      def->SetInternalCalcField(field->Calculated());
    }
  } catch (...) {
    // Closes the BeginUpdate on the failing path too, so the definitions do not stay locked in an
    // update.
    fieldDefs.EndUpdate();
    throw;
  }
  fieldDefs.EndUpdate();
}

}  // namespace ox
