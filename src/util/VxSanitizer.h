// Whether this build runs under the address sanitizer.  GCC defines
// __SANITIZE_ADDRESS__; clang answers __has_feature(address_sanitizer)
// instead (clang 14 does not define the macro).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VX_ADDRESS_SANITIZER
#define VX_ADDRESS_SANITIZER 0
#endif
