// The key rules Locate and Lookup share across datasets, so a dataset with its own search
// (an index, fetching on demand) matches exactly what the generic scan would.
#pragma once
#include <cstddef>
#include <vector>

#include "orvex/platform/core/Variant.h"
#include "orvex/platform/db/DataSet.h"

namespace ox {

// One key value per key field: a single field takes the value (or a one-element array), several
// take an array of as many values; EDatabaseError on a count mismatch.
std::vector<TVariant> LocateKeyValues(std::size_t fieldCount, const TVariant& keyValues);
// Whether a field's text matches a key text under loPartialKey and loCaseInsensitive.
bool LocateTextMatches(String fieldText, const String& keyText, TLocateOptions options);

}  // namespace ox
