// Dynamic variables: names without case, the duplicate-name message, deletion, typed access,
// assignment, and a collection of them streamed with a component through both stream forms.
#include "orvex/platform/core/DynVars.h"

#include <gtest/gtest.h>

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/DateUtils.h"
#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Stream.h"

namespace ox {
namespace {

class DynVarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process-wide settings are copied before they are replaced, and TearDown puts them back
    // even after a failed assertion, so other tests in the same process are not affected. Expected
    // texts such as "0.0015" then do not depend on the locale.
    saved_ = FormatSettings();
    SetFormatSettings(TFormatSettings::Invariant());
  }
  void TearDown() override { SetFormatSettings(saved_); }
  TFormatSettings saved_;
  TDynVarsOx vars_;
};

// Returns the message so that tests can compare exact wording. A call that does not throw yields
// "(no error)", which shows up as a mismatch; exceptions not derived from Exception pass through.
String ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST_F(DynVarsTest, NamesAreFoundWithoutCaseAndKeptUnique) {
  TDynVarOx* x = vars_.CreateDynVar("X", TVariant(1));
  TDynVarOx* straße = vars_.CreateDynVar("Straße", TVariant("s"));
  EXPECT_EQ(vars_.FindDynVar("x"), x);
  // Matching needs full Unicode case folding, where ß equals "ss"; lowering single characters
  // would not find this name.
  EXPECT_EQ(vars_.FindDynVar("STRASSE"), straße);
  EXPECT_EQ(vars_.FindDynVar("y"), nullptr);
  EXPECT_TRUE(vars_.VarExists("X"));
  EXPECT_FALSE(vars_.VarExists("Y"));
  EXPECT_EQ(&vars_.Var("x"), x);

  EXPECT_EQ(ErrorOf([&] { vars_.CreateDynVar("X", TVariant(2)); }),
            "A Variable named 'X' already exists in the Collection");
  // The message quotes the name as requested, "x", not the stored "X".
  EXPECT_EQ(ErrorOf([&] { vars_.CreateDynVar("x", TVariant(2)); }),
            "A Variable named 'x' already exists in the Collection");
  EXPECT_THROW(vars_.CreateDynVar("x", TVariant(2)), EInvalidOperation);
  // The refused creations must leave no half-made item behind, and the existing value stays as it
  // was.
  EXPECT_EQ(vars_.Count(), 2);
  EXPECT_EQ(x->AsInteger(), 1);

  // Renaming onto another variable's name fails; changing the case of one's own name does not.
  EXPECT_EQ(ErrorOf([&] { straße->SetName("x"); }), "A Variable named 'x' already exists in the Collection");
  // A refused rename keeps the old name.
  EXPECT_EQ(straße->Name(), "Straße");
  x->SetName("x");
  EXPECT_EQ(x->Name(), "x");
  EXPECT_EQ(x->DisplayName(), "x");

  // Var throws for an unknown name, where FindDynVar returns nullptr.
  EXPECT_THROW(vars_.Var("missing"), EListError);
}

TEST_F(DynVarsTest, DeleteRemovesOnlyTheNamedVariable) {
  vars_.CreateDynVar("A", TVariant(1));
  vars_.CreateDynVar("B", TVariant(2));
  vars_.DeleteDynVar("a");
  EXPECT_EQ(vars_.Count(), 1);
  EXPECT_FALSE(vars_.VarExists("A"));
  // Deleting an unknown name does nothing, unlike looking it up with Var.
  vars_.DeleteDynVar("missing");
  EXPECT_EQ(vars_.Count(), 1);
  EXPECT_EQ(vars_.Items(0)->Name(), "B");
  vars_.CreateDynVar("A", TVariant(3));  // the name is free again
  EXPECT_EQ(vars_.Var("A").AsInteger(), 3);
}

TEST_F(DynVarsTest, TypedAccessCastsTheValue) {
  TDynVarOx& v = *vars_.CreateDynVar("V", TVariant());
  EXPECT_TRUE(v.IsNull());  // never given a value
  v.SetAsInteger(5);
  EXPECT_EQ(v.Value().VarType(), TVarType::varInteger);
  EXPECT_EQ(v.AsString(), "5");
  EXPECT_EQ(v.AsFloat(), 5.0);
  EXPECT_TRUE(v.AsBoolean());
  v.SetAsString("12");
  EXPECT_EQ(v.AsInteger(), 12);
  EXPECT_EQ(v.AsCurrency(), TCurrency::FromInt(12));
  v.SetAsFloat(1.25);
  // Currency holds ten-thousandths, so 1.25 is 12500 raw, and the raw 15 used below prints as
  // 0.0015.
  EXPECT_EQ(v.AsCurrency(), TCurrency::FromRaw(12500));
  v.SetAsBoolean(false);
  EXPECT_EQ(v.AsString(), "False");
  v.SetAsCurrency(TCurrency::FromRaw(15));
  EXPECT_EQ(v.AsString(), "0.0015");
  v.SetAsDateTime(EncodeDate(2024, 2, 29));
  EXPECT_EQ(v.Value().VarType(), TVarType::varDate);
  EXPECT_EQ(v.AsDateTime(), EncodeDate(2024, 2, 29));
  v.SetAsString("abc");
  // Storing the text succeeds; the cast is made, and fails, only when the value is read as a
  // number.
  EXPECT_THROW(v.AsInteger(), EVariantTypeCastError);
  // Zero, empty text and false are real values, so none of them may count as null.
  for (const TVariant& notNull : {TVariant(0), TVariant(""), TVariant(false)}) {
    v.SetValue(notNull);
    EXPECT_FALSE(v.IsNull());
  }
  v.SetValue(TVariant::Null());
  EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(v.AsString(), "");

  auto* obj = new TObject;
  // The variable refers to the object without owning it, so the test deletes it. After that the
  // variable must read as null instead of handing out a dangling pointer.
  v.SetAsRefObject(obj);
  EXPECT_EQ(v.AsRefObject(), obj);
  EXPECT_FALSE(v.IsNull());
  delete obj;
  EXPECT_EQ(v.AsRefObject(), nullptr);
  EXPECT_TRUE(v.IsNull());
}

