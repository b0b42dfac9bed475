/*
 * Reads the amount with VariantStrictInteger, so 2.5 or "abc" gives no result, then returns it as
 * it is or adds it to or subtracts it from the current health, clamped.
 */
#include "dlls/entities/io/healthinputs.h"

#include "dlls/entities/io/variant.h"
#include "ostrum1/text/numberconvert.h"

std::optional<int> HealthAskedByInput(const variant_t &value, int current, EHealthInput input)
{
	int amount = 0;
	if (!VariantStrictInteger(value, amount))
		return std::nullopt;
	switch (input)
	{
	case EHealthInput::Add:
		return ClampToInt(static_cast<long>(current) + amount);
	case EHealthInput::Remove:
		return ClampToInt(static_cast<long>(current) - amount);
	case EHealthInput::Set:
		break;
	}
	return amount;
}
