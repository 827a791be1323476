# Which headers are internal to their folder: "…Int.h" (a module's private protocol), "…_p.h"
# (the Qt backend's classes), everything in the Qt backend's folder, and the access layer's
# backend interface, which exists only to keep sqlite3.h and libpq-fe.h inside the backends.
# Internal headers are never installed, and only files of their own folder include them
# (cmake/CheckLayering.cmake, run as a test). Paths are relative to src/.
set(OX_PRIVATE_HEADER_REGEX "(Int|_p)\\.h$|^platform/gui/qt/|^platform/db/SQLBackend\\.h$")

# Folders whose internal headers serve the folder above as well: the Qt backend's entry points
# (QtPlatform_p.h) are called by the toolkit-free part of the gui layer. "folder=folder above".
set(OX_PRIVATE_HEADER_HOMES "src/platform/gui/qt=src/platform/gui")

# A test may reach an internal header of the layer it tests only when it is named here, with
# the reason. "tests/file.cpp|header relative to src/".
set(OX_PRIVATE_HEADER_TEST_USES
  # the password masking of connection strings, checked directly on its edge cases
  "tests/db/SQLConnectionTest.cpp|platform/db/SQLBackend.h"
  # the footer row-share blocks, checked against a plain vector across block splits and merges
  "tests/footers/FooterRowSharesTest.cpp|dbgrid/DBSumRowSharesOxInt.h")
