// The local and the server form of filter-row expressions; see FilterRowWriterOx.h for what both
// forms promise. The two writers share one walk over the expressions and differ only in how a
// field, a value and a LIKE are spelled.
#include "orvex/dbgrid/FilterRowWriterOx.h"

#include <charconv>
#include <cmath>

#include "orvex/platform/core/DateTimeFormat.h"
#include "orvex/platform/core/TextCompare.h"
#include "orvex/platform/db/Params.h"

namespace ox {

using Op = TSTFilterOperatorOx;

namespace {

String Quoted(const String& s, char quote) {
  String out(1, quote);
  for (char c : s) {
    out.push_back(c);
    if (c == quote) out.push_back(quote);
  }
  out.push_back(quote);
  return out;
}

bool IsNowWord(const TVariant& v) {
  return (v.VarType() == TVarType::varString || v.VarType() == TVarType::varUString ||
          v.VarType() == TVarType::varOleStr) &&
         SameText(v.AsString(), kSTFilterNowWord);
}

// What the two forms spell differently.
class TSpelling {
 public:
  virtual ~TSpelling() = default;
  virtual String Field(const String& name) = 0;
  virtual String Value(const TVariant& v) = 0;
  // "field LIKE pattern", the pattern being the user's.
  virtual String Like(const String& field, const TVariant& pattern) = 0;
};

class TLocalSpelling : public TSpelling {
 public:
  explicit TLocalSpelling(TDateTime now) : now_(now) {}

  String Field(const String& name) override {
    // A bracketed name cannot hold "]"; the double-quoted form doubles its quotes instead.
    return name.find(']') == String::npos ? "[" + name + "]" : Quoted(name, '"');
  }

  String Value(const TVariant& v) override {
    if (IsNowWord(v)) return Date(now_);
    switch (v.VarType()) {
      case TVarType::varDate:
        return Date(v.AsDateTime());
      case TVarType::varBoolean:
        return v.AsBoolean() ? "TRUE" : "FALSE";
      case TVarType::varDouble: case TVarType::varSingle: case TVarType::varCurrency: case TVarType::varFMTBcd:
      case TVarType::varInteger: case TVarType::varInt64: case TVarType::varSmallint: case TVarType::varShortInt:
      case TVarType::varByte: case TVarType::varWord: case TVarType::varLongWord: case TVarType::varUInt64: {
        const double d = v.AsDouble();
        if (!std::isfinite(d)) throw EInvalidOperation("A filter value is not a finite number");
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, d);
        String text(buf, r.ptr);
        // A float operand stays a float constant ("10.0"), so comparing it with a float field
        // takes the evaluator's direct path instead of converting per record.
        const bool isFloat = v.VarType() == TVarType::varDouble || v.VarType() == TVarType::varSingle;
        if (isFloat && text.find_first_of(".eEn") == String::npos) text += ".0";
        return text;
      }
      default:
        return Quoted(v.AsString(), '\'');
    }
  }

  String Like(const String& field, const TVariant& pattern) override {
    return field + " Like " + Quoted(pattern.AsString(), '\'');
  }

 private:
  static String Date(TDateTime d) { return "#" + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", d) + "#"; }
  TDateTime now_;
};

class TServerSpelling : public TSpelling {
 public:
  TServerSpelling(TSTServerDialectOx dialect, TDateTime now, const String& prefix, TSTServerFilterOx& out)
      : dialect_(dialect), now_(now), prefix_(prefix), out_(out) {}

  String Field(const String& name) override { return Quoted(name, '"'); }

  String Value(const TVariant& v) override {
    return Bind(IsNowWord(v) ? TVariant::FromDateTime(now_) : v);
  }

  String Like(const String& field, const TVariant& pattern) override {
    const String p = pattern.AsString();
    if (dialect_ == TSTServerDialectOx::sdSQLiteOx) return field + " GLOB " + Bind(TVariant(STLikeToGlobPatternOx(p)));
    // The user's pattern has no escape character: a backslash in it is a backslash.
    String escaped;
    for (char c : p) {
      if (c == '\\') escaped.push_back('\\');
      escaped.push_back(c);
    }
    return field + " LIKE " + Bind(TVariant(escaped)) + " ESCAPE '\\'";
  }

 private:
  String Bind(const TVariant& v) {
    const String name = prefix_ + std::to_string(out_.Names.size() + 1);
    out_.Names.push_back(name);
    out_.Values.push_back(v);
    return ":" + name;
  }

