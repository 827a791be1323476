/*
 * Turns names and SQL fragments into text that can be placed in a statement, and scans statement
 * text without fully parsing it. Names end up in SQLIdentifierOx, which asks
 * IsPlainSQLIdentifierOx and through it the reserved word list whether they can stay bare; table
 * names and sort orders are first cut into parts and then take that route. The filter and
 * RETURNING scanners walk the text character by character and jump over quoted stretches, so that
 * their contents are not mistaken for SQL. Input that breaks the rules for identifiers, filters or
 * sort orders raises EDatabaseError. The sorted word list, built once, is the only state kept
 * between calls.
 */
#include "orvex/data/drivers/SQLTextOx.h"

#include <algorithm>
#include <string_view>

#include "orvex/platform/core/Exception.h"
#include "orvex/platform/core/Format.h"
#include "orvex/platform/core/TextCompare.h"

namespace ox {

namespace {

// Reserved words of either server that cannot stand bare as a column or table name (SQLite's
// keywords that its parser refuses as names, PostgreSQL's reserved and type-function ones),
// upper case.
constexpr std::string_view kReservedWords[] = {
    "ABORT",      "ALL",          "ALTER",        "ANALYSE",      "ANALYZE",      "AND",
    "ANY",        "ARRAY",        "AS",           "ASC",          "ASYMMETRIC",   "AUTHORIZATION",
    "AUTOINCREMENT", "BETWEEN",   "BINARY",       "BOTH",         "BY",           "CASE",
    "CAST",       "CHECK",        "COLLATE",      "COLUMN",       "COMMIT",       "CONCURRENTLY",
    "CONSTRAINT", "CREATE",       "CROSS",        "CURRENT",      "CURRENT_CATALOG", "CURRENT_DATE",
    "CURRENT_ROLE", "CURRENT_SCHEMA", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT",
    "DEFERRABLE", "DELETE",       "DESC",         "DISTINCT",     "DO",           "DROP",
    "ELSE",       "END",          "ESCAPE",       "EXCEPT",       "EXISTS",       "FALSE",
    "FETCH",      "FOR",          "FOREIGN",      "FREEZE",       "FROM",         "FULL",
    "GLOB",       "GRANT",        "GROUP",        "HAVING",       "ILIKE",        "IN",
    "INDEX",      "INITIALLY",    "INNER",        "INSERT",       "INTERSECT",    "INTO",
    "IS",         "ISNULL",       "JOIN",         "LATERAL",      "LEADING",      "LEFT",
    "LIKE",       "LIMIT",        "LOCALTIME",    "LOCALTIMESTAMP", "MATCH",      "NATURAL",
    "NOT",        "NOTNULL",      "NULL",         "OFFSET",       "ON",           "ONLY",
    "OR",         "ORDER",        "OUTER",        "OVERLAPS",     "PLACING",      "PRIMARY",
    "RAISE",      "REFERENCES",   "REGEXP",       "RETURNING",    "RIGHT",        "ROLLBACK",
    "SELECT",     "SESSION_USER", "SET",          "SIMILAR",      "SOME",         "SYMMETRIC",
    "TABLE",      "TABLESAMPLE",  "THEN",         "TO",           "TRAILING",     "TRANSACTION",
    "TRUE",       "UNION",        "UNIQUE",       "UPDATE",       "USER",         "USING",
    "VALUES",     "VARIADIC",     "VERBOSE",      "WHEN",         "WHERE",        "WINDOW",
    "WITH",
};

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as word characters, so a UTF-8 letter does not end a word. The cast is
// needed where char is signed: there such bytes are negative and would fail the comparison.
bool IsWordChar(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Without the cast, a signed char would make UTF-8 bytes negative, hence below 0x20, and names
// with non-ASCII letters would be refused as control characters.
bool HasControlChar(const String& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Doubling the quote character inside keeps it from ending the name early: a"b becomes "a""b".
String Quote(const String& name, char q = '"') {
  String out(1, q);
  for (char c : name) {
    out.push_back(c);
    if (c == q) out.push_back(q);
  }
  out.push_back(q);
  return out;
}

String Trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return String(s.substr(b, e - b));
}

// Reads a double-quoted name starting at s[i] == '"'; returns the position after it and the
// unquoted text, or npos when it is not closed.
std::size_t ReadQuotedName(const String& s, std::size_t i, String& name) {
  // For "a""b" with i at 0, name receives a"b and the result is 6, one past the closing quote.
  // When npos is returned, name still holds the text read so far, so callers must test the result
  // first.
  name.clear();
  for (std::size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] == '"') {
      if (j + 1 < s.size() && s[j + 1] == '"') {
        name.push_back('"');
        ++j;
        continue;
      }
      return j + 1;
    }
    name.push_back(s[j]);
  }
  return String::npos;
}

}  // namespace

