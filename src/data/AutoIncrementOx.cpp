// The auto-increment generator of a record store; see AutoIncrementOx.h. Promote refuses to
// leave the 64-bit range rather than wrap around into keys already handed out.
#include "orvex/data/AutoIncrementOx.h"

#include "orvex/platform/core/ComponentStream.h"
#include "orvex/platform/core/Exception.h"

namespace ox {

void TAutoIncrementOx::SetInitValue(std::int64_t value) {
  if (value == initValue_) return;
  if (curValue_ == initValue_) curValue_ = value;
  initValue_ = value;
}

std::int64_t TAutoIncrementOx::Promote() {
  std::int64_t next = 0;
  if (__builtin_add_overflow(curValue_, step_, &next)) throw EOverflow("Auto-increment value out of range");
  const std::int64_t result = curValue_;
  curValue_ = next;
  return result;
}

void TAutoIncrementOx::Assign(const TPersistent& source) {
  if (auto* src = dynamic_cast<const TAutoIncrementOx*>(&source)) {
    SetInitValue(src->initValue_);
    step_ = src->step_;
    return;
  }
  TPersistent::Assign(source);
}

void TAutoIncrementOx::WriteProperties(TWriter& writer) const {
  if (initValue_ != -1) writer.WriteIntegerProperty("InitValue", initValue_);
  if (step_ != -1) writer.WriteIntegerProperty("Step", step_);
}

bool TAutoIncrementOx::ReadProperty(const String& name, TReader& reader) {
  if (name == "InitValue") {
    SetInitValue(reader.ReadInteger());
    return true;
  }
  if (name == "Step") {
    step_ = reader.ReadInteger();
    return true;
  }
  return false;
}

}  // namespace ox
