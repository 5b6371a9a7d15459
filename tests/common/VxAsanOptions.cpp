// Options the test programs built with AddressSanitizer start with, whatever
// the environment says (ASAN_OPTIONS adds to them and overrides them): a
// handler that keeps a reference into a stack frame that has returned (a
// lambda capturing a test's local, called after the test) is reported.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }
