// TStrings and TStringList: line lists with name=value access, delimited text, sorting and
// lookup by locale text comparison. Ini files, settings, filter lists and import options use them.
#pragma once
#include <functional>
#include <vector>

#include "orvex/platform/core/Object.h"

namespace ox {

class TStream;

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TObject {
 public:
  OX_CLASS_NAME(TStrings)
  TStrings() = default;
  ~TStrings() override = default;

  virtual int Count() const = 0;
  virtual const String& Get(int index) const = 0;
  virtual void Put(int index, const String& s) = 0;
  virtual TObject* GetObject(int index) const = 0;
  virtual void PutObject(int index, TObject* object) = 0;
  virtual void Insert(int index, const String& s) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  const String& operator[](int index) const { return Get(index); }
  const String& Strings(int index) const { return Get(index); }
  void SetStrings(int index, const String& s) { Put(index, s); }

  virtual int Add(const String& s);
  int AddObject(const String& s, TObject* object);
  void AddPair(const String& name, const String& value) { Add(name + NameValueSeparator_ + value); }
  void AddStrings(const TStrings& other);
  void AddStrings(const std::vector<String>& lines);
  virtual void Assign(const TStrings& other);
  void InsertObject(int index, const String& s, TObject* object);
  virtual void Exchange(int a, int b);
  virtual void Move(int from, int to);
  bool Equals(const TStrings& other) const;
  std::vector<String> ToVector() const;

  // -1 when absent. Compares with CaseSensitive() rules.
  virtual int IndexOf(const String& s) const;
  int IndexOfObject(const TObject* object) const;

  // Name=value access. A line without the separator has the whole line as its name only for
  // Names(); Values() of such a line is empty.
  String Names(int index) const;
  String ValueFromIndex(int index) const;
  void SetValueFromIndex(int index, const String& value);
  int IndexOfName(const String& name) const;
  String Values(const String& name) const;
  // Setting an empty value removes the line, as callers of name=value lists expect.
  void SetValues(const String& name, const String& value);

  // Lines joined by LineBreak (each line followed by it). Setting splits on CR, LF or CRLF.
  String Text() const;
  void SetText(const String& text);

  // Values joined by Delimiter; a value with a blank (unless StrictDelimiter), the quote, the
  // delimiter or a line break is quoted with QuoteChar doubled inside.
  String DelimitedText() const;
  void SetDelimitedText(const String& text);
  String CommaText() const;
  void SetCommaText(const String& text);

  char Delimiter() const { return Delimiter_; }
  void SetDelimiter(char c) { Delimiter_ = c; }
  char QuoteChar() const { return QuoteChar_; }
  void SetQuoteChar(char c) { QuoteChar_ = c; }
  bool StrictDelimiter() const { return StrictDelimiter_; }
  void SetStrictDelimiter(bool b) { StrictDelimiter_ = b; }
  char NameValueSeparator() const { return NameValueSeparator_; }
  void SetNameValueSeparator(char c) { NameValueSeparator_ = c; }
  const String& LineBreak() const { return LineBreak_; }
  void SetLineBreak(const String& s) { LineBreak_ = s; }
  bool CaseSensitive() const { return CaseSensitive_; }
  virtual void SetCaseSensitive(bool b) { CaseSensitive_ = b; }

  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

  // Nestable; OnChange fires once when the outermost EndUpdate runs after a change.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  std::function<void(TStrings* sender)> OnChanging;
  std::function<void(TStrings* sender)> OnChange;

 protected:
  int CompareStrings(const String& a, const String& b) const;
  void Changing();
  void Changed();

 private:
  char Delimiter_ = ',';
  char QuoteChar_ = '"';
  bool StrictDelimiter_ = false;
  char NameValueSeparator_ = '=';
  String LineBreak_ = "\n";
  bool CaseSensitive_ = false;
  int updateCount_ = 0;
  bool changedWhileUpdating_ = false;
};

class TStringList : public TStrings {
 public:
  OX_CLASS_NAME(TStringList)
  TStringList() = default;
  explicit TStringList(bool ownsObjects) : OwnsObjects_(ownsObjects) {}
  ~TStringList() override;

  int Count() const override { return static_cast<int>(items_.size()); }
  const String& Get(int index) const override;
  void Put(int index, const String& s) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  int Add(const String& s) override;
  void Insert(int index, const String& s) override;
  void Delete(int index) override;
  void Clear() override;
  void Exchange(int a, int b) override;
  int IndexOf(const String& s) const override;

  // Binary search in a sorted list: true with the index of the first equal line, else false
  // with the insertion place. On an unsorted list the result is meaningless, as documented.
  bool Find(const String& s, int& index) const;
  virtual void Sort();
  // Sorts with a caller comparison (list, index a, index b) → <0, 0, >0. Stable.
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

  bool Sorted() const { return Sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return Duplicates_; }
  void SetDuplicates(TDuplicates d) { Duplicates_ = d; }
  void SetCaseSensitive(bool b) override;
  bool OwnsObjects() const { return OwnsObjects_; }
  void SetOwnsObjects(bool b) { OwnsObjects_ = b; }

 private:
  struct Item {
    String Text;
    TObject* Object = nullptr;
  };
  void CheckIndex(int index) const;
  void InsertItem(int index, const String& s, TObject* object);

  std::vector<Item> items_;
  bool Sorted_ = false;
  TDuplicates Duplicates_ = TDuplicates::dupIgnore;
  bool OwnsObjects_ = false;
};

}  // namespace ox
