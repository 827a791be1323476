// The grid's HTML and RTF writers: tables that keep each cell's width, alignment, colours and
// font as the grid shows them. Both run on the export driver of DBGridOxExport.h.
#pragma once
#include <cstdio>
#include <vector>

#include "orvex/impexp/grid/DBGridOxExport.h"

namespace ox {

// An HTML 3.2 table in UTF-8, every line ending in CR LF.
class TDBGridOxExportAsHTML : public TDBGridOxExport {
 protected:
  void WritePrefix() override;
  void WriteTitle(const TColumnsOxList& columns) override;
  void WriteRecord(const TColumnsOxList& columns) override;
  void WriteDataCell(TColumnOx& column, TColCellParamsOx& params) override;
  void WriteFooter(const TColumnsOxList& columns, int footerNo) override;
  void WriteFooterCell(int dataCol, int footerNo, const String& text, TAlignment alignment, TColor background,
                       TFont& font, TColumnOx& column) override;
  void WriteSuffix() override;

 private:
  void Line(const String& text);
  void Cell(int width, TAlignment alignment, const TColor* background, const TFont& font, const String& text);
  static String FontRun(const TFont& font, const String& text);
  void Flush();
  String buffer_;
};

// An RTF table. The body is written first (to memory, spilling to a temporary file when large)
// while the colour and font tables collect what it uses; the tables then go out before it.
class TDBGridOxExportAsRTF : public TDBGridOxExport {
 public:
  TDBGridOxExportAsRTF();
  ~TDBGridOxExportAsRTF() override;

 protected:
  void WritePrefix() override;
  void WriteTitle(const TColumnsOxList& columns) override;
  void WriteRecord(const TColumnsOxList& columns) override;
  void WriteDataCell(TColumnOx& column, TColCellParamsOx& params) override;
  void WriteFooter(const TColumnsOxList& columns, int footerNo) override;
  void WriteFooterCell(int dataCol, int footerNo, const String& text, TAlignment alignment, TColor background,
                       TFont& font, TColumnOx& column) override;
  void WriteSuffix() override;

 private:
  struct TRowCell {
    int Right = 0;  // twips
    int Background = 0;
    unsigned Borders = kAllBorders;  // bit per side: left, top, bottom, right
    String Content;  // the paragraph of the cell
  };
  static constexpr unsigned kAllBorders = 0xF;
  void BeginRow();
  void AddCell(int width, TAlignment alignment, TColor background, const TFont& font, const String& text,
               unsigned borders = kAllBorders);
  void EndRow();
  int ColorIndex(TColor color);
  int FontIndex(const String& name);
  void Body(const String& text);

  std::vector<TColor> colors_;
  std::vector<String> fonts_;
  std::vector<TRowCell> row_;
  int rowRight_ = 0;
  String body_;
  std::FILE* spill_ = nullptr;
};

// Text as it goes into an RTF group: \\ \{ \} escaped, line breaks as \line, tabs as \tab, other
// control characters dropped, everything past ASCII as signed UTF-16 units (\uN?), surrogate
// pairs included.
String RtfEscape(const String& utf8);
// & < > " as entities, control characters dropped.
String HtmlEscape(const String& utf8);

}  // namespace ox
