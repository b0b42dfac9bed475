// CRecordingTempEnts: a stand-in for the local temporary-entity pool that
// keeps the calls it gets (muzzle flashes, shells and the operations the
// temporary-entity receivers use, with their numbers in argument order) and
// makes nothing. Installed as g_pTempEnts for the life of the object.
#pragma once

#include "cl_dll/clienteffects/tempents/itempents.h"

#include <string>
#include <utility>
#include <vector>

namespace recordingtempents
{
// One record shape serves every kind of call, and fields a kind does not use stay zero. The muzzle
// flash and shell calls fill it by position, so adding or reordering members changes what those
// lists mean.
struct TempEntCall_t
{
	std::string m_Kind;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	int m_nType = 0;
	int m_nEntity = 0;
	int m_nAttachment = 0;
	bool m_bFirstPerson = false;
	// The call's second vector, which depends on the kind: a velocity, a size, a direction, or the
	// far end of a box or line.
	Vector m_vecOther{0.0f, 0.0f, 0.0f};
	// Doubles hold both the int and the float arguments exactly, so tests can compare them without
	// rounding.
	std::vector<double> m_Numbers;
};

// Construction puts the object in g_pTempEnts and destruction puts the previous pool back, so
// nested recorders must be destroyed in reverse order. Copying is disabled because a copy's
// destructor would also write the global. Operations with empty bodies leave no record.
class CRecordingTempEnts final : public ITempEnts
{
public:
	// The old pointer is read in the initialiser, before the body overwrites the global.
	CRecordingTempEnts() : m_pSaved(g_pTempEnts) { g_pTempEnts = this; }
	~CRecordingTempEnts() { g_pTempEnts = m_pSaved; }
	CRecordingTempEnts(const CRecordingTempEnts &) = delete;
	CRecordingTempEnts &operator=(const CRecordingTempEnts &) = delete;

	void Init() override {}
	void Shutdown() override {}
	void LevelInit() override {}
	void LevelShutdown() override {}
	void Update() override {}
	// Clearing the pool does not empty m_Calls, so a test that wants a fresh record has to clear
	// that itself.
	void Clear() override {}
	void BloodSprite(const Vector &origin, int r, int g, int b, int a, int nModel, int nDrop, float flSize) override
	{
		// The ints are cast because a braced list of doubles does not accept a narrowing
		// conversion; a float widens and needs no cast. The model is number 4 and the size number
		// 6.
		Keep("BloodSprite", origin, Vector(0, 0, 0), {double(r), double(g), double(b), double(a), double(nModel),
													  double(nDrop), flSize});
	}
	void RicochetSprite(const Vector &, const modeldata_t *, float, float) override {}
	void MuzzleFlashAtOrigin(const Vector &origin, const QAngle &, int nType, int nEntityIndex,
							 bool bFirstPerson) override
	{
		// Kept in the named fields with an empty number list. The angles are dropped, and the
		// attachment is 0.
		m_Calls.push_back({"muzzleflash", origin, nType, nEntityIndex, 0, bFirstPerson, Vector(0.0f, 0.0f, 0.0f), {}});
	}
	void MuzzleFlash(int nType, int nEntityIndex, int nAttachment, bool bFirstPerson) override
	{
		// The origin stays zero, since this form is placed by entity and attachment. The separate
		// kind tells the two flashes apart.
		m_Calls.push_back({"muzzleflash_attached", Vector(0.0f, 0.0f, 0.0f), nType, nEntityIndex, nAttachment,
						   bFirstPerson, Vector(0.0f, 0.0f, 0.0f), {}});
	}
	C_LocalTempEntity *EjectBrass(const Vector &origin, const QAngle &, const QAngle &, int nType) override
	{
		m_Calls.push_back({"shell", origin, nType, 0, 0, false, Vector(0.0f, 0.0f, 0.0f), {}});
		// Nothing is made, so the code under test gets null here, as it does from the other calls
		// that return an entity.
		return nullptr;
	}
	C_LocalTempEntity *SpawnTempModel(const modeldata_t *, const Vector &origin, const QAngle &angles,
									  const Vector &velocity, float flLife, int nFlags) override
	{
		// The velocity is the second vector, the angles are numbers 0 to 2, the lifetime is 3 and
		// the flags 4. The model pointer is not kept.
		Keep("SpawnTempModel", origin, velocity, {angles.x, angles.y, angles.z, flLife, double(nFlags)});
		return nullptr;
	}
	void BreakModel(const Vector &origin, const QAngle &angles, const Vector &size, const Vector &velocity,
					float flRandom, float flLife, int nCount, int nModel, unsigned char nFlags) override
	{
		// The size takes the second vector, so the velocity goes into the numbers at 3 to 5. The
		// count is then number 8, the model 9 and the flags 10.
		Keep("BreakModel", origin, size,
			 {angles.x, angles.y, angles.z, velocity.x, velocity.y, velocity.z, flRandom, flLife, double(nCount),
			  double(nModel), double(nFlags)});
	}
	void Bubbles(const Vector &mins, const Vector &maxs, float flHeight, int nModel, int nCount, float flSpeed) override
	{
		Keep("Bubbles", mins, maxs, {flHeight, double(nModel), double(nCount), flSpeed});
	}
	void BubbleTrail(const Vector &start, const Vector &end, float flWaterZ, int nModel, int nCount,
					 float flSpeed) override
	{
		Keep("BubbleTrail", start, end, {flWaterZ, double(nModel), double(nCount), flSpeed});
	}
	void SpriteExplode(C_LocalTempEntity *, float, int) override {}
	void FizzEffect(const C_BaseEntity *, int nModel, int nDensity, int nCurrent) override
	{
		// The entity is not kept and both vectors are zero, so a test can tell such calls apart
		// only by the numbers.
		Keep("FizzEffect", Vector(0, 0, 0), Vector(0, 0, 0), {double(nModel), double(nDensity), double(nCurrent)});
	}
	C_LocalTempEntity *DefaultSprite(const Vector &, int, float) override { return nullptr; }
	void SpriteSmoke(C_LocalTempEntity *, float) override {}
	C_LocalTempEntity *TempSprite(const Vector &origin, const Vector &velocity, float flScale, int nModel,
								  int nRenderMode, int nRenderFX, float flAlpha, float flLife, int nFlags,
								  const Vector &) override
	{
		// The scale is number 0, the model 1, the render mode 2, the render effect 3, the alpha 4,
		// the lifetime 5 and the flags 6. The last vector is dropped.
		Keep("TempSprite", origin, velocity,
			 {flScale, double(nModel), double(nRenderMode), double(nRenderFX), flAlpha, flLife, double(nFlags)});
		return nullptr;
	}
	void AttachTentToPlayer(int, int, float, float) override {}
	void KillAttachedTents(int nClient) override
	{
		Keep("KillAttachedTents", Vector(0, 0, 0), Vector(0, 0, 0), {double(nClient)});
	}
	void SpriteSpray(const Vector &origin, const Vector &direction, int nModel, int nCount, int nSpeed,
					 int nNoise) override
	{
		Keep("SpriteSpray", origin, direction, {double(nModel), double(nCount), double(nSpeed), double(nNoise)});
	}
	void SpriteTrail(const Vector &, const Vector &, int, int, float, float, float, int, float) override {}
	void RocketFlare(const Vector &) override {}
	void IgnoredSlotA(const Vector &, const QAngle &, int, float) override {}
	void IgnoredSlotB(const Vector &, const QAngle &, int, float, int) override {}
	void PlayBounceSound(C_LocalTempEntity *, float) override {}
	void PhysicsProp(int nModel, const Vector &origin, const QAngle &, const Vector &velocity, int nFlags) override
	{
		// The velocity is the second vector; the angles are not recorded.
		Keep("PhysicsProp", origin, velocity, {double(nModel), double(nFlags)});
	}

	// All kinds share this list in the order they were called, so a test can check the sequence
	// across kinds as well as each call.
	std::vector<TempEntCall_t> m_Calls;

private:
	// Common path for the calls described by two vectors and a list of numbers. The type, entity,
	// attachment and first-person fields keep their defaults.
	void Keep(const char *pszKind, const Vector &origin, const Vector &other, std::vector<double> numbers)
	{
		TempEntCall_t call;
		call.m_Kind = pszKind;
		call.m_vecOrigin = origin;
		call.m_vecOther = other;
		call.m_Numbers = std::move(numbers);
		m_Calls.push_back(std::move(call));
	}

	// The pool that was installed before. It is only put back, not owned or deleted, so it has to
	// outlive this object.
	ITempEnts *m_pSaved;
};
} // namespace recordingtempents
