// WeaponFxTest: the stage of the muzzle-flash and weapon-effect recipes: the
// spark recipes' stage (a particle pool, random draws at one fraction of every
// range, recording dynamic lights) with a gun entity whose attachments 1 and 2
// sit where the test puts them, and the recipes asked for read back by name.
#pragma once

#include "sparksfixture.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include <string>
#include <vector>

namespace weaponfxtest
{
// A client entity with attachments 1 and 2 only.
class C_TestGun final : public C_BaseEntity
{
public:
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override
	{
		if (number < 1 || number > 2)
			return false;
		origin = m_vecAttachmentOrigin[number - 1];
		angles = m_angAttachmentAngles[number - 1];
		return true;
	}

	Vector m_vecAttachmentOrigin[2] = {Vector(100, 0, 50), Vector(0, 200, 50)};
	// Attachment 1 looks along +x, attachment 2 along +y.
	QAngle m_angAttachmentAngles[2] = {QAngle(0, 0, 0), QAngle(0, 90, 0)};
};

// The recipes asked for, oldest first.
inline std::vector<std::string> RecipesAskedFor()
{
	std::vector<std::string> recipes;
	for (const fxcall_t &call : FxCalls())
		recipes.push_back(call.m_Recipe);
	return recipes;
}

class WeaponFxTest : public sparkstest::SparksTest
{
protected:
	static constexpr int GUN_INDEX = 7;
	// An index no entity has.
	static constexpr int NO_ENTITY_INDEX = 9;

	void SetUp() override
	{
		SparksTest::SetUp();
		m_pGun = Networked<C_TestGun>(GUN_INDEX);
	}

	C_TestGun *m_pGun = nullptr;
};
} // namespace weaponfxtest
