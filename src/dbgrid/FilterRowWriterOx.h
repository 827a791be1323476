// Writing filter-row expressions out: as a local filter in the dataset filter syntax (read back
// by our own filter parser), or as an SQL condition for a server with its values as bound
// parameters. Both forms mean the same rows for the same conditions:
// - nulls follow SQL: a comparison, LIKE or IN with a null field is not true; "NOT IN (1, NULL)"
//   means neither 1 nor null;
// - "= NULL" on a text column means blank, null or empty (as the local filter's IS NULL has it),
//   and "<> NULL" neither;
// - texts compare with case, and LIKE is case-sensitive too ("%" any run, "_" one character,
//   no escape character in the pattern the user types);
// - numbers and date-times travel in invariant form (the local text) or as typed values (the
//   server), so neither the decimal separator nor the date order can change their meaning; NOW
//   is the moment of writing.
// The local form needs the dataset's FilterOptions to be STFilterLocalFilterOptionsOx().
#pragma once
#include <vector>

#include "orvex/dbgrid/FilterRowConditionOx.h"
#include "orvex/platform/core/Set.h"
#include "orvex/platform/db/FieldType.h"

namespace ox {

class TParams;

// One column's condition: the field it tests and its expression.
struct TSTFilterConditionOx {
  String FieldName;
  TSTFilterExpressionOx Expression;
};

// The filter options the local form is written for: case-sensitive, and no prefix compare for a
// text ending in "*".
TFilterOptions STFilterLocalFilterOptionsOx();

// The conditions joined with " AND " in the dataset filter syntax: "[Price] >= 10 AND [Price] < 20",
// a pair joined by OR in parentheses. Empty expressions are left out; "" when none is left.
// Raises EInvalidOperation for an operator that has no written form.
String STFilterLocalTextOx(const std::vector<TSTFilterConditionOx>& conditions, TDateTime now);

// How a server spells what the form needs. SQLite's LIKE ignores the case of ASCII letters, so a
// pattern goes to it as GLOB, which does not; other servers get LIKE with ESCAPE '\'.
enum class TSTServerDialectOx { sdGenericOx, sdSQLiteOx, sdPostgreSQLOx };
// The dialect for a server type name as the connections give it ("SQLite", "PostgreSQL").
TSTServerDialectOx STServerDialectOfTypeOx(const String& serverTypeName);

// A server condition: quoted identifiers and ":name" markers for every value.
struct TSTServerFilterOx {
  String Text;                   // "" when no condition applies
  std::vector<String> Names;     // the parameter names, in order of their markers
  std::vector<TVariant> Values;  // their values

  // Sets each value into `params` (adding the parameters missing there).
  void AssignTo(TParams& params) const;
};

// The conditions as one SQL condition; parameters are named `prefix` + 1, 2, ...
TSTServerFilterOx STFilterServerSQLOx(const std::vector<TSTFilterConditionOx>& conditions,
                                      TSTServerDialectOx dialect, TDateTime now, const String& prefix = "oxf");

// A LIKE pattern as the GLOB pattern that matches the same texts.
String STLikeToGlobPatternOx(const String& like);

}  // namespace ox
