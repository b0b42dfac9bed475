// Export marker of the qstdlib platform library.
#pragma once

#define QSTDLIB_API __attribute__((visibility("default")))
#define QSTDLIB_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
