/*
 * Checks how a variant_t changes from one field type to another and how it prints itself. The
 * tests put a value in, call ConvertTo and then read back the value, the field type or both.
 * Conversion works in place, so a test that needs the same starting value twice has to set it
 * again. A refused conversion returns false and leaves the old field type. Text to vector runs as
 * a parameterised test over a table of rows, while conversions to entities look names up among the
 * entities the fixture creates.
 */
#include "iotestfixture.h"

#include <cmath>

namespace
{
struct VectorCase
{
	const char *pszText;
	Vector expected;
};

class VariantVectorTest : public EntityTest, public ::testing::WithParamInterface<VectorCase>
{
};
} // namespace

TEST_P(VariantVectorTest, TextConvertsToVector)
{
	variant_t value = iotest::Text(GetParam().pszText);
	ASSERT_TRUE(value.ConvertTo(FIELD_VECTOR));
	EXPECT_EQ(value.FieldType(), FIELD_VECTOR);
	EXPECT_EQ(value.GetVector(), GetParam().expected);
}

// Components are read from the left, with or without brackets, and those not found are 0: "5"
// fills only x, and "[4 x" keeps the 4 and stops at the letter.
INSTANTIATE_TEST_SUITE_P(Texts, VariantVectorTest,
						 ::testing::Values(VectorCase{"[1 2 3]", Vector(1, 2, 3)}, VectorCase{"1 2 3", Vector(1, 2, 3)},
										   VectorCase{"5", Vector(5, 0, 0)}, VectorCase{"", Vector(0, 0, 0)},
										   VectorCase{"[4 x", Vector(4, 0, 0)}));

TEST_F(EntityTest, VariantTextConvertsToColorWithOpaqueAlpha)
{
	variant_t value = iotest::Text("255 0 0");
	ASSERT_TRUE(value.ConvertTo(FIELD_COLOR32));
	const color32 color = value.Color32();
	EXPECT_EQ(color.r, 255);
	EXPECT_EQ(color.g, 0);
	EXPECT_EQ(color.b, 0);
	EXPECT_EQ(color.a, 255);
	// The printed text has four numbers although three were read, because the alpha that was
	// filled in is written too.
	EXPECT_STREQ(value.String(), "255 0 0 255");
}

TEST_F(EntityTest, VariantNumberConversions)
{
	variant_t value;
	// Fractions are cut towards zero: 2.9 gives 2, and -2.9 gives -2, where rounding down would
	// give -3.
	value.SetFloat(2.9f);
	ASSERT_TRUE(value.ConvertTo(FIELD_INTEGER));
	EXPECT_EQ(value.Int(), 2);
	value.SetFloat(-2.9f);
	ASSERT_TRUE(value.ConvertTo(FIELD_INTEGER));
	EXPECT_EQ(value.Int(), -2);

	value.SetInt(7);
	ASSERT_TRUE(value.ConvertTo(FIELD_FLOAT));
	EXPECT_EQ(value.Float(), 7.0f);
	value.SetInt(7);
	EXPECT_FALSE(value.ConvertTo(FIELD_STRING));
	// The refused conversion must leave the integer type in place.
	EXPECT_EQ(value.FieldType(), FIELD_INTEGER);

	// NaN compares unequal to 0, so it counts as true.
	value.SetFloat(NAN);
	ASSERT_TRUE(value.ConvertTo(FIELD_BOOLEAN));
	EXPECT_TRUE(value.Bool());
}

TEST_F(EntityTest, VariantFloatOutsideTheIntegerRangeDoesNotConvert)
{
	// 3e9 lies past the int limit of 2147483647, and converting such a float, NaN or infinity to
	// int is undefined in C++. The variant therefore has to refuse before it casts.
	for (float flValue : {3e9f, -3e9f, NAN, INFINITY})
	{
		variant_t value;
		value.SetFloat(flValue);
		EXPECT_FALSE(value.ConvertTo(FIELD_INTEGER)) << flValue;
		EXPECT_EQ(value.FieldType(), FIELD_FLOAT);
	}
}

TEST_F(EntityTest, VariantNullStringConvertsToZero)
{
	variant_t value;
	value.SetString(STRING_NONE);
	ASSERT_TRUE(value.ConvertTo(FIELD_INTEGER));
	EXPECT_EQ(value.Int(), 0);
	// Set again because the conversion above turned the variant into an integer.
	value.SetString(STRING_NONE);
	ASSERT_TRUE(value.ConvertTo(FIELD_FLOAT));
	EXPECT_EQ(value.Float(), 0.0f);
	value.SetString(STRING_NONE);
	ASSERT_TRUE(value.ConvertTo(FIELD_EHANDLE));
	EXPECT_EQ(value.GetEntity().Get(), nullptr);
	EXPECT_STREQ(value.String(), "<<null entity>>");
}

TEST_F(EntityTest, VariantEntityAndStringConvertThroughTheName)
{
	CBaseEntity *pDoor = Create("test_io_recorder", "door");
	// The name is matched without regard to case. Converting back gives the entity's own name,
	// "door", so the original spelling "DOOR" is lost.
	variant_t value = iotest::Text("DOOR");
	ASSERT_TRUE(value.ConvertTo(FIELD_EHANDLE));
	EXPECT_EQ(value.GetEntity().Get(), pDoor);
	ASSERT_TRUE(value.ConvertTo(FIELD_STRING));
	EXPECT_STREQ(value.String(), "door");
}

TEST_F(EntityTest, VariantTextsShareOneBuffer)
{
	variant_t first;
	first.SetFloat(1.5f);
	variant_t second;
	second.SetFloat(2.5f);
	const char *pszFirst = first.String();
	EXPECT_STREQ(pszFirst, "1.5");
	// Both calls return the same address, so the text behind pszFirst changes from "1.5" to "2.5".
	// A caller that needs a text beyond the next String call must copy it.
	EXPECT_EQ(second.String(), pszFirst);
	EXPECT_STREQ(pszFirst, "2.5");

	variant_t vector;
	vector.SetVector(Vector(1, 2.5f, -3));
	EXPECT_STREQ(vector.String(), "[1 2.5 -3]");
	variant_t flag;
	flag.SetBool(true);
	EXPECT_STREQ(flag.String(), "true");
	EXPECT_STREQ(variant_t().String(), "");
}

TEST_F(EntityTest, VariantVoidAndAnyTargets)
{
	variant_t value;
	value.SetInt(5);
	// FIELD_INPUT accepts whatever is held and changes nothing, while FIELD_VOID discards the
	// value.
	ASSERT_TRUE(value.ConvertTo(FIELD_INPUT));
	EXPECT_EQ(value.FieldType(), FIELD_INTEGER);
	ASSERT_TRUE(value.ConvertTo(FIELD_VOID));
	EXPECT_EQ(value.FieldType(), FIELD_VOID);

	const int quaternion[4] = {1, 2, 3, 4};
	// A type the variant can't hold makes it void; it doesn't keep the earlier value.
	value.Set(FIELD_QUATERNION, quaternion);
	EXPECT_EQ(value.FieldType(), FIELD_VOID);
	const short shortValue = -3;
	value.Set(FIELD_SHORT, &shortValue);
	short stored = 0;
	// StoreInto writes in the stored type, so the target must be a short here. The negative value
	// shows that the sign survives.
	value.StoreInto(&stored);
	EXPECT_EQ(stored, -3);
}
