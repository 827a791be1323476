// The data field classes: value kinds, the storing conversion, subtypes, defaults, component
// names and published-property streaming. Stream value encodings are in MemTableDataOxStream.cpp,
// the dataset-field bridges in MTDataFieldOxBridge.cpp.
#include "orvex/data/MTDataFieldOx.h"

#include <array>
#include <climits>
#include <cstdio>
#include <random>
#include <typeinfo>

#include "orvex/data/MTDataStructOx.h"
#include "orvex/data/RecordStoreProtocolOxInt.h"
#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

using enum TFieldType;

// ---------------------------------------------------------------------------------------------
// Value kinds

TVarType VarTypeForDataType(TFieldType type) {
  // Several data types share one kind, so the mapping cannot be reversed: ftWord, for instance, is
  // held as a 32-bit integer, where its full range up to 65535 fits. A type that is not listed
  // gets varError instead of raising, so a caller has to test for that value itself.
  switch (type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftGuid:
    case ftOraClob:
    case ftOraInterval: return TVarType::varString;
    case ftWideString: return TVarType::varUString;
    case ftFixedWideChar:
    case ftWideMemo: return TVarType::varOleStr;
    case ftSmallint: return TVarType::varSmallint;
    case ftShortint: return TVarType::varShortInt;
    case ftByte: return TVarType::varByte;
    case ftInteger:
    case ftWord:
    case ftAutoInc: return TVarType::varInteger;
    case ftLongWord: return TVarType::varLongWord;
    case ftLargeint: return TVarType::varInt64;
    case ftFloat:
    // ftExtended is kept as a double, so it has the same precision in storage as ftFloat.
    case ftExtended: return TVarType::varDouble;
    case ftSingle: return TVarType::varSingle;
    case ftCurrency:
    // ftBCD is stored as currency, while ftFMTBcd has a kind of its own. Both still count as BCD
    // for the size rules in IsBCDType.
    case ftBCD: return TVarType::varCurrency;
    case ftFMTBcd: return TVarType::varFMTBcd;
    case ftDate:
    case ftTime:
    case ftDateTime: return TVarType::varDate;
    case ftTimeStamp:
    case ftOraTimeStamp: return TVarType::varSQLTimeStamp;
    case ftTimeStampOffset: return TVarType::varSQLTimeStampOffset;
    case ftBoolean: return TVarType::varBoolean;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return TVarType::varBytes;
    // varVariantOx makes StoreFieldValue skip conversion, so a field of this type holds values of
    // differing kinds.
    case ftVariant: return varVariantOx;
    case ftInterface:
    case ftUnknown: return TVarType::varUnknown;
    case ftIDispatch: return TVarType::varDispatch;
    default: return TVarType::varError;
  }
}

// Decided by the stored kind, not by the field class. ftBlob and ftBytes give true although
// different classes serve them; ftMemo and ftOraClob give false although they are in the blob
// table, because they are stored as strings.
bool IsByteArrayDataType(TFieldType type) { return VarTypeForDataType(type) == TVarType::varBytes; }

// Converts a value to the kind a field stores. The order of the tests matters: a value that
// already fits, or a variant field, is returned first; null and empty are settled next, so that
// neither reaches the general conversion; bytes into a string have their own path; the rest goes
// through VarAsType, whose errors pass to the caller.
TVariant StoreFieldValue(const TVariant& value, TVarType kind) {
  const TVarType src = value.VarType();
  if (src == kind || kind == varVariantOx) return value;
  // Null stays null and unassigned stays unassigned, whatever the target kind, so the two remain
  // distinguishable after storing.
  if (src == TVarType::varNull) return TVariant::Null();
  if (src == TVarType::varEmpty) return TVariant();
  if (src == TVarType::varBytes && kind == TVarType::varString) {
    TBytes bytes = value.AsBytes();
    // The string is built from the whole range of the array, so its length is the byte count and a
    // zero byte does not cut it short.
    return TVariant::FromAnsiString(String(bytes.begin(), bytes.end()));
  }
  return VarAsType(value, kind);
}

// ---------------------------------------------------------------------------------------------
// Class registry

namespace {

// Pairs a class name with a function that creates an object of that class without an owner. The
// object belongs to whoever calls Create. The name must equal the ClassName of T, because
// CloneField finds the entry through it.
template <class T>
TMTDataFieldClassOx ClassEntry(const char* name) {
  return TMTDataFieldClassOx{name, [] { return static_cast<TMTDataFieldOx*>(new T(nullptr)); }};
}

// The position of an entry is part of the contract: DataFieldClassForType picks by index 0 to 8,
// so reordering or inserting here means changing the indexes there. The array is built on the
// first call and lives until the program ends, which is why pointers to its entries can be handed
// out.
const std::array<TMTDataFieldClassOx, 9>& FieldClasses() {
  static const std::array<TMTDataFieldClassOx, 9> classes = {
      ClassEntry<TMTStringDataFieldOx>("TMTStringDataFieldOx"),
      ClassEntry<TMTNumericDataFieldOx>("TMTNumericDataFieldOx"),
      ClassEntry<TMTDateTimeDataFieldOx>("TMTDateTimeDataFieldOx"),
      ClassEntry<TMTBlobDataFieldOx>("TMTBlobDataFieldOx"),
      ClassEntry<TMTBooleanDataFieldOx>("TMTBooleanDataFieldOx"),
      ClassEntry<TMTInterfaceDataFieldOx>("TMTInterfaceDataFieldOx"),
      ClassEntry<TMTVariantDataFieldOx>("TMTVariantDataFieldOx"),
      ClassEntry<TMTSQLTimeStampDataFieldOx>("TMTSQLTimeStampDataFieldOx"),
      ClassEntry<TMTRefObjectFieldOx>("TMTRefObjectFieldOx"),
  };
  return classes;
}

// Formats 128 random bits as 8-4-4-4-12 hexadecimal digits in braces. The upper word supplies the
// first three groups (32, 16 and 16 bits), the lower word the last two (16 and 48 bits). That is
// 32 digits, 4 hyphens and 2 braces, 38 characters, which fit with the terminator in the 40-byte
// buffer. Each thread has its own generator, so no lock is needed.
String NewGUID() {
  thread_local std::mt19937_64 gen{std::random_device{}()};
  const std::uint64_t hi = gen(), lo = gen();
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return buf;
}

// Narrows a streamed 64-bit integer to int. Without the range test 2147483648 would no longer be
// the number that was streamed; here it raises EReadError.
int CheckedInt(std::int64_t v) {
  if (v < INT_MIN || v > INT_MAX) throw EReadError("Invalid property value");
  return static_cast<int>(v);
}

// Indexed by the number of the alignment when writing and searched when reading, so the order must
// follow TAlignment. The limits 0 to 2 in SetAlignment and 3 in ReadProperty depend on the length
// of this list.
const char* const kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};

