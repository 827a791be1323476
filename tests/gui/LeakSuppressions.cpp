// LeakSanitizer's built-in suppressions for this test binary: fontconfig keeps its caches to the
// end of the process (reached through Qt's font database); they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
