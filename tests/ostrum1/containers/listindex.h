// The index the linked lists answer for "no element", written out so that the
// tests check the lists' own value against it.
#pragma once

constexpr unsigned short INVALID_LIST_INDEX = 0xFFFF;