// Subtype tables: the enumerator's streamed name and its data type, in enumeration order.
struct SubtypeEntry {
  const char* Name;
  TFieldType Type;
};

// The row number doubles as the enumerator of the subtype. A type that is missing from the table
// gives row 0, so the result can be used as an index without a check, but it cannot tell "first
// row" from "not found"; InTable answers that question.
template <std::size_t N>
int SubtypeOf(const SubtypeEntry (&table)[N], TFieldType type) {
  for (std::size_t i = 0; i < N; ++i)
    if (table[i].Type == type) return static_cast<int>(i);
  return 0;
}

// The reading counterpart of SubtypeOf, without its fallback: an unknown name raises, so a damaged
// or foreign stream does not silently turn into the first subtype.
template <std::size_t N>
int SubtypeByName(const SubtypeEntry (&table)[N], const String& name) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(table[i].Name, name)) return static_cast<int>(i);
  throw EReadError("Invalid property value");
}

// Row numbers are cast to and from TStringDataFieldTypeOx, so rows must keep the order of that
// enumeration. ftGuid stands in row 3, for example: StringDataType gives enumerator 3 for it, and
// SetStringDataType with enumerator 3 gives ftGuid back.
constexpr SubtypeEntry kStringTypes[] = {
    {"fdtStringOx", ftString}, {"fdtFixedCharOx", ftFixedChar},         {"fdtWideStringOx", ftWideString},
    {"fdtGuidOx", ftGuid},     {"fdtFixedWideCharOx", ftFixedWideChar}, {"fdtOraIntervalOx", ftOraInterval},
};
// Besides naming the subtypes, the table decides what a numeric field accepts: AcceptsDataType and
// DataFieldClassForType both search it. A new numeric type therefore needs a row here, an
// enumerator at the same position and a case in VarTypeForDataType.
constexpr SubtypeEntry kNumericTypes[] = {
    {"fdtSmallintOx", ftSmallint}, {"fdtIntegerOx", ftInteger},   {"fdtWordOx", ftWord},
    {"fdtFloatOx", ftFloat},       {"fdtCurrencyOx", ftCurrency}, {"fdtBCDOx", ftBCD},
    {"fdtAutoIncOx", ftAutoInc},   {"fdtLargeintOx", ftLargeint}, {"fdtFMTBcdOx", ftFMTBcd},
    {"fdtLongWordOx", ftLongWord}, {"fdtShortintOx", ftShortint}, {"fdtByteOx", ftByte},
    {"fdtExtendedOx", ftExtended}, {"fdtSingleOx", ftSingle},
};
constexpr SubtypeEntry kDateTimeTypes[] = {{"fdtDateOx", ftDate}, {"fdtTimeOx", ftTime}, {"fdtDateTimeOx", ftDateTime}};
// Here the streamed names are those of the data types, and the row number is not turned into an
// enumerator: reading takes the Type of the row found and writing takes its Name. The first row
// still matters as the fallback of SubtypeOf.
constexpr SubtypeEntry kBlobTypes[] = {
    {"ftBlob", ftBlob},         {"ftMemo", ftMemo},           {"ftGraphic", ftGraphic},
    {"ftFmtMemo", ftFmtMemo},   {"ftParadoxOle", ftParadoxOle}, {"ftDBaseOle", ftDBaseOle},
    {"ftTypedBinary", ftTypedBinary}, {"ftOraBlob", ftOraBlob}, {"ftOraClob", ftOraClob},
    {"ftWideMemo", ftWideMemo},
};
constexpr SubtypeEntry kInterfaceTypes[] = {{"fdtInterfaceOx", ftInterface}, {"fdtIDispatchOx", ftIDispatch}};
// The class covers two sized types, ftBytes and ftVarBytes, and one without a size, ftVariant; see
// IsBytesType and its uses.
constexpr SubtypeEntry kVariantTypes[] = {{"fdtVariant", ftVariant}, {"fdtBytes", ftBytes}, {"fdtVarBytes", ftVarBytes}};
constexpr SubtypeEntry kTimeStampTypes[] = {
    {"fdtTimeStampOx", ftTimeStamp}, {"fdtOraTimeStampOx", ftOraTimeStamp}, {"fdtTimeStampOffsetOx", ftTimeStampOffset}};

// The data type of a subtype; an enumerator outside the table (a cast of any number) is refused.
template <std::size_t N>
TFieldType SubtypeType(const SubtypeEntry (&table)[N], int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) throw EInvalidArgument("Unknown subtype " + std::to_string(index));
  return table[index].Type;
}

// Tells whether a type belongs to a table, which the row number from SubtypeOf cannot, since that
// gives 0 for a stranger as well.
template <std::size_t N>
bool InTable(const SubtypeEntry (&table)[N], TFieldType type) {
  for (const auto& e : table)
    if (e.Type == type) return true;
  return false;
}

