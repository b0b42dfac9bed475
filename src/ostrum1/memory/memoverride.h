// The program's allocator override, as code that relies on it checks for it:
// every module linking this library takes its memory from the C++ run-time's
// allocator (through the platform's MemAlloc_* where it counts blocks), and
// the marker below says so.
#pragma once

// 1 in every module this library is linked into.
int MemOverrideLinked();
