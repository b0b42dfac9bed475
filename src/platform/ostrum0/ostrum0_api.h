// Export marker of the ostrum0 platform library and the printf-format checker.
#pragma once

#define OSTRUM0_API __attribute__((visibility("default")))
#define OSTRUM0_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