// The numeric types that have a size. CanDinaSize, DefaultSize, SubtypeChanged and
// DefaultDisplayWidth of the numeric field depend on this test, so they agree on which types those
// are.
bool IsBCDType(TFieldType t) { return t == ftBCD || t == ftFMTBcd; }
bool IsBytesType(TFieldType t) { return t == ftBytes || t == ftVarBytes; }

// Common body of the base class setters. An equal value returns early, so repeating an assignment
// does not notify the structure. The new value is stored before the call, so whoever is notified
// already sees it. The caller forms the member reference and the method pointer, so this free
// function needs no access to the class.
template <typename T>
void SetMember(T& member, const T& value, TMTDataFieldOx* field, void (TMTDataFieldOx::*changed)()) {
  if (member == value) return;
  member = value;
  (field->*changed)();
}

}  // namespace

// Gives an entry that stays valid for the whole run, or nullptr for a name that is not registered.
// The base class TMTDataFieldOx is not registered either, a case CloneField handles.
const TMTDataFieldClassOx* FindDataFieldClass(const String& className) {
  for (const auto& c : FieldClasses())
    if (SameText(c.Name, className)) return &c;
  return nullptr;
}

// No type occurs in two of the tables, so the order of the tests does not affect the result.
// ftBytes leads to the variant class (index 6), not the blob class, although both store byte
// arrays. A type no class serves gives nullptr, which the caller must expect.
const TMTDataFieldClassOx* DataFieldClassForType(TFieldType type) {
  const auto& c = FieldClasses();
  if (InTable(kStringTypes, type)) return &c[0];
  if (InTable(kNumericTypes, type)) return &c[1];
  if (InTable(kDateTimeTypes, type)) return &c[2];
  if (InTable(kBlobTypes, type)) return &c[3];
  if (type == ftBoolean) return &c[4];
  if (InTable(kInterfaceTypes, type)) return &c[5];
  if (InTable(kVariantTypes, type)) return &c[6];
  if (InTable(kTimeStampTypes, type)) return &c[7];
  if (type == ftUnknown) return &c[8];
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TMTDataFieldOx

TMTDataFieldOx::TMTDataFieldOx(TComponent* owner) : TComponent(owner), guid_(NewGUID()) {}

// By now the derived parts of the field are already destroyed, so a virtual call made from
// FieldDestroying reaches the version of this class, not that of the derived one.
TMTDataFieldOx::~TMTDataFieldOx() {
  if (dataStruct_) TDataStructAccessOx::FieldDestroying(*dataStruct_, this);
}

// A field that belongs to no structure notifies nobody. That lets constructors use the ordinary
// setters.
void TMTDataFieldOx::Changed() {
  if (dataStruct_) dataStruct_->StructChanged();
}

void TMTDataFieldOx::SetFieldName(const String& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  // The component name is brought up to date before the notification, so the structure does not
  // see the new field name beside the old component name.
  UpdateComponentName();
  Changed();
}

// Derives an identifier from the field name by dropping everything but ASCII letters, digits and
// the underscore: "Unit Price" becomes "UnitPrice". An identifier may not be empty or start with a
// digit, so in those cases the class name without its first letter goes in front: "2nd" in a
// TMTStringDataFieldOx becomes "MTStringDataFieldOx2nd".
void TMTDataFieldOx::UpdateComponentName() {
  String base;
  for (char c : fieldName_) {
    const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (keep) base += c;
  }
  if (base.empty() || (base[0] >= '0' && base[0] <= '9')) base = String(ClassName() + 1) + base;
  // The number is put on the unchanged base each time, so a taken "Price" leads to "Price2" and
  // then "Price3", not "Price23". Without a structure there is nothing to clash with and the base
  // is used as it is.
  String name = base;
  for (int n = 2; dataStruct_ && TDataStructAccessOx::ComponentNameTaken(*dataStruct_, name, this); ++n)
    name = base + std::to_string(n);
  SetName(name);
}

void TMTDataFieldOx::SetCalculated(bool value) { SetMember(calculated_, value, this, &TMTDataFieldOx::Changed); }
void TMTDataFieldOx::SetAlignment(TAlignment value) {
  // An enumeration can hold any number after a cast, and WriteProperties uses this value as an
  // index into kAlignmentNames without a test of its own, so the range is enforced here.
  if (static_cast<int>(value) < 0 || static_cast<int>(value) > 2) throw EInvalidArgument("Unknown alignment");
  SetMember(alignment_, value, this, &TMTDataFieldOx::Changed);
}
void TMTDataFieldOx::SetDefaultExpression(const String& value) {
  SetMember(defaultExpression_, value, this, &TMTDataFieldOx::Changed);
}
void TMTDataFieldOx::SetDisplayLabel(const String& value) { SetMember(displayLabel_, value, this, &TMTDataFieldOx::Changed); }
void TMTDataFieldOx::SetDisplayWidth(int value) { SetMember(displayWidth_, value, this, &TMTDataFieldOx::Changed); }
void TMTDataFieldOx::SetEditMask(const String& value) { SetMember(editMask_, value, this, &TMTDataFieldOx::Changed); }
void TMTDataFieldOx::SetRequired(bool value) { SetMember(required_, value, this, &TMTDataFieldOx::Changed); }
void TMTDataFieldOx::SetVisible(bool value) { SetMember(visible_, value, this, &TMTDataFieldOx::Changed); }
void TMTDataFieldOx::SetReadOnly(bool value) { SetMember(readOnly_, value, this, &TMTDataFieldOx::Changed); }
void TMTDataFieldOx::SetAutoIncrement(bool value) { SetMember(autoIncrement_, value, this, &TMTDataFieldOx::Changed); }

// Raises for a type that takes no size, even when the value is 0 or equal to the present size. The
// data type must therefore be set before the size.
void TMTDataFieldOx::SetSize(int value) {
  if (!CanDinaSize() || value < 0) throw EDatabaseError("Invalid field size");
  SetMember(size_, value, this, &TMTDataFieldOx::Changed);
}

// Keeps the data type and its stored kind in step; setting one without the other would make values
// convert to the wrong kind. It checks nothing, leaves the size alone and does not notify, so
// constructors, Assign and AssignDataType see to those matters themselves.
void TMTDataFieldOx::SetDataTypeRaw(TFieldType type) {
  dataType_ = type;
  varType_ = VarTypeForDataType(type);
}

void TMTDataFieldOx::AssignDataType(TFieldType type) {
  // typeid looks at the actual object, so a plain TMTDataFieldOx and a derived field raise
  // different texts ("Can't" and "Can not").
  if (!AcceptsDataType(type))
    throw EDatabaseError(typeid(*this) == typeid(TMTDataFieldOx) ? "Can't assign DataType from Field"
                                                                  : "Can not assign DataType from Field");
  if (type == dataType_) return;
  // The old type is kept because SubtypeChanged compares it with the new one to decide whether the
  // size survives. The new type must already be in place by then, since the overrides ask
  // DataType(). The notification comes last, so the structure sees a matching type and size.
  const TFieldType old = dataType_;
  SetDataTypeRaw(type);
  SubtypeChanged(old);
  Changed();
}

void TMTDataFieldOx::Assign(const TPersistent& source) {
  auto* src = dynamic_cast<const TMTDataFieldOx*>(&source);
  if (!src) {
    TPersistent::Assign(source);
    return;
  }
  if (src == this) return;
  // Members are written directly, not through the setters, so the structure gets a single
  // notification at the end and not one for each member.
  fieldName_ = src->fieldName_;
  calculated_ = src->calculated_;
  alignment_ = src->alignment_;
  defaultExpression_ = src->defaultExpression_;
  displayLabel_ = src->displayLabel_;
  displayWidth_ = src->displayWidth_;
  editMask_ = src->editMask_;
  required_ = src->required_;
  visible_ = src->visible_;
  readOnly_ = src->readOnly_;
  autoIncrement_ = src->autoIncrement_;
  // The copy takes over the identifier of the source in place of the one made in its constructor,
  // so both fields carry the same one afterwards.
  guid_ = src->guid_;
  fieldId_ = src->fieldId_;
  // Copying between classes is allowed: a type this class does not accept is skipped and the field
  // keeps its own. A string field assigned from an ftInteger field, for example, stays a string
  // field.
  if (AcceptsDataType(src->dataType_)) SetDataTypeRaw(src->dataType_);
  // Must follow the type, because CanDinaSize and DefaultSize depend on it. The size is copied
  // when both fields have one, even across classes: an ftBCD field assigned from a string field of
  // size 50 stays ftBCD and gets size 50. From an ftInteger field it would get its default, 4.
  size_ = CanDinaSize() && src->CanDinaSize() ? src->size_ : DefaultSize();
  // Requires exactly the same class, because the AssignOwnMembers overrides cast the source
  // without a check.
  if (typeid(*this) == typeid(*src)) AssignOwnMembers(*src);
  // The component name is worked out anew and not copied, since it has to be unique in the
  // structure of this field, not in that of the source.
  UpdateComponentName();
  Changed();
}

// Creates an object of the same class through the registry, or a plain base field when the class
// is not registered, and fills it with Assign. The copy has no owner and is not placed in the
// structure of the source, but it shares the identifier and field id. If Assign raises, the new
// object is freed.
std::unique_ptr<TMTDataFieldOx> TMTDataFieldOx::CloneField() const {
  const TMTDataFieldClassOx* cls = FindDataFieldClass(ClassName());
  std::unique_ptr<TMTDataFieldOx> copy(cls ? cls->Create() : new TMTDataFieldOx(nullptr));
  copy->Assign(*this);
  return copy;
}

// Writes the name and subtype, then what differs from the defaults. A reader starts from a newly
// constructed field, so each default tested here must equal what the constructor sets; otherwise
// an omitted property comes back with another value.
void TMTDataFieldOx::WriteProperties(TWriter& writer) const {
  writer.WriteStringProperty("FieldName", fieldName_);
  // The subtype has to precede Size. A new numeric field is ftInteger and refuses a size, so a
  // streamed size of 6 can be read once the type has become ftBCD. A type read after the size
  // could also reset it.
  WriteSubtype(writer);
  if (!displayLabel_.empty()) writer.WriteStringProperty("DisplayLabel", displayLabel_);
  if (displayWidth_ > 0) writer.WriteIntegerProperty("DisplayWidth", displayWidth_);
  if (CanDinaSize() && size_ != DefaultSize()) writer.WriteIntegerProperty("Size", size_);
  if (alignment_ != DefaultAlignment())
    writer.WriteIdentProperty("Alignment", kAlignmentNames[static_cast<int>(alignment_)]);
  if (calculated_) writer.WriteBooleanProperty("Calculated", true);
  if (!defaultExpression_.empty()) writer.WriteStringProperty("DefaultExpression", defaultExpression_);
  if (!editMask_.empty()) writer.WriteStringProperty("EditMask", editMask_);
  if (required_) writer.WriteBooleanProperty("Required", true);
  if (!visible_) writer.WriteBooleanProperty("Visible", false);
  if (readOnly_) writer.WriteBooleanProperty("ReadOnly", true);
  if (autoIncrement_) writer.WriteBooleanProperty("AutoIncrement", true);
}

// Handles one property and returns true, or returns false without touching the reader when the
// name is unknown. Derived classes try their own names first and then come here. Names must match
// exactly, including case. Values go through the setters, so the same checks apply as for
// assignments in code.
bool TMTDataFieldOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "FieldName") {
    SetFieldName(reader.ReadString());
  } else if (name == "DisplayLabel") {
    SetDisplayLabel(reader.ReadString());
  } else if (name == "DisplayWidth") {
    SetDisplayWidth(CheckedInt(reader.ReadInteger()));
  } else if (name == "Size") {
    SetSize(CheckedInt(reader.ReadInteger()));
  } else if (name == "Alignment") {
    const String ident = reader.ReadIdent();
    // Reaching 3 means that no name matched. The bound is tested before the array is read.
    int i = 0;
    while (i < 3 && !SameText(kAlignmentNames[i], ident)) ++i;
    if (i == 3) throw EReadError("Invalid property value");
    SetAlignment(static_cast<TAlignment>(i));
  } else if (name == "Calculated") {
    SetCalculated(reader.ReadBoolean());
  } else if (name == "DefaultExpression") {
    SetDefaultExpression(reader.ReadString());
  } else if (name == "EditMask") {
    SetEditMask(reader.ReadString());
  } else if (name == "Required") {
    SetRequired(reader.ReadBoolean());
  } else if (name == "Visible") {
    SetVisible(reader.ReadBoolean());
  } else if (name == "ReadOnly") {
    SetReadOnly(reader.ReadBoolean());
  } else if (name == "AutoIncrement") {
    SetAutoIncrement(reader.ReadBoolean());
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// TMTStringDataFieldOx

TMTStringDataFieldOx::TMTStringDataFieldOx(TComponent* owner) : TMTDataFieldOx(owner) {
  SetDataTypeRaw(ftString);
  // Must agree with DefaultSize: a size equal to the default is not streamed, and reading then
  // relies on the 20 set here.
  SetSize(20);
}

TStringDataFieldTypeOx TMTStringDataFieldOx::StringDataType() const {
  return static_cast<TStringDataFieldTypeOx>(SubtypeOf(kStringTypes, DataType()));
}

// A change to ftGuid also sets the size to 38, through SubtypeChanged.
void TMTStringDataFieldOx::SetStringDataType(TStringDataFieldTypeOx value) {
  AssignDataType(SubtypeType(kStringTypes, static_cast<int>(value)));
}

void TMTStringDataFieldOx::SetFixedChar(bool value) {
  if (value == fixedChar_) return;
  fixedChar_ = value;
  Changed();
}

void TMTStringDataFieldOx::SetTransliterate(bool value) {
  if (value == transliterate_) return;
  transliterate_ = value;
  Changed();
}

bool TMTStringDataFieldOx::AcceptsDataType(TFieldType type) const { return InTable(kStringTypes, type); }
// 38 is the length of a GUID in text form with its hyphens and braces, the form NewGUID produces.
int TMTStringDataFieldOx::DefaultSize() const { return DataType() == ftGuid ? 38 : 20; }

void TMTStringDataFieldOx::SubtypeChanged(TFieldType oldType) {
  // Switching to ftGuid replaces whatever size was set. Switching away leaves 38 in place, which
  // then differs from the default of 20 and is streamed. When a GUID field is read back, this step
  // restores the size that was omitted as the default.
  if (DataType() == ftGuid) SetSizeRaw(38);
}
// Follows the size up to a limit of 100: size 20 gives 20, size 255 gives 100.
int TMTStringDataFieldOx::DefaultDisplayWidth() const { return Size() < 100 ? Size() : 100; }

void TMTStringDataFieldOx::WriteSubtype(TWriter& writer) const {
  // The subtype comes from a search in this same table, so it is a valid index.
  writer.WriteIdentProperty("StringDataType", kStringTypes[static_cast<int>(StringDataType())].Name);
}

void TMTStringDataFieldOx::WriteProperties(TWriter& writer) const {
  TMTDataFieldOx::WriteProperties(writer);
  if (fixedChar_) writer.WriteBooleanProperty("FixedChar", true);
  if (transliterate_) writer.WriteBooleanProperty("Transliterate", true);
}

bool TMTStringDataFieldOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "StringDataType") {
    SetStringDataType(static_cast<TStringDataFieldTypeOx>(SubtypeByName(kStringTypes, reader.ReadIdent())));
  } else if (name == "FixedChar") {
    SetFixedChar(reader.ReadBoolean());
  } else if (name == "Transliterate") {
    SetTransliterate(reader.ReadBoolean());
  } else {
    return TMTDataFieldOx::ReadProperty(name, reader);
  }
  return true;
}

