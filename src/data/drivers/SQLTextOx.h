// The text rules the SQL drivers share: when a name goes into a statement bare and when it is
// quoted, how a parameter marker for a field is written, how the grid's filter and order texts
// are checked before they become part of a statement, and the driver's message texts.
// Values never pass through here: they are always bound as parameters.
#pragma once
#include <vector>

#include "orvex/platform/core/Types.h"

namespace ox {

// ---- messages ----
// Kept together so that a translation table can take them over in one place.
namespace drivermsg {
inline constexpr const char* kServerTypeNotFound = "Server type w ith name \"%s\" does not exist.";
inline constexpr const char* kServerTypeRegistered = "Server type w ith name: \"%s\" is already registered";
inline constexpr const char* kInvalidFieldName = "Invalid field name \"%s\" in field list \"%s\"";
inline constexpr const char* kRecordNotFound =
    "The record was not found on the server: it was changed or deleted by another user (%s reached no row)";
inline constexpr const char* kNoCommandText = "%s has no command text";
inline constexpr const char* kStoredProcNotSupported = "Stored procedure commands are not supported by this server (%s)";
inline constexpr const char* kNoConnection = "%s has no connection";
inline constexpr const char* kInvalidIdentifier = "Invalid identifier \"%s\"";
inline constexpr const char* kInvalidFilterText = "Invalid filter text \"%s\": %s";
inline constexpr const char* kInvalidOrderText = "Invalid sort order item \"%s\" in \"%s\"";
inline constexpr const char* kParamNotInCommand = "Parameter '%s' not found";
}  // namespace drivermsg

// A name both backends take without quotes and read exactly as written: an ASCII letter or
// '_' followed by ASCII letters, digits or '_', none of them upper case, and not a reserved
// word of SQLite or PostgreSQL. PostgreSQL folds a bare name to lower case, so "Items" written
// bare would name another table, items.
bool IsPlainSQLIdentifierOx(const String& name);
bool IsReservedSQLWordOx(const String& word);

// The name as it goes into a statement: bare when plain, else in double quotes with embedded
// double quotes doubled. EDatabaseError "Invalid identifier "..."" for an empty name or one
// with a control character (NUL included), which no quoting makes safe to show or send.
String SQLIdentifierOx(const String& name);
// A table name that may be qualified ("schema.table"): each dot-separated part is treated as
// above. A part already written in double quotes is kept as written when well formed.
String SQLTableNameOx(const String& name);

// ":Name" for a name the parameter scanner reads whole, else :"Name" (quotes doubled).
String SQLParamMarkerOx(const String& name);

// The items of a field list separated by ',' or ';', blanks around them dropped, empty items
// skipped.
std::vector<String> SplitFieldListOx(const String& list);

// The grid's filter text goes into a statement as a condition. It is SQL by design, so it is
// not rewritten, but it must stay inside its place: EDatabaseError "Invalid filter text ..."
// for a ';', a comment ("--", "/*"), an unterminated literal or quoted name, parentheses that
// close more than they open or stay open, a '$' that could start a dollar-quoted string or a
// positional parameter, an E'...' string (whose backslash escapes the two servers read
// differently), and UNION, INTERSECT or EXCEPT outside parentheses. Names quoted with "...",
// `...` and [...] and literals '...' (by the standard rules: a backslash is a character like
// any other, which the PostgreSQL connection makes the server's rule) are skipped whole.
void CheckSQLConditionTextOx(const String& text);

// The order text of the grid's server-side sorting (field names, each optionally followed by
// ASC or DESC, separated by ',' or ';', a name may be bracketed or double-quoted) as an ORDER BY
// list: "a, \"B\" DESC". Each name goes through SQLIdentifierOx, so it keeps the spelling given;
// dotted names are qualified names.
// EDatabaseError "Invalid sort order item ..." for anything else (an unbracketed name with a
// blank, an expression, a stray quote). An empty or blank text gives "".
String SQLOrderByListOx(const String& orderText);

// Whether the statement has a RETURNING clause outside literals, quoted names and comments.
bool HasReturningClauseOx(const String& sql);

}  // namespace ox
