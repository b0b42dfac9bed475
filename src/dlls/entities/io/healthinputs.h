// The health that the "SetHealth", "AddHealth" and "RemoveHealth" inputs of
// breakable entities ask for.
#pragma once

#include <optional>

class variant_t;

enum class EHealthInput
{
	Set,
	Add,
	Remove
};

// The input's value as the new health, or current moved by it (held within
// the range of int); none when the value is no whole number, which the
// input then ignores.
std::optional<int> HealthAskedByInput(const variant_t &value, int current, EHealthInput input);