// The cast is valid because Assign calls this after finding both objects to be of the same class.
// A member added to this class has to be copied here and handled in WriteProperties and
// ReadProperty too.
void TMTStringDataFieldOx::AssignOwnMembers(const TMTDataFieldOx& source) {
  const auto& src = static_cast<const TMTStringDataFieldOx&>(source);
  fixedChar_ = src.fixedChar_;
  transliterate_ = src.transliterate_;
}

// ---------------------------------------------------------------------------------------------
// TMTNumericDataFieldOx

TMTNumericDataFieldOx::TMTNumericDataFieldOx(TComponent* owner) : TMTDataFieldOx(owner) {
  // No size is set here: ftInteger takes none, and SetSize would raise.
  SetDataTypeRaw(ftInteger);
  SetAlignment(TAlignment::taRightJustify);
}

TNumericDataFieldTypeOx TMTNumericDataFieldOx::NumericDataType() const {
  return static_cast<TNumericDataFieldTypeOx>(SubtypeOf(kNumericTypes, DataType()));
}

void TMTNumericDataFieldOx::SetNumericDataType(TNumericDataFieldTypeOx value) {
  AssignDataType(SubtypeType(kNumericTypes, static_cast<int>(value)));
}

void TMTNumericDataFieldOx::SetPrecision(int value) {
  if (value == precision_) return;
  precision_ = value;
  Changed();
}
void TMTNumericDataFieldOx::SetDisplayFormat(const String& value) {
  if (value == displayFormat_) return;
  displayFormat_ = value;
  Changed();
}
void TMTNumericDataFieldOx::SetEditFormat(const String& value) {
  if (value == editFormat_) return;
  editFormat_ = value;
  Changed();
}
void TMTNumericDataFieldOx::SetCurrency(bool value) {
  if (value == currency_) return;
  currency_ = value;
  Changed();
}
void TMTNumericDataFieldOx::SetMaxValue(double value) {
  // An exact comparison of doubles, so the smallest difference counts as a change.
  if (value == maxValue_) return;
  maxValue_ = value;
  Changed();
}
void TMTNumericDataFieldOx::SetMinValue(double value) {
  if (value == minValue_) return;
  minValue_ = value;
  Changed();
}

