/*
 * Raises EAbort with a fixed text; control never returns normally.
 */
#include "orvex/platform/core/Exception.h"

namespace ox {

void Abort() { throw EAbort("Operation aborted"); }

}  // namespace ox
