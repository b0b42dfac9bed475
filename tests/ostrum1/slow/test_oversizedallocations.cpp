// Sizes beyond the int range on their way to an allocation: a text too long for
// the key-values service is refused, a console value of any length is kept
// whole, and a memory block stops growing at the largest int count. Each case
// takes gigabytes, so the suite stays out of the default run.
#include "ostrum1/containers/utlmemory.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "support/testsupport.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
// 2^31 characters: with its terminator one more than an int counts.
constexpr size_t HUGE_LENGTH = size_t(1) << 31;

TEST(OversizedAllocations, KeyValueTextTooLongForTheServiceIsRefusedWithAWarning)
{
	const std::string huge(HUGE_LENGTH, 'x');
	testsupport::CSpewCapture spew;
	KeyValues *pKeys = new KeyValues("root");
	pKeys->SetString("s", huge.c_str());
	EXPECT_STREQ(pKeys->GetString("s", "absent"), "");
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("too long to keep"), std::string::npos);
	pKeys->Destroy();
}

TEST(OversizedAllocations, ConsoleValueLongerThanAnIntCountsIsKeptWhole)
{
	ConVar var("test_huge_value", "0", FCVAR_UNLISTED);
	{
		const std::string huge(HUGE_LENGTH, 'x');
		var.SetValue(huge.c_str());
	}
	const char *pszValue = var.GetString();
	EXPECT_EQ(strlen(pszValue), HUGE_LENGTH);
	EXPECT_EQ(pszValue[HUGE_LENGTH - 1], 'x');
}

TEST(OversizedAllocations, MemoryGrowthStopsAtTheLargestIntCount)
{
	// Doubling 2^30 + 1 would give 2^31 + 2 elements.
	CUtlMemory<char> memory(0, (1 << 30) + 1);
	memory.Grow(1);
	EXPECT_EQ(memory.NumAllocated(), INT_MAX);
}
} // namespace