bool TMTNumericDataFieldOx::AcceptsDataType(TFieldType type) const { return InTable(kNumericTypes, type); }
bool TMTNumericDataFieldOx::CanDinaSize() const { return IsBCDType(DataType()); }
int TMTNumericDataFieldOx::DefaultSize() const { return IsBCDType(DataType()) ? 4 : 0; }

// Sets the size when a type change crosses the border between sized and unsized types. From
// ftInteger to ftBCD it becomes 4, from ftBCD to ftFloat it becomes 0, and from ftBCD to ftFMTBcd
// a size of 6 stays 6.
void TMTNumericDataFieldOx::SubtypeChanged(TFieldType oldType) {
  if (!IsBCDType(DataType()))
    SetSizeRaw(0);
  else if (!IsBCDType(oldType))
    SetSizeRaw(4);
}

// A BCD field with a precision set is one wider than that precision: 15 gives 16. With a precision
// of 0 or less it falls back to 10 like the remaining types, while ftLargeint has a fixed 15.
int TMTNumericDataFieldOx::DefaultDisplayWidth() const {
  if (DataType() == ftLargeint) return 15;
  if (IsBCDType(DataType()) && precision_ > 0) return precision_ + 1;
  return 10;
}

void TMTNumericDataFieldOx::WriteSubtype(TWriter& writer) const {
  writer.WriteIdentProperty("NumericDataType", kNumericTypes[static_cast<int>(NumericDataType())].Name);
}

