/* A tiny library for the tests of loading libraries by name. */
#include <stdlib.h>

int zel_dl_test_answer(void) { return 42; }

/* Uses the C library, so that its symbols are reachable through this library's dependencies. */
void *zel_dl_test_allocate(size_t size) { return malloc(size); }
