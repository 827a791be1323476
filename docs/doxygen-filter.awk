# Doxygen input filter for our headers: a run of "//" lines directly above a declaration becomes
# that declaration's "///" documentation, and a "//" comment after a member on its line becomes
# "///<". Lines keep their numbers. Our comments are prose, not markup: characters Doxygen would
# take as commands, tags or links are escaped so they read as written.
# Doxygen reads text in double quotes as written, so only what lies outside quotes is escaped;
# a quotation may run on over the lines of one comment (`quoted` is reset for each comment).
function escape(text,    out, i, c) {
  out = ""
  for (i = 1; i <= length(text); i++) {
    c = substr(text, i, 1)
    if (quoted && c == "\\" && substr(text, i + 1, 1) == "\"") {
      out = out "\\\""  # an escaped quote inside a quotation
      i++
      continue
    }
    if (c == "\"") quoted = !quoted
    else if (!quoted && index("\\@<>#%&$", c)) out = out "\\"
    out = out c
  }
  return out
}
function flush(document,    i, line, pre, body) {
  quoted = 0
  for (i = 1; i <= n; i++) {
    line = held[i]
    if (document) {
      match(line, /^[ \t]*\/\//)
      pre = substr(line, 1, RLENGTH)
      body = substr(line, RLENGTH + 1)
      line = pre "/" escape(body)
    }
    print line
  }
  n = 0
}
{
  if ($0 ~ /^[ \t]*\/\// && $0 !~ /^[ \t]*\/\/\//) {
    held[++n] = $0
    next
  }
  # What the comment run sits on: a declaration, not a blank line, preprocessor line, brace,
  # namespace or access label.
  declaration = $0 !~ /^[ \t]*$/ && $0 !~ /^[ \t]*#/ && $0 !~ /^[ \t]*}/ && $0 !~ /^[ \t]*namespace[ \t]/ &&
                $0 !~ /^[ \t]*(public|protected|private)[ \t]*:/
  flush(declaration)
  line = $0
  # A member's own trailing comment, when no string literal comes before it.
  if (declaration && match(line, /[;,{][ \t]+\/\/ /) && index(substr(line, 1, RSTART), "\"") == 0) {
    quoted = 0
    line = substr(line, 1, RSTART) substr(line, RSTART + 1, RLENGTH - 4) "///< " escape(substr(line, RSTART + RLENGTH))
  }
  print line
}
END { flush(0) }
