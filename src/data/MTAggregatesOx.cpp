// Aggregates of a records view; see MTAggregatesOx.h. Expressions are parsed lazily, in
// aggregate mode, against the collection's source, and a result converts to a double the way
// an ftFloat aggregate field holds it.
#include "orvex/data/MTAggregatesOx.h"

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

namespace {

// Null and empty results both end up as Null; anything else becomes a double, so a count of 3 is
// held as 3.0.
TVariant AsFloatResult(const TVariant& v) {
  if (v.IsNull() || v.IsEmpty()) return TVariant::Null();
  return VarAsType(v, TVarType::varDouble);
}

}  // namespace

TMTAggregateOx::TMTAggregateOx(TCollection* collection) : TCollectionItem(collection) {}

TMTAggregateOx::~TMTAggregateOx() = default;

TMTAggregatesOx* TMTAggregateOx::Owner() const { return dynamic_cast<TMTAggregatesOx*>(Collection()); }

void TMTAggregateOx::SetFieldName(const String& value) {
  if (value == fieldName_) return;
  fieldName_ = value;
  Changed();
}

// Needs the item's own switch and a non-empty expression, plus a collection that is active, ready
// and has a source.
bool TMTAggregateOx::InUse() const {
  const TMTAggregatesOx* owner = Owner();
  return active_ && !expression_.empty() && owner && owner->active_ && owner->ready_ && owner->source_;
}

void TMTAggregateOx::Drop() {
  parsed_.reset();
  value_ = TVariant::Null();
}

// The parsed expression is kept between calls, so a recalculation only evaluates it again.
// Whatever changes the text, source or options must therefore discard it first. With raise false
// an Exception just leaves the value Null; if parsing failed, parsed_ stays empty and the next
// call parses again.
void TMTAggregateOx::Compute(bool raise) {
  if (!InUse()) {
    Drop();
    return;
  }
  try {
    if (!parsed_) {
      const TMTAggregatesOx* owner = Owner();
      TFilterExprOptions options;
      options.FilterOptions = owner->options_;
      options.Aggregate = true;
      parsed_ = std::make_unique<TFilterExpression>(expression_, owner->source_, options);
    }
    value_ = AsFloatResult(parsed_->Evaluate(nullptr));
  } catch (const Exception&) {
    value_ = TVariant::Null();
    if (raise) throw;
  }
}

void TMTAggregateOx::SetExpression(const String& value) {
  if (value == expression_) return;
  String previous = std::move(expression_);
  // Moving the old parse out empties parsed_, which forces Compute to parse the new text. On
  // failure the text, parse and value all go back and Changed is not called. While the item is not
  // in use, Compute parses nothing, so a bad expression is accepted here and later shows as Null.
  std::unique_ptr<TFilterExpression> previousParsed = std::move(parsed_);
  const TVariant previousValue = value_;
  expression_ = value;
  try {
    Compute(true);
  } catch (...) {
    expression_ = std::move(previous);
    parsed_ = std::move(previousParsed);
    value_ = previousValue;
    throw;
  }
  Changed();
}

void TMTAggregateOx::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  if (!active_) {
    Drop();
  } else {
    try {
      Compute(true);
    } catch (...) {
      active_ = false;
      Drop();
      throw;
    }
  }
  Changed();
}

void TMTAggregateOx::Assign(const TPersistent& source) {
  if (auto* src = dynamic_cast<const TMTAggregateOx*>(&source)) {
    fieldName_ = src->fieldName_;
    expression_ = src->expression_;
    active_ = src->active_;
    // The expression was replaced directly above, so a kept parse would still evaluate the old
    // text.
    parsed_.reset();
    Compute(false);
    Changed();
    return;
  }
  TCollectionItem::Assign(source);
}

// ---------------------------------------------------------------------------------------------

TMTAggregatesOx::TMTAggregatesOx(TPersistent* owner)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TMTAggregateOx(c); }, owner) {}

TMTAggregatesOx::~TMTAggregatesOx() = default;

TMTAggregateOx* TMTAggregatesOx::Find(const String& fieldName) const {
  // With duplicate field names the lowest index wins.
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->FieldName(), fieldName)) return Items(i);
  return nullptr;
}

void TMTAggregatesOx::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  if (active_)
    Recalculate();
  else
    Reset();
}

// Going unready clears the values but keeps the parsed expressions, so becoming ready again need
// not parse them anew.
void TMTAggregatesOx::SetReady(bool value) {
  if (value == ready_) return;
  ready_ = value;
  if (ready_)
    Recalculate();
  else
    for (int i = 0; i < Count(); ++i) Items(i)->value_ = TVariant::Null();
}

void TMTAggregatesOx::SetSource(const IFilterRecordSource* source) {
  if (source == source_) return;
  source_ = source;
  // Existing parses are bound to the previous source. Values stay Null until something
  // recalculates, as this setter does not.
  Reset();
}

void TMTAggregatesOx::SetFilterOptions(TFilterOptions value) {
  if (value == options_) return;
  options_ = value;
  Reset();
}

void TMTAggregatesOx::Reset() {
  for (int i = 0; i < Count(); ++i) Items(i)->Drop();
}

void TMTAggregatesOx::Recalculate() {
  // Errors are not raised here, so one failing aggregate turns Null and the rest are still
  // computed.
  for (int i = 0; i < Count(); ++i) Items(i)->Compute(false);
}

bool TMTAggregatesOx::AnyInUse() const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->InUse()) return true;
  return false;
}

}  // namespace ox
