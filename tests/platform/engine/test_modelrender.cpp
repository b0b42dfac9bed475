// The host's model renderer keeps model instances and their decals within fixed
// bounds, asks a drawn renderable for its flex weights and then its bones and
// records what it hands over.
#include "support/stillrenderable.h"
#include "support/testsupport.h"

#include "engine/services/enginemodel.h"
#include "engine/services/standincalls.h"
#include "interfaces/iclientrenderable.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::CSpewCapture;

namespace
{
// The renderer only keeps the owner it is given; it never calls it.
IClientRenderable *Owner(int n)
{
	// Two distinct addresses are enough to tell one owner from another, so n may only be 0 or 1.
	// The bytes behind them are not renderable objects, and a virtual call through either pointer
	// would be undefined.
	static char s_Owners[2];
	return reinterpret_cast<IClientRenderable *>(&s_Owners[n]);
}

TEST(ModelRenderTest, InstancesAreBoundedAndTheirSlotsReused)
{
	CEngineModel renderer;
	EXPECT_EQ(renderer.CreateInstance(nullptr), MODEL_INSTANCE_INVALID);
	ModelInstanceHandle_t hLast = MODEL_INSTANCE_INVALID;
	// The same owner is passed on every turn, so the limit counts instances, not distinct owners.
	for (size_t i = 0; i < CEngineModel::MAX_INSTANCES; ++i)
		hLast = renderer.CreateInstance(Owner(0));
	ASSERT_NE(hLast, MODEL_INSTANCE_INVALID);
	{
		// The inner block limits the capture to the one refused creation.
		CSpewCapture spew;
		EXPECT_EQ(renderer.CreateInstance(Owner(0)), MODEL_INSTANCE_INVALID);
		EXPECT_NE(spew.Text().find("model instances are in use"), std::string::npos) << spew.Text();
	}
	renderer.DestroyInstance(hLast);
	// Destroying a freed handle or the invalid one must change nothing: the count below drops by
	// one, not by two or three.
	renderer.DestroyInstance(hLast);
	renderer.DestroyInstance(MODEL_INSTANCE_INVALID);
	EXPECT_EQ(renderer.InstanceCount(), static_cast<int>(CEngineModel::MAX_INSTANCES) - 1);
	// With every other slot taken, the freed one is the only place left, so the new handle must
	// equal the old one.
	EXPECT_EQ(renderer.CreateInstance(Owner(1)), hLast);
	EXPECT_EQ(renderer.InstanceOwner(hLast), Owner(1));
	EXPECT_FALSE(renderer.ChangeInstance(MODEL_INSTANCE_INVALID, Owner(0)));
}

TEST(ModelRenderTest, AnInstanceKeepsItsNewestDecals)
{
	CEngineModel renderer;
	const ModelInstanceHandle_t hInstance = renderer.CreateInstance(Owner(0));
	raydesc_t ray;
	ray.Init(Vector(0, 0, 0), Vector(10, 0, 0));
	// Five more than fit, numbered from 0: decals 0 to 4 are pushed out, leaving 5 at the front
	// and the last one added at the back.
	const int nDecals = static_cast<int>(CEngineModel::MAX_DECALS_PER_INSTANCE) + 5;
	for (int decal = 0; decal < nDecals; ++decal)
		renderer.AddDecal(hInstance, ray, Vector(0, 0, 1), decal, 0, false, 0);
	ASSERT_EQ(renderer.InstanceDecals(hInstance).size(), CEngineModel::MAX_DECALS_PER_INSTANCE);
	EXPECT_EQ(renderer.InstanceDecals(hInstance).front().m_nDecalIndex, 5);
	EXPECT_EQ(renderer.InstanceDecals(hInstance).back().m_nDecalIndex, nDecals - 1);

	renderer.DestroyInstance(hInstance);
	// The handle is stale here. A decal stored through it would show up under the next instance to
	// get the slot.
	renderer.AddDecal(hInstance, ray, Vector(0, 0, 1), 1, 0, false, 0);
	EXPECT_TRUE(renderer.InstanceDecals(hInstance).empty()) << "a freed instance takes no decals";
	EXPECT_EQ(renderer.CreateInstance(Owner(0)), hInstance);
	EXPECT_TRUE(renderer.InstanceDecals(hInstance).empty()) << "a reused slot starts clean";
}

// A renderable that hands the renderer three weights and an eye target when
// asked for its weights, and notes what it was asked in order.
class CAskedRenderable final : public testsupport::CStillRenderable
{
public:
	explicit CAskedRenderable(CEngineModel &renderer) : m_Renderer(renderer) {}

	void SetupWeights() override
	{
		m_Asked.push_back("SetupWeights");
		// One zero and one negative weight: the log then reads count 3, nonzero 2 and largest
		// 0.750, which is the magnitude of -0.75.
		const float weights[3] = {0.0f, -0.75f, 0.25f};
		// This calls back into the renderer while its DrawModel is still running, which is how the
		// weights and the target get logged against entity 7.
		m_Renderer.SetFlexWeights(3, weights, nullptr);
		m_Renderer.SetViewTarget(Vector(1, 2, 3));
	}
	bool SetupBones(Matrix3x4 *pBoneToWorld, int nMaxBones, int boneMask, float) override
	{
		// A missing or short bone array adds " no room" to the note, which fails the exact
		// comparison in the test.
		m_Asked.push_back("SetupBones " + std::to_string(boneMask) + (pBoneToWorld && nMaxBones >= 128 ? "" : " no room"));
		return true;
	}

	std::vector<std::string> m_Asked;

private:
	CEngineModel &m_Renderer;
};

TEST(ModelRenderTest, ADrawAsksForFlexWeightsThenBonesAndRecordsThemAgainstTheEntity)
{
	CEngineModel renderer;
	CAskedRenderable renderable(renderer);
	renderer.DrawModel(0, &renderable, 7, 2, Vector(4, -5, 6.5f), QAngle(0, 0, 0));
	// Comparing the whole list also shows that each question was asked just once.
	EXPECT_EQ(renderable.m_Asked, (std::vector<std::string>{"SetupWeights", "SetupBones 524032"}));
	renderer.DrawModel(0, nullptr, 8, 2, Vector(0, 0, 0), QAngle(0, 0, 0));
	renderer.SetViewTarget(Vector(0, 0, 0));
	CSpewCapture spew;
	StandInCalls().Print();
	const std::string &log = spew.Text();
	const size_t weights = log.find("QEngineModel012 SetFlexWeights entity 7 count 3 nonzero 2 largest 0.750\n");
	const size_t target = log.find("QEngineModel012 SetViewTarget entity 7 target 1.0 2.0 3.0\n");
	const size_t draw = log.find("QEngineModel012 DrawModel entity 7 model 2 origin 4.0 -5.0 6.5\n");
	// These checks must come before the order comparisons: npos is the largest size_t, so a
	// missing draw line would otherwise pass as coming last.
	ASSERT_NE(weights, std::string::npos) << log;
	ASSERT_NE(target, std::string::npos) << log;
	ASSERT_NE(draw, std::string::npos) << log;
	EXPECT_LT(weights, target);
	EXPECT_LT(target, draw);
	EXPECT_NE(log.find("QEngineModel012 DrawModel entity 8 model 2 origin 0.0 0.0 0.0\n"), std::string::npos) << "no renderable, no questions";
	EXPECT_NE(log.find("QEngineModel012 SetViewTarget entity -1 target 0.0 0.0 0.0\n"), std::string::npos)
		<< "outside a draw there is no entity";
}
} // namespace