// Binary search needs byte order, so a copy of the table is sorted on first use and new words may
// be added to the table at any place. They must be upper case, because the word looked up is
// converted to upper case before the search.
bool IsReservedSQLWordOx(const String& word) {
  static const std::vector<std::string_view> sorted = [] {
    std::vector<std::string_view> v(std::begin(kReservedWords), std::end(kReservedWords));
    std::sort(v.begin(), v.end());
    return v;
  }();
  const String upper = UpperCase(word);
  return std::binary_search(sorted.begin(), sorted.end(), std::string_view(upper));
}

namespace {

// A name that reads as one word: an ASCII letter or '_', then ASCII letters, digits or '_'.
bool IsSQLWord(const String& name) {
  if (name.empty() || !(IsAsciiLetter(name[0]) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; });
}

}  // namespace

bool IsPlainSQLIdentifierOx(const String& name) {
  if (!IsSQLWord(name) || IsReservedSQLWordOx(name)) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// items stays bare, while Items, order and a name with a blank are quoted: the first for its
// capital, the second as a reserved word, the third because it is not a single word.
String SQLIdentifierOx(const String& name) {
  if (name.empty() || HasControlChar(name)) throw EDatabaseError(Format(drivermsg::kInvalidIdentifier, {name}));
  return IsPlainSQLIdentifierOx(name) ? name : Quote(name);
}

String SQLTableNameOx(const String& name) {
  // The whole name is checked here because quoted parts go straight to Quote and never pass the
  // control character test in SQLIdentifierOx.
  if (name.empty() || HasControlChar(name)) throw EDatabaseError(Format(drivermsg::kInvalidIdentifier, {name}));
  String out;
  std::size_t i = 0;
  while (true) {
    String part;
    if (i < name.size() && name[i] == '"') {
      std::size_t end = ReadQuotedName(name, i, part);
      // After the closing quote only a dot or the end may follow, so "a"b is refused instead of
      // being read as two names.
      if (end == String::npos || part.empty() || (end < name.size() && name[end] != '.'))
        throw EDatabaseError(Format(drivermsg::kInvalidIdentifier, {name}));
      // A quoted part stays quoted even if it is plain, since the caller asked for that exact
      // spelling.
      out += Quote(part);
      i = end;
    } else {
      std::size_t dot = name.find('.', i);
      part = name.substr(i, dot == String::npos ? String::npos : dot - i);
      if (part.empty()) throw EDatabaseError(Format(drivermsg::kInvalidIdentifier, {name}));
      out += SQLIdentifierOx(part);
      i = dot == String::npos ? name.size() : dot;
    }
    if (i >= name.size()) break;
    out.push_back('.');
    ++i;
    // A dot must be followed by another part. Without this test "a." would leave the loop's next
    // round with nothing to read.
    if (i >= name.size()) throw EDatabaseError(Format(drivermsg::kInvalidIdentifier, {name}));
  }
  return out;
}

String SQLParamMarkerOx(const String& name) {
  // Capitals, reserved words and a leading digit need no quotes here, unlike in identifiers. The
  // empty test comes first because all_of is true for an empty range.
  if (!name.empty() && std::all_of(name.begin(), name.end(), IsWordChar)) return ":" + name;
  return ":" + Quote(name);
}

std::vector<String> SplitFieldListOx(const String& list) {
  std::vector<String> out;
  std::size_t start = 0;
  // Running i up to and including size() treats the end as a separator, so the last item needs no
  // extra code: "A; ;B" gives A and B.
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ',' || list[i] == ';') {
      String item = Trimmed(std::string_view(list).substr(start, i - start));
      if (!item.empty()) out.push_back(std::move(item));
      start = i + 1;
    }
  }
  return out;
}