TEST_F(DynVarsTest, OnlyRealChangesNotify) {
  TDynVarOx& v = *vars_.CreateDynVar("V", TVariant(1));
  std::vector<TCollectionItem*> changed;
  // The handler is attached after the variable is created, so the list records only later changes.
  vars_.OnChange = [&](TCollection*, TCollectionItem* item) { changed.push_back(item); };
  v.SetAsInteger(1);
  v.SetName("V");
  EXPECT_TRUE(changed.empty());
  v.SetAsInteger(2);
  v.SetValue(TVariant(2.0));  // same number, another kind: a change
  v.SetName("W");
  // Three entries stand for the new number, the new kind and the new name, each passing the
  // changed item; setting the same value or name again added none.
  EXPECT_EQ(changed, (std::vector<TCollectionItem*>{&v, &v, &v}));
}

TEST_F(DynVarsTest, AssignCopiesNamesAndValues) {
  vars_.CreateDynVar("A", TVariant(1));
  vars_.CreateDynVar("B", TVariant::FromAnsiString("b"));
  TDynVarsOx copy;
  copy.CreateDynVar("Old", TVariant(9));
  // Assign replaces the target's contents, so "Old" disappears, and the copied variables are
  // independent: changing A in the copy leaves the source alone.
  copy.Assign(vars_);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(0)->Name(), "A");
  // The kind is copied with the value, so an ANSI string does not turn into another string type.
  EXPECT_EQ(copy.Var("B").Value().VarType(), TVarType::varString);
  copy.Var("A").SetAsInteger(2);
  EXPECT_EQ(vars_.Var("A").AsInteger(), 1);
  EXPECT_FALSE(copy.VarExists("Old"));
}

// A component that publishes a collection of dynamic variables.
class TDynPropsHolder : public TComponent {
 public:
  OX_CLASS_NAME(TDynPropsHolder)
  using TComponent::TComponent;
  TDynVarsOx DynProps{this};
  // ReadProperty must mirror this: the same property name, followed by one collection.
  void WriteProperties(TWriter& writer) const override {
    writer.WritePropName("DynProps");
    writer.WriteCollection(DynProps);
  }
  bool ReadProperty(const String& name, TReader& reader) override {
    // For a foreign name, false is returned before anything is read, so the reader still stands at
    // that property's value.
    if (name != "DynProps") return false;
    reader.ReadCollection(DynProps);
    return true;
  }
};

TEST_F(DynVarsTest, StreamRoundTripThroughTextForm) {
  // Declared before the holder so that it is destroyed after it, which keeps the reference stored
  // below valid throughout.
  TObject obj;
  TDynPropsHolder out;
  out.SetName("Grid");
  out.DynProps.CreateDynVar("Count", TVariant(std::uint16_t(7)));
  out.DynProps.CreateDynVar("Caption", TVariant("Grüße"));
  out.DynProps.CreateDynVar("Code", TVariant::FromAnsiString("A1"));
  out.DynProps.CreateDynVar("Price", TVariant(TDecimal::Parse("19.90")));
  out.DynProps.CreateDynVar("Missing", TVariant::Null());
  out.DynProps.CreateDynVar("Unset", TVariant());
  out.DynProps.CreateDynVar("Ref", TVariant::FromObject(&obj));
  // An empty name must survive the trip as well.
  out.DynProps.CreateDynVar("", TVariant(1.5));

  TMemoryStream bin;
  {
    TWriter writer(bin);
    writer.WriteRootComponent(out);
  }
  // Writing leaves the position at the end, so each stream is rewound before the next step reads
  // it.
  bin.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(bin, text);
  const TBytes& textBytes = text.Bytes();
  String shown(textBytes.begin(), textBytes.end());
  EXPECT_NE(shown.find("Name = 'Count'"), String::npos) << shown;
  text.SetPosition(0);
  TMemoryStream bin2;
  ObjectTextToBinary(text, bin2);
  bin2.SetPosition(0);

  TDynPropsHolder in;
  in.DynProps.CreateDynVar("Stale", TVariant(1));  // reading replaces the list
  TReader reader(bin2);
  reader.ReadRootComponent(in);

  // A fatal check, because the loop indexes the list just read by the count of the original.
  ASSERT_EQ(in.DynProps.Count(), out.DynProps.Count());
  for (int i = 0; i < out.DynProps.Count(); ++i) {
    const TDynVarOx& a = *out.DynProps.Items(i);
    const TDynVarOx& b = *in.DynProps.Items(i);
    SCOPED_TRACE(a.Name());
    EXPECT_EQ(b.Name(), a.Name());
    if (a.Value().IsObject()) {
      EXPECT_TRUE(b.Value().IsNull());  // references are never written as addresses
      continue;
    }
    // The kind is compared too, so that the 16-bit 7 coming back as another integer type is
    // noticed even if the values compare equal.
    EXPECT_EQ(b.Value().VarType(), a.Value().VarType());
    EXPECT_TRUE(b.Value() == a.Value());
  }
}

}  // namespace
}  // namespace ox
