# Script mode: turns the translation files <BASE>.<ABBR>.dfm of one text component into a C++
# table of embedded resources named <CLASS>_<ABBR> (upper case), plus the base resource <CLASS>
# holding the English file. Called by ox_embed_translations at build time.
#   -DCLASS= -DBASE= -DNAMESPACE= -DFUNCTION= -DOUTPUT= -DFILES=a|b|c
string(TOUPPER "${CLASS}" upper_class)
set(decls "")
set(entries "")
set(index 0)
string(REPLACE "|" ";" FILES "${FILES}")
list(SORT FILES)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  if(NOT name MATCHES "^${BASE}\\.([A-Za-z][A-Za-z][A-Za-z])\\.dfm$")
    message(FATAL_ERROR "${file}: a translation file is named ${BASE}.<ABBR>.dfm")
  endif()
  string(TOUPPER "${CMAKE_MATCH_1}" abbr)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND decls "const unsigned char kData${index}[] = {${bytes}0};\n")
  string(APPEND entries "    {\"${upper_class}_${abbr}\", kData${index}, sizeof(kData${index}) - 1},\n")
  if(abbr STREQUAL "ENU")
    string(APPEND entries "    {\"${upper_class}\", kData${index}, sizeof(kData${index}) - 1},\n")
  endif()
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from the ${BASE}.*.dfm translation files; do not edit.
#include \"orvex/i18n/EmbeddedResources.h\"

namespace {
${decls}
const ox::TEmbeddedResourceOx kEntries[] = {
${entries}};
}  // namespace

namespace ${NAMESPACE} {
const ox::TEmbeddedResourceOx* ${FUNCTION}(std::size_t& count) {
  count = sizeof(kEntries) / sizeof(kEntries[0]);
  return kEntries;
}
}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
