// Unit conversions between the interfaces' inches and the library's metres.
#include "qphysics/environment/units.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// Metres come back to inches through the reciprocal's product, which must
// round to the very float the quotient by the metres per inch rounds to: over
// a spread of bit patterns through every binade, and at the edges (zeros,
// the smallest and largest floats, infinities).
TEST(QPhysicsUnitsTest, MetresToInchesIsTheQuotientThroughEveryBinade)
{
	const auto expectQuotient = [](uint32_t bits) {
		const float metres = std::bit_cast<float>(bits);
		const float quotient = static_cast<float>(static_cast<double>(metres) / UNITS_METRES_PER_INCH);
		return std::bit_cast<uint32_t>(MetresToInchesScalar(metres)) == std::bit_cast<uint32_t>(quotient);
	};
	int mismatches = 0;
	uint32_t firstMismatch = 0;
	for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 251)
	{
		if (std::isnan(std::bit_cast<float>(static_cast<uint32_t>(bits))) || expectQuotient(static_cast<uint32_t>(bits)))
			continue;
		if (!mismatches++)
			firstMismatch = static_cast<uint32_t>(bits);
	}
	EXPECT_EQ(mismatches, 0) << "first at bits " << std::hex << firstMismatch;
	for (float edge : {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
					   std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
					   std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1.0f, 0.0254f})
		EXPECT_TRUE(expectQuotient(std::bit_cast<uint32_t>(edge))) << edge;
	const Vector inches = MetresToInches(btVector3(0.0254f, -1.0f, 2.54f));
	EXPECT_EQ(inches.x, static_cast<float>(static_cast<double>(0.0254f) / UNITS_METRES_PER_INCH));
	EXPECT_EQ(inches.y, static_cast<float>(-1.0 / UNITS_METRES_PER_INCH));
	EXPECT_EQ(inches.z, static_cast<float>(static_cast<double>(2.54f) / UNITS_METRES_PER_INCH));
}
} // namespace
