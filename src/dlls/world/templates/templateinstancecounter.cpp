/*
 * Keeps one number, shared by all templates, within 0 ... 9999.
 */
#include "dlls/world/templates/templateinstancecounter.h"

namespace
{
constexpr const char TEMPLATE_NAME_PATTERN[] = "&0000";

// base^exponent by repeated squaring.
constexpr int IntegerPower(int base, int exponent)
{
	// For 10^4 the exponent runs 4, 2, 1 while the base runs 10, 100, 10000; only the last step
	// multiplies the result.
	int result = 1;
	for (; exponent > 0; exponent >>= 1, base *= base)
	{
		if (exponent & 1)
			result *= base;
	}
	return result;
}

// One more than the largest number the pattern's digits hold.
constexpr int COUNTER_LIMIT = IntegerPower(10, static_cast<int>(sizeof(TEMPLATE_NAME_PATTERN)) - 2);
// The array's size is 6 with its terminator; less that and the '&', 4 digits remain.
static_assert(COUNTER_LIMIT == 10000);

int g_nTemplateInstanceCounter = 0;
} // namespace

int GetTemplateInstanceCounter()
{
	return g_nTemplateInstanceCounter;
}

int AdvanceTemplateInstanceCounter()
{
	++g_nTemplateInstanceCounter;
	// 9999 steps to 10000 and so to 0: numbers repeat after 10000 copies.
	if (g_nTemplateInstanceCounter >= COUNTER_LIMIT)
		g_nTemplateInstanceCounter = 0;
	return COUNTER_LIMIT;
}

void SetTemplateInstanceCounter(int counter)
{
	g_nTemplateInstanceCounter = counter >= 0 && counter < COUNTER_LIMIT ? counter : 0;
}