void CheckSQLConditionTextOx(const String& text) {
  // This always throws, and the code below relies on it: after a failed search j is npos or n and
  // must not be used as a position.
  auto fail = [&](const char* why) { throw EDatabaseError(Format(drivermsg::kInvalidFilterText, {text, why})); };
  int depth = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    const bool tokenStart = i == 0 || !IsWordChar(text[i - 1]);
    if (c == '\'' || c == '"' || c == '`') {
      // The E must be a word of its own: E'a' is refused, but in name'a' the e belongs to a longer
      // word and this test lets it pass.
      if (c == '\'' && i > 0 && (text[i - 1] == 'E' || text[i - 1] == 'e') && (i < 2 || !IsWordChar(text[i - 2])))
        fail("escape string literals are not accepted");
      std::size_t j = i + 1;
      for (; j < n; ++j) {
        if (text[j] == c) {
          if (j + 1 < n && text[j + 1] == c) {
            ++j;
            continue;
          }
          break;
        }
      }
      if (j >= n) fail(c == '\'' ? "unterminated literal" : "unterminated quoted name");
      // i stays on the closing quote and the loop's increment steps past it.
      i = j;
    } else if (c == '[') {
      std::size_t j = text.find(']', i + 1);
      if (j == String::npos) fail("unterminated quoted name");
      i = j;
    } else if (c == ';') {
      fail("more than one statement");
    } else if ((c == '-' && i + 1 < n && text[i + 1] == '-') || (c == '/' && i + 1 < n && text[i + 1] == '*')) {
      fail("comments are not accepted");
    } else if (c == '$' && tokenStart) {
      fail("'$' is not accepted here");
    } else if (depth == 0 && tokenStart && IsAsciiLetter(c)) {
      // At the condition's top level a set operation would add another query's rows to the
      // statement's (inside the parentheses the text is put in, it cannot even parse).
      std::size_t j = i;
      while (j < n && IsWordChar(text[j])) ++j;
      // The whole word is compared, so a column called union_id passes while union in any case is
      // refused. Inside parentheses words are not tested, which lets a subquery use set
      // operations.
      const std::string_view word = std::string_view(text).substr(i, j - i);
      for (const char* op : {"UNION", "INTERSECT", "EXCEPT"})
        if (SameText(word, op)) fail("set operations are not accepted");
      i = j - 1;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Testing at each closing parenthesis catches "a) OR (b", whose counts balance but which
      // would close the parenthesis placed around the condition.
      if (--depth < 0) fail("unbalanced parentheses");
    } else if (c == '\0') {
      fail("control character");
    }
  }
  if (depth != 0) fail("unbalanced parentheses");
}

