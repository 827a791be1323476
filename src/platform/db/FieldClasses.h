// DefaultFieldClasses: which field class a dataset makes for each field type when it creates
// fields from definitions. Types without a class (structured kinds, cursors, ftUnknown,
// ftObject) have no factory; datasets that store them register or override their own.
#pragma once
#include <array>
#include <functional>

#include "orvex/platform/db/FieldType.h"

namespace ox {

class TComponent;
class TField;

// Makes a field owned by `owner` (attached to it when the owner is a dataset).
using TFieldFactory = std::function<TField*(TComponent* owner)>;
using TFieldClassMap = std::array<TFieldFactory, kFieldTypeCount>;

// The process-wide map, filled with this library's classes on first use. Replacing an entry
// changes the class every dataset makes from then on; set it up at start-up.
TFieldClassMap& DefaultFieldClasses();

// A new field of the default class for `type` with that data type set, or nullptr when the
// type has no class.
TField* CreateDefaultField(TFieldType type, TComponent* owner);

}  // namespace ox
