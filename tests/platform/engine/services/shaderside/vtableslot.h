// SlotOf: the place of a virtual operation in its class's table, as a caller
// built against the class finds it: this compiler's pointer to a virtual
// operation holds its byte offset in the table plus one.
#pragma once

#include <cstdint>
#include <cstring>

namespace shadersidetest
{
template <typename Class, typename Operation> int SlotOf(Operation Class::*pfnOperation)
{
	static_assert(sizeof(pfnOperation) == 2 * sizeof(uintptr_t));
	uintptr_t words[2];
	std::memcpy(words, &pfnOperation, sizeof(words));
	// Odd: a virtual operation; a plain one is an address, never a slot.
	return (words[0] & 1u) ? static_cast<int>((words[0] - 1) / sizeof(void *)) : -1;
}
} // namespace shadersidetest