void TMTNumericDataFieldOx::WriteProperties(TWriter& writer) const {
  TMTDataFieldOx::WriteProperties(writer);
  // 15 is the value taken as default, so a new field has to start with it for an omitted precision
  // to read back unchanged.
  if (precision_ != 15) writer.WriteIntegerProperty("Precision", precision_);
  if (!displayFormat_.empty()) writer.WriteStringProperty("DisplayFormat", displayFormat_);
  if (!editFormat_.empty()) writer.WriteStringProperty("EditFormat", editFormat_);
  // The property name is written in lower case and compared exactly when read, so both places must
  // keep this spelling.
  if (currency_) writer.WriteBooleanProperty("currency", true);
  // A limit of zero is not written, so reading relies on a new field starting at zero. Each limit
  // is tested separately: a range from -5 to 0 streams MinValue alone.
  if (maxValue_ != 0) {
    writer.WritePropName("MaxValue");
    writer.WriteFloat(maxValue_);
  }
  if (minValue_ != 0) {
    writer.WritePropName("MinValue");
    writer.WriteFloat(minValue_);
  }
}

bool TMTNumericDataFieldOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "NumericDataType") {
    // The name becomes a row, the row an enumerator, and the enumerator a data type again in
    // SetNumericDataType, so a type read from a stream goes through AssignDataType and its size
    // adjustment like any other change.
    SetNumericDataType(static_cast<TNumericDataFieldTypeOx>(SubtypeByName(kNumericTypes, reader.ReadIdent())));
  } else if (name == "Precision") {
    SetPrecision(CheckedInt(reader.ReadInteger()));
  } else if (name == "DisplayFormat") {
    SetDisplayFormat(reader.ReadString());
  } else if (name == "EditFormat") {
    SetEditFormat(reader.ReadString());
  } else if (name == "currency") {
    SetCurrency(reader.ReadBoolean());
  } else if (name == "MaxValue") {
    SetMaxValue(reader.ReadFloat());
  } else if (name == "MinValue") {
    SetMinValue(reader.ReadFloat());
  } else {
    return TMTDataFieldOx::ReadProperty(name, reader);
  }
  return true;
}

// Base members, size and data type have already been copied by Assign; this adds what numeric
// fields have beyond them.
void TMTNumericDataFieldOx::AssignOwnMembers(const TMTDataFieldOx& source) {
  const auto& src = static_cast<const TMTNumericDataFieldOx&>(source);
  displayFormat_ = src.displayFormat_;
  editFormat_ = src.editFormat_;
  maxValue_ = src.maxValue_;
  minValue_ = src.minValue_;
  precision_ = src.precision_;
  currency_ = src.currency_;
}

// ---------------------------------------------------------------------------------------------
// TMTDateTimeDataFieldOx

TMTDateTimeDataFieldOx::TMTDateTimeDataFieldOx(TComponent* owner) : TMTDataFieldOx(owner) {
  SetDataTypeRaw(ftDateTime);
}

TDateTimeDataFieldTypeOx TMTDateTimeDataFieldOx::DateTimeDataType() const {
  return static_cast<TDateTimeDataFieldTypeOx>(SubtypeOf(kDateTimeTypes, DataType()));
}

void TMTDateTimeDataFieldOx::SetDateTimeDataType(TDateTimeDataFieldTypeOx value) {
  // The enumerator is turned into a data type first, which raises for a number outside the table,
  // so a bad value leaves the field unchanged.
  AssignDataType(SubtypeType(kDateTimeTypes, static_cast<int>(value)));
}

void TMTDateTimeDataFieldOx::SetDisplayFormat(const String& value) {
  if (value == displayFormat_) return;
  displayFormat_ = value;
  Changed();
}

