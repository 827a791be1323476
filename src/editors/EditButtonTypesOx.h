// The kinds an edit button comes in, when its background is drawn and the looks it takes, apart
// from the button model (EditButtonOx.h) so that settings elsewhere (the data grid's column
// defaults) can name them without the controls.
#pragma once

namespace ox {

enum class TEditButtonStyleOx {
  ebsDropDownOx,
  ebsEllipsisOx,
  ebsGlyphOx,
  ebsUpDownOx,
  ebsPlusOx,
  ebsMinusOx,
  ebsAltDropDownOx,
  ebsAltUpDownOx
};
enum class TEditButtonDrawBackTimeOx { edbtAlwaysOx, edbtNeverOx, edbtWhenHotOx };
enum class TEditButtonStateOx { ebstNormalOx, ebstControlHotOx, ebstHotOx, ebstPressedOx, ebstDisabledOx };

}  // namespace ox
