// Defaults for the sanitizer runtime of every test program in the AddressSanitizer build; ASAN_OPTIONS from the
// environment still come after them.
//
// intercept_tls_get_addr=0: GCC 12's runtime records each dynamic thread-local block it sees handed out and
// guesses the block's bounds from the two words before it whenever the block starts 16 bytes past a page
// boundary (a header glibc stopped writing in 2.25). A malloc'd block lands there by chance, so whether the
// exit-time leak check dies scanning a garbage range ("Tracer caught signal 11", google/sanitizers#1322)
// depends on the allocations before Mesa's were made: any change anywhere could flip the GL tests. Without the
// interception the blocks are ordinary heap blocks, still reached through glibc's own tables.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