bool TMTDateTimeDataFieldOx::AcceptsDataType(TFieldType type) const { return InTable(kDateTimeTypes, type); }

void TMTDateTimeDataFieldOx::WriteSubtype(TWriter& writer) const {
  writer.WriteIdentProperty("DateTimeDataType", kDateTimeTypes[static_cast<int>(DateTimeDataType())].Name);
}

void TMTDateTimeDataFieldOx::WriteProperties(TWriter& writer) const {
  TMTDataFieldOx::WriteProperties(writer);
  // An empty format is not written, so in a stream it cannot be told from one that was never set.
  if (!displayFormat_.empty()) writer.WriteStringProperty("DisplayFormat", displayFormat_);
}

bool TMTDateTimeDataFieldOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "DateTimeDataType") {
    SetDateTimeDataType(static_cast<TDateTimeDataFieldTypeOx>(SubtypeByName(kDateTimeTypes, reader.ReadIdent())));
  } else if (name == "DisplayFormat") {
    SetDisplayFormat(reader.ReadString());
  } else {
    return TMTDataFieldOx::ReadProperty(name, reader);
  }
  return true;
}

void TMTDateTimeDataFieldOx::AssignOwnMembers(const TMTDataFieldOx& source) {
  displayFormat_ = static_cast<const TMTDateTimeDataFieldOx&>(source).displayFormat_;
}

// ---------------------------------------------------------------------------------------------
// TMTBlobDataFieldOx

TMTBlobDataFieldOx::TMTBlobDataFieldOx(TComponent* owner) : TMTDataFieldOx(owner) { SetDataTypeRaw(ftBlob); }

void TMTBlobDataFieldOx::SetGraphicHeader(bool value) {
  if (value == graphicHeader_) return;
  graphicHeader_ = value;
  Changed();
}

void TMTBlobDataFieldOx::SetTransliterate(bool value) {
  if (value == transliterate_) return;
  transliterate_ = value;
  Changed();
}

bool TMTBlobDataFieldOx::AcceptsDataType(TFieldType type) const { return InTable(kBlobTypes, type); }

void TMTBlobDataFieldOx::WriteSubtype(TWriter& writer) const {
  // The row is used directly as the index. There is no separate enumeration for blobs, unlike for
  // the other classes with subtypes.
  writer.WriteIdentProperty("BlobType", kBlobTypes[SubtypeOf(kBlobTypes, DataType())].Name);
}

void TMTBlobDataFieldOx::WriteProperties(TWriter& writer) const {
  TMTDataFieldOx::WriteProperties(writer);
  // Unlike the other flags of this class, this one is written when false, because true is its
  // default.
  if (!graphicHeader_) writer.WriteBooleanProperty("GraphicHeader", false);
  if (transliterate_) writer.WriteBooleanProperty("Transliterate", true);
}

bool TMTBlobDataFieldOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "BlobType") {
    // The row found is turned into its data type at once, as SetBlobType takes a TFieldType and
    // not a row number.
    SetBlobType(kBlobTypes[SubtypeByName(kBlobTypes, reader.ReadIdent())].Type);
  } else if (name == "GraphicHeader") {
    SetGraphicHeader(reader.ReadBoolean());
  } else if (name == "Transliterate") {
    SetTransliterate(reader.ReadBoolean());
  } else {
    return TMTDataFieldOx::ReadProperty(name, reader);
  }
  return true;
}

void TMTBlobDataFieldOx::AssignOwnMembers(const TMTDataFieldOx& source) {
  const auto& src = static_cast<const TMTBlobDataFieldOx&>(source);
  graphicHeader_ = src.graphicHeader_;
  transliterate_ = src.transliterate_;
}

// ---------------------------------------------------------------------------------------------
// TMTBooleanDataFieldOx

TMTBooleanDataFieldOx::TMTBooleanDataFieldOx(TComponent* owner) : TMTDataFieldOx(owner) { SetDataTypeRaw(ftBoolean); }

// The text is stored as given; its form is not checked here.
void TMTBooleanDataFieldOx::SetDisplayValues(const String& value) {
  if (value == displayValues_) return;
  displayValues_ = value;
  Changed();
}

// The longer of the texts a boolean shows, "True" and "False".
int TMTBooleanDataFieldOx::DefaultDisplayWidth() const { return 5; }

void TMTBooleanDataFieldOx::WriteProperties(TWriter& writer) const {
  TMTDataFieldOx::WriteProperties(writer);
  if (!displayValues_.empty()) writer.WriteStringProperty("DisplayValues", displayValues_);
}

bool TMTBooleanDataFieldOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "DisplayValues") {
    SetDisplayValues(reader.ReadString());
    return true;
  }
  return TMTDataFieldOx::ReadProperty(name, reader);
}

void TMTBooleanDataFieldOx::AssignOwnMembers(const TMTDataFieldOx& source) {
  displayValues_ = static_cast<const TMTBooleanDataFieldOx&>(source).displayValues_;
}

// ---------------------------------------------------------------------------------------------
// TMTInterfaceDataFieldOx

TMTInterfaceDataFieldOx::TMTInterfaceDataFieldOx(TComponent* owner) : TMTDataFieldOx(owner) {
  SetDataTypeRaw(ftInterface);
}

TInterfaceDataFieldTypeOx TMTInterfaceDataFieldOx::InterfaceDataType() const {
  return static_cast<TInterfaceDataFieldTypeOx>(SubtypeOf(kInterfaceTypes, DataType()));
}

void TMTInterfaceDataFieldOx::SetInterfaceDataType(TInterfaceDataFieldTypeOx value) {
  // With two rows in the table, enumerators 0 and 1 are accepted and any other number raises.
  AssignDataType(SubtypeType(kInterfaceTypes, static_cast<int>(value)));
}

bool TMTInterfaceDataFieldOx::AcceptsDataType(TFieldType type) const { return InTable(kInterfaceTypes, type); }

