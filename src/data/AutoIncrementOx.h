// TAutoIncrementOx: the generator behind the auto-increment fields of a record store. Every
// attached record that has such fields takes one value (Promote). The defaults count -1, -2, -3,
// ... so the placeholders of new records never collide with keys a server hands out later.
#pragma once
#include <cstdint>

#include "orvex/platform/core/Component.h"

namespace ox {

class TAutoIncrementOx : public TPersistent {
 public:
  OX_CLASS_NAME(TAutoIncrementOx)

  std::int64_t InitValue() const { return initValue_; }
  // Moves the current value along while it still stands at the old initial value, so a freshly
  // made generator follows its settings.
  void SetInitValue(std::int64_t value);
  std::int64_t Step() const { return step_; }
  void SetStep(std::int64_t value) { step_ = value; }
  std::int64_t CurValue() const { return curValue_; }
  void SetCurValue(std::int64_t value) { curValue_ = value; }

  // Returns the current value, then adds Step. EOverflow when the next value leaves the 64-bit
  // range (the current value then stays).
  std::int64_t Promote();
  void Reset() { curValue_ = initValue_; }

  // Copies InitValue and Step (the settings), not the position of the source.
  void Assign(const TPersistent& source) override;
  // InitValue and Step, each when it differs from -1.
  void WriteProperties(TWriter& writer) const override;
  bool ReadProperty(const String& name, TReader& reader) override;

 private:
  std::int64_t initValue_ = -1;
  std::int64_t step_ = -1;
  std::int64_t curValue_ = -1;
};

}  // namespace ox