String SQLOrderByListOx(const String& orderText) {
  String out;
  std::size_t start = 0;
  const std::size_t n = orderText.size();
  auto bad = [&](const String& item) {
    throw EDatabaseError(Format(drivermsg::kInvalidOrderText, {item, orderText}));
  };
  // The pass to i == n closes the last item. For "[a,b] desc; c" the comma in brackets is jumped
  // over, giving "a,b" DESC, c.
  for (std::size_t i = 0; i <= n; ++i) {
    // Separators inside brackets or quotes belong to the name.
    if (i < n && orderText[i] == '[') {
      std::size_t j = orderText.find(']', i + 1);
      if (j == String::npos) bad(Trimmed(std::string_view(orderText).substr(start)));
      i = j;
      continue;
    }
    if (i < n && orderText[i] == '"') {
      String dummy;
      std::size_t j = ReadQuotedName(orderText, i, dummy);
      if (j == String::npos) bad(Trimmed(std::string_view(orderText).substr(start)));
      i = j - 1;
      continue;
    }
    if (i < n && orderText[i] != ',' && orderText[i] != ';') continue;
    const String item = Trimmed(std::string_view(orderText).substr(start, i - start));
    start = i + 1;
    // Empty text reaches this with i == n and nothing in out, and yields "". In "A," the first
    // item is already in out, so the empty remainder is an error.
    if (item.empty()) {
      if (i < n || !out.empty()) bad(item);  // "A,,B" or a trailing separator
      continue;
    }
    // The name, then an optional direction word.
    String name;
    std::size_t pos = 0;
    if (item[0] == '[') {
      // The closing bracket is certain to be found, because the scan above refused an item whose
      // bracket stays open.
      std::size_t j = item.find(']');
      name = item.substr(1, j - 1);
      if (name.empty()) bad(item);
      name = SQLIdentifierOx(name);
      pos = j + 1;
    } else if (item[0] == '"') {
      String unq;
      std::size_t j = ReadQuotedName(item, 0, unq);
      if (unq.empty()) bad(item);
      name = SQLIdentifierOx(unq);
      pos = j;
    } else {
      std::size_t j = 0;
      while (j < item.size() && item[j] != ' ' && item[j] != '\t') ++j;
      String word = item.substr(0, j);
      // Qualified names: every part a word that is not reserved, in the spelling given.
      std::size_t from = 0;
      while (true) {
        std::size_t dot = word.find('.', from);
        String part = word.substr(from, dot == String::npos ? String::npos : dot - from);
        // A bare reserved word is refused here, but [order] is accepted and comes out quoted. What
        // passes can still gain quotes from its capitals: t.Name becomes t."Name".
        if (!IsSQLWord(part) || IsReservedSQLWordOx(part)) bad(item);
        if (!name.empty()) name.push_back('.');
        name += SQLIdentifierOx(part);
        if (dot == String::npos) break;
        from = dot + 1;
      }
      pos = j;
    }
    // The whole remainder must be one direction word, so "a DESC NULLS LAST" is refused.
    const String rest = Trimmed(std::string_view(item).substr(pos));
    String direction;
    if (!rest.empty()) {
      if (SameText(rest, "ASC")) direction = " ASC";
      else if (SameText(rest, "DESC")) direction = " DESC";
      else bad(item);
    }
    if (!out.empty()) out += ", ";
    out += name + direction;
  }
  return out;
}

bool HasReturningClauseOx(const String& sql) {
  const std::size_t n = sql.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`') {
      // A doubled quote is passed in one step of two, so 'a''b' is skipped as one literal. If the
      // quote is never closed, j reaches the end and the scan finishes with false.
      std::size_t j = i + 1;
      while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c))) j += (sql[j] == c) ? 2 : 1;
      i = j;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      std::size_t j = sql.find('\n', i);
      i = j == String::npos ? n : j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      std::size_t j = sql.find("*/", i + 2);
      i = j == String::npos ? n : j + 1;
    } else if ((c == 'r' || c == 'R') && (i == 0 || !IsWordChar(sql[i - 1]))) {
      std::size_t j = i;
      while (j < n && IsWordChar(sql[j])) ++j;
      // Comparing the full word keeps names such as returning_id from matching.
      if (SameText(std::string_view(sql).substr(i, j - i), "RETURNING")) return true;
      i = j - 1;
    }
  }
  return false;
}

}  // namespace ox