void TMTInterfaceDataFieldOx::WriteSubtype(TWriter& writer) const {
  writer.WriteIdentProperty("InterfaceDataType", kInterfaceTypes[static_cast<int>(InterfaceDataType())].Name);
}

bool TMTInterfaceDataFieldOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "InterfaceDataType") {
    SetInterfaceDataType(static_cast<TInterfaceDataFieldTypeOx>(SubtypeByName(kInterfaceTypes, reader.ReadIdent())));
    return true;
  }
  return TMTDataFieldOx::ReadProperty(name, reader);
}

// ---------------------------------------------------------------------------------------------
// TMTVariantDataFieldOx

TMTVariantDataFieldOx::TMTVariantDataFieldOx(TComponent* owner) : TMTDataFieldOx(owner) { SetDataTypeRaw(ftVariant); }

TVariantDataFieldTypeOx TMTVariantDataFieldOx::VariantDataType() const {
  return static_cast<TVariantDataFieldTypeOx>(SubtypeOf(kVariantTypes, DataType()));
}

void TMTVariantDataFieldOx::SetVariantDataType(TVariantDataFieldTypeOx value) {
  AssignDataType(SubtypeType(kVariantTypes, static_cast<int>(value)));
}

bool TMTVariantDataFieldOx::AcceptsDataType(TFieldType type) const { return InTable(kVariantTypes, type); }
// ftVariant has no size, so SetSize raises for a new field of this class until its type is changed
// to ftBytes or ftVarBytes.
bool TMTVariantDataFieldOx::CanDinaSize() const { return IsBytesType(DataType()); }
int TMTVariantDataFieldOx::DefaultSize() const { return IsBytesType(DataType()) ? 16 : 0; }

// The same rule as for BCD numbers, with 16 as the starting size: ftVariant to ftBytes gives 16,
// ftBytes to ftVarBytes keeps the present size, and a return to ftVariant gives 0.
void TMTVariantDataFieldOx::SubtypeChanged(TFieldType oldType) {
  if (!IsBytesType(DataType()))
    SetSizeRaw(0);
  else if (!IsBytesType(oldType))
    SetSizeRaw(16);
}

void TMTVariantDataFieldOx::WriteSubtype(TWriter& writer) const {
  writer.WriteIdentProperty("VariantDataType", kVariantTypes[static_cast<int>(VariantDataType())].Name);
}

bool TMTVariantDataFieldOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "VariantDataType") {
    SetVariantDataType(static_cast<TVariantDataFieldTypeOx>(SubtypeByName(kVariantTypes, reader.ReadIdent())));
    return true;
  }
  return TMTDataFieldOx::ReadProperty(name, reader);
}

// ---------------------------------------------------------------------------------------------
// TMTSQLTimeStampDataFieldOx

TMTSQLTimeStampDataFieldOx::TMTSQLTimeStampDataFieldOx(TComponent* owner) : TMTDataFieldOx(owner) {
  SetDataTypeRaw(ftTimeStamp);
}

TSQLTimeStampDataFieldTypeOx TMTSQLTimeStampDataFieldOx::SQLTimeStampDataFieldType() const {
  return static_cast<TSQLTimeStampDataFieldTypeOx>(SubtypeOf(kTimeStampTypes, DataType()));
}

void TMTSQLTimeStampDataFieldOx::SetSQLTimeStampDataFieldType(TSQLTimeStampDataFieldTypeOx value) {
  // All three time stamp types are unsized in this class's own code, so a switch between them
  // changes the stored kind at most: ftTimeStamp and ftOraTimeStamp share one, ftTimeStampOffset
  // has another.
  AssignDataType(SubtypeType(kTimeStampTypes, static_cast<int>(value)));
}

void TMTSQLTimeStampDataFieldOx::SetDisplayFormat(const String& value) {
  if (value == displayFormat_) return;
  displayFormat_ = value;
  Changed();
}

bool TMTSQLTimeStampDataFieldOx::AcceptsDataType(TFieldType type) const { return InTable(kTimeStampTypes, type); }

void TMTSQLTimeStampDataFieldOx::WriteSubtype(TWriter& writer) const {
  // The property name has to match the one compared in ReadProperty below letter for letter, or
  // the subtype would not be recognised when the stream is read.
  writer.WriteIdentProperty("SQLTimeStampDataFieldType",
                            kTimeStampTypes[static_cast<int>(SQLTimeStampDataFieldType())].Name);
}

void TMTSQLTimeStampDataFieldOx::WriteProperties(TWriter& writer) const {
  TMTDataFieldOx::WriteProperties(writer);
  if (!displayFormat_.empty()) writer.WriteStringProperty("DisplayFormat", displayFormat_);
}

bool TMTSQLTimeStampDataFieldOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "SQLTimeStampDataFieldType") {
    SetSQLTimeStampDataFieldType(
        static_cast<TSQLTimeStampDataFieldTypeOx>(SubtypeByName(kTimeStampTypes, reader.ReadIdent())));
  } else if (name == "DisplayFormat") {
    SetDisplayFormat(reader.ReadString());
  } else {
    return TMTDataFieldOx::ReadProperty(name, reader);
  }
  return true;
}

// The display format is the one member copied here; the time stamp type has already been taken
// over by Assign, since both fields are of the same class.
void TMTSQLTimeStampDataFieldOx::AssignOwnMembers(const TMTDataFieldOx& source) {
  displayFormat_ = static_cast<const TMTSQLTimeStampDataFieldOx&>(source).displayFormat_;
}

// ---------------------------------------------------------------------------------------------
// TMTRefObjectFieldOx

TMTRefObjectFieldOx::TMTRefObjectFieldOx(TComponent* owner) : TMTDataFieldOx(owner) { SetDataTypeRaw(ftUnknown); }

}  // namespace ox
