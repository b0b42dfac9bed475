// Which entities lie inside a transition volume in a physical world: an entity
// counts by its collision shapes, those of its physics objects where they
// stand or else those of its model; an entity without any lies outside, even
// with its box inside.
#include "qphysicsvolumefixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/transitionvolume.h"

#include <gtest/gtest.h>

namespace
{
// An entity with a 16-unit box and the model its keys give, never physical.
class CTransitionProbe : public CBaseEntity
{
public:
	CLASS_ALIASES(CTransitionProbe, CBaseEntity);
	void Spawn() override
	{
		BaseClass::Spawn();
		if (GetModelName() != STRING_NONE)
			SetModel(STRING(GetModelName()));
		SetSolid(SOLIDTYPE_BOX);
		SetSize(Vector(-8, -8, -8), Vector(8, 8, 8));
	}
};
ENTITY_FACTORY(test_transition_probe, CTransitionProbe);

using TransitionVolumeTest = QPhysicsVolumeTest;
} // namespace

TEST_F(TransitionVolumeTest, AnEntityIsInsideByItsPhysicsObjectsOrItsModelsShapes)
{
	// The volume spans 256 units around (0 0 -872), down to the floor.
	auto *pVolume = Spawn<CBaseEntity>("trigger_transition", {{"model", "*2"}, {"targetname", "gate"},
															 {"origin", "0 0 -872"}});
	ASSERT_NE(pVolume, nullptr);
	struct Case
	{
		const char *pszWhat;
		CBaseEntity *pEntity;
		TransitionVolumeResult_t result;
	};
	const Case cases[] = {
		{"a crate inside", Crate("0 0 -900"), TRANSITION_INSIDE},
		{"a crate outside", Crate("400 0 -900"), TRANSITION_OUTSIDE},
		{"a model without physics inside",
		 Spawn<CTransitionProbe>("test_transition_probe", {{"model", "*1"}, {"origin", "0 0 -900"}}),
		 TRANSITION_INSIDE},
		{"a box without a model or physics, inside",
		 Spawn<CTransitionProbe>("test_transition_probe", {{"origin", "0 0 -900"}}), TRANSITION_OUTSIDE},
	};
	for (const Case &c : cases)
	{
		ASSERT_NE(c.pEntity, nullptr) << c.pszWhat;
		EXPECT_EQ(TestTransitionVolume(c.pEntity, "gate"), c.result) << c.pszWhat;
	}

	// A physics object counts where it stands, not where its entity's box is.
	CPhysBox *pMoved = Crate("0 0 -900");
	const Vector far(400.0f, 0.0f, -900.0f);
	pMoved->GetPhysicsObject()->SetPosition(far, QAngle(0, 0, 0), true);
	EXPECT_EQ(pMoved->GetAbsOrigin(), Vector(0, 0, -900)) << "the entity itself has not moved yet";
	EXPECT_EQ(TestTransitionVolume(pMoved, "gate"), TRANSITION_OUTSIDE);
}
