// Body groups packed into one body value, and hitbox sets by name, with
// neutral answers for numbers outside the model.
#include "studioimagepatches.h"

#include "../studio/studioimagebuilder.h"
#include "game_shared/animation/bodygroups.h"
#include "game_shared/animation/hitboxsets.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{
// "head" of 3 models at base 1 and "torso" of 2 models at base 3; hitbox sets
// "default" and "cheap".
CStudioImage BodyModel()
{
	CStudioImageBuilder builder("body.mdl");
	builder.AddBone("root", -1);
	builder.AddBodyPart("head", 3);
	builder.AddBodyPart("torso", 2);
	builder.AddHitboxSet("default");
	builder.AddHitboxSet("cheap");
	CStudioImage image = builder.Build();
	// With these bases the head adds 0 to 2 and the torso adds 0 or 3, so each body value from 0
	// to 5 stands for exactly one combination.
	studioimagepatches::SetBodyPartBase(image.Header(), 0, 1);
	studioimagepatches::SetBodyPartBase(image.Header(), 1, 3);
	return image;
}
} // namespace

TEST(BodygroupTest, BodyFourReadsOneAndOneAndSettingTheTorsoToZeroGivesOne)
{
	CStudioImage image = BodyModel();
	const StudioHeader_t *pModel = &image.Header();
	EXPECT_EQ(GetBodygroup(pModel, 4, 0), 1);
	EXPECT_EQ(GetBodygroup(pModel, 4, 1), 1);
	// 4 is head 1 plus torso 1 * 3. Clearing the torso takes away 3 and leaves 1; head 2 then
	// replaces that 1 and gives 2. Body 5 is 2 + 3, so its head reads 2.
	int nBody = 4;
	SetBodygroup(pModel, nBody, 1, 0);
	EXPECT_EQ(nBody, 1);
	SetBodygroup(pModel, nBody, 0, 2);
	EXPECT_EQ(nBody, 2);
	EXPECT_EQ(GetBodygroup(pModel, 5, 0), 2);
}

TEST(BodygroupTest, ABodyPastTheIntRangeHoldsAtItsEnd)
{
	CStudioImage image = BodyModel();
	// Torso value 1 now adds INT_MAX to a body of 1, a sum no int can hold. The result must stop
	// at INT_MAX, not wrap to a negative body.
	studioimagepatches::SetBodyPartBase(image.Header(), 1, INT_MAX);
	int nBody = 1;
	SetBodygroup(&image.Header(), nBody, 1, 1);
	EXPECT_EQ(nBody, INT_MAX);
}

TEST(BodygroupTest, NumbersOutsideTheModelLeaveTheBodyAlone)
{
	CStudioImage image = BodyModel();
	const StudioHeader_t *pModel = &image.Header();
	// Groups -1 and 2 lie just outside the two groups, and values -1 and 3 just outside the head's
	// three models.
	const struct
	{
		const StudioHeader_t *m_pModel;
		int m_nGroup;
		int m_nValue;
	} cases[] = {
		{pModel, -1, 0}, {pModel, 2, 0}, {pModel, 0, 3}, {pModel, 0, -1}, {nullptr, 0, 1}, {pModel, -100000, 1},
	};
	for (const auto &c : cases)
	{
		// Starts from a body with both groups set, so a stray write to either one would change it.
		int nBody = 4;
		SetBodygroup(c.m_pModel, nBody, c.m_nGroup, c.m_nValue);
		EXPECT_EQ(nBody, 4) << c.m_nGroup << " = " << c.m_nValue;
		// Reading does not depend on m_nValue: where only the value was bad, group 0 still reads 1
		// out of body 4. A bad group or a null model reads 0.
		EXPECT_EQ(GetBodygroup(c.m_pModel, 4, c.m_nGroup), c.m_pModel && c.m_nGroup == 0 ? 1 : 0) << c.m_nGroup;
	}
	EXPECT_STREQ(GetBodygroupName(pModel, -1), "");
	EXPECT_EQ(GetBodygroupValueCount(pModel, -1), 0);
	EXPECT_EQ(GetBodygroupValueCount(pModel, 2), 0);
}

TEST(BodygroupTest, NamesAndCounts)
{
	CStudioImage image = BodyModel();
	const StudioHeader_t *pModel = &image.Header();
	EXPECT_EQ(CountBodygroups(pModel), 2);
	EXPECT_EQ(CountBodygroups(nullptr), 0);
	EXPECT_STREQ(GetBodygroupName(pModel, 1), "torso");
	// Names match whatever their case. A miss is -1, since 0 is the head's own number, and a null
	// model counts as a miss.
	EXPECT_EQ(FindBodygroupByName(pModel, "TORSO"), 1);
	EXPECT_EQ(FindBodygroupByName(pModel, "legs"), -1);
	EXPECT_EQ(FindBodygroupByName(nullptr, "head"), -1);
	EXPECT_EQ(GetBodygroupValueCount(pModel, 0), 3);
}

TEST(HitboxSetTest, SetsByNumberAndName)
{
	CStudioImage image = BodyModel();
	const StudioHeader_t *pModel = &image.Header();
	EXPECT_EQ(GetHitboxSetCount(pModel), 2);
	EXPECT_EQ(GetHitboxSetCount(nullptr), 0);
	EXPECT_EQ(FindHitboxSet(pModel, "CHEAP"), 1);
	EXPECT_EQ(FindHitboxSet(pModel, "none"), -1);
	EXPECT_EQ(FindHitboxSet(nullptr, "default"), -1);
	EXPECT_STREQ(GetHitboxSetName(pModel, 0), "default");
	// Two sets exist, so 2 is the first number past the end. The name is then an empty string, not
	// a null pointer.
	for (const int nSet : {-1, 2, -70000})
		EXPECT_STREQ(GetHitboxSetName(pModel, nSet), "") << nSet;
	EXPECT_STREQ(GetHitboxSetName(nullptr, 0), "");
}