  TSTServerDialectOx dialect_;
  TDateTime now_;
  String prefix_;
  TSTServerFilterOx& out_;
};

// One comparison of `field`, in the words of `sp`.
String Comparison(TSpelling& sp, const String& field, Op op, const TVariant& operand, bool local, bool text) {
  const String f = sp.Field(field);
  // A text is blank when null or empty: the local filter's IS NULL means that, and the server
  // is told so in as many words.
  const String isNull = local ? " Is Null" : text ? " IS NULL OR " + f + " = ''" : " IS NULL";
  const String isNotNull = local ? " Is Not Null" : text ? " IS NOT NULL AND " + f + " <> ''" : " IS NOT NULL";
  const bool wrapNull = !local && text;
  switch (op) {
    case Op::foEqual: case Op::foNotEqual: case Op::foGreaterThan: case Op::foLessThan: case Op::foGreaterOrEqual:
    case Op::foLessOrEqual:
      if (operand.IsNull() || operand.IsEmpty()) return "1=0";  // SQL: a comparison with null is never true
      return f + " " + STFilterOperatorText(op) + " " + sp.Value(operand);
    case Op::foLike:
      return sp.Like(f, operand);
    case Op::foNotLike:
      return (local ? "Not (" : "NOT (") + sp.Like(f, operand) + ")";
    case Op::foNull: case Op::foEqualToNull:
      return wrapNull ? "(" + f + isNull + ")" : f + isNull;
    case Op::foNotNull: case Op::foNotEqualToNull:
      return wrapNull ? "(" + f + isNotNull + ")" : f + isNotNull;
    case Op::foIn:
    case Op::foNotIn: {
      std::vector<TVariant> items = operand.IsArray() ? operand.ArrayItems() : std::vector<TVariant>{operand};
      String list;
      bool hasNull = false;
      for (const TVariant& v : items) {
        if (v.IsNull() || v.IsEmpty()) {
          hasNull = true;
          continue;
        }
        if (!list.empty()) list += ", ";
        list += sp.Value(v);
      }
      if (op == Op::foIn) {
        if (list.empty()) return hasNull ? (wrapNull ? "(" + f + isNull + ")" : f + isNull) : "1=0";
        const String in = f + (local ? " In (" : " IN (") + list + ")";
        return hasNull ? "(" + in + (local ? " Or " : " OR ") + f + isNull + ")" : in;
      }
      // "not in (1, null)": neither 1 nor null; NOT IN already rejects a null field.
      if (list.empty()) return wrapNull ? "(" + f + isNotNull + ")" : f + isNotNull;
      return f + (local ? " Not In (" : " NOT IN (") + list + ")";
    }
    default:
      throw EInvalidOperation(String("The filter operator \"") + STFilterOperatorText(op) + "\" cannot be written");
  }
}

String Write(TSpelling& sp, const std::vector<TSTFilterConditionOx>& conditions, bool local) {
  String out;
  for (const TSTFilterConditionOx& c : conditions) {
    const TSTFilterExpressionOx& e = c.Expression;
    if (e.IsEmpty() || c.FieldName.empty()) continue;
    const bool text = e.ExpressionType == TSTOperandTypeOx::botString;
    String one = Comparison(sp, c.FieldName, e.Operator1, e.Operand1, local, text);
    if (e.Relation != Op::foNon && e.Operator2 != Op::foNon) {
      const char* rel = e.Relation == Op::foOR ? (local ? " Or " : " OR ") : (local ? " And " : " AND ");
      one = "(" + one + rel + Comparison(sp, c.FieldName, e.Operator2, e.Operand2, local, text) + ")";
    }
    if (!out.empty()) out += " AND ";
    out += one;
  }
  return out;
}

}  // namespace

TFilterOptions STFilterLocalFilterOptionsOx() { return TFilterOptions{TFilterOption::foNoPartialCompare}; }

String STFilterLocalTextOx(const std::vector<TSTFilterConditionOx>& conditions, TDateTime now) {
  TLocalSpelling sp(now);
  return Write(sp, conditions, true);
}

TSTServerDialectOx STServerDialectOfTypeOx(const String& serverTypeName) {
  if (SameText(serverTypeName, "SQLite")) return TSTServerDialectOx::sdSQLiteOx;
  if (SameText(serverTypeName, "PostgreSQL")) return TSTServerDialectOx::sdPostgreSQLOx;
  return TSTServerDialectOx::sdGenericOx;
}

TSTServerFilterOx STFilterServerSQLOx(const std::vector<TSTFilterConditionOx>& conditions,
                                      TSTServerDialectOx dialect, TDateTime now, const String& prefix) {
  TSTServerFilterOx out;
  TServerSpelling sp(dialect, now, prefix, out);
  out.Text = Write(sp, conditions, false);
  return out;
}

void TSTServerFilterOx::AssignTo(TParams& params) const {
  for (std::size_t i = 0; i < Names.size(); ++i) {
    TParam* p = params.FindParam(Names[i]);
    if (!p) {
      p = params.AddParam();
      p->SetName(Names[i]);
    }
    p->SetValue(Values[i]);
  }
}

String STLikeToGlobPatternOx(const String& like) {
  String out;
  for (char c : like) {
    switch (c) {
      case '%': out += '*'; break;
      case '_': out += '?'; break;
      case '*': out += "[*]"; break;
      case '?': out += "[?]"; break;
      case '[': out += "[[]"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace ox
