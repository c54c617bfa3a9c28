/* What libzelplatform.so shows to the libraries and programs that link it: the library is
 * built with hidden symbols, and only declarations marked ZEL_PLATFORM_API (and the C
 * functions of the public headers) are exported. */
#ifndef ZEL_EXPORT_H
#define ZEL_EXPORT_H

#define ZEL_PLATFORM_API __attribute__((visibility("default")))

#endif
