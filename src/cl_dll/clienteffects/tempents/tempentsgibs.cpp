// Creation operations that throw models: shells, single models, the gibs of
// a break model, and a client-side physics prop.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clienteffects/tempents/tempentclock.h"
#include "cl_dll/clienteffects/tempents/tempentmodels.h"
#include "cl_dll/clienteffects/tempents/tempentsconvars.h"
#include "cl_dll/clienteffects/tempents/tempentsrender.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/clientworld/physprops/c_physpropclientside.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

namespace
{
// Hit sounds of the shells.
constexpr int kTempEntShellSound = 32;
constexpr int kTempEntShotgunShellSound = 128;
// Break flags: the material bits that are the gibs' hit sound, glass, smoke, translucent.
constexpr int kBreakSoundBits = 0x4F;
constexpr int kBreakGlassSound = 1;
// Bits 0x10 and 0x20 lie outside the 0x4F mask, so asking for smoke or translucency never changes
// the hit sound.
constexpr int kBreakSmoke = 0x10;
constexpr int kBreakTranslucent = 0x20;
// Physics mode of a prop thrown by a temporary entity.
constexpr int kThrownPropPhysicsMode = 3;

QAngle RandomSpin(float flMin, float flMax)
{
	// x and y are drawn in statements of their own because C++ leaves the evaluation order of
	// function arguments open; this fixes the draws as x, y, z.
	const float x = EngineRandomFloat(flMin, flMax);
	const float y = EngineRandomFloat(flMin, flMax);
	return QAngle(x, y, EngineRandomFloat(flMin, flMax));
}

// One piece per 432 square units of the box's faces.
int BreakPieceCount(const Vector &size)
{
	// Adds one face of each opposite pair and drops the fraction: 72 x 72 x 3 gives 5616 / 432 =
	// 13, while 10 x 10 x 10 gives 300 / 432 = 0, so a small box yields no pieces.
	return FloatToIntTruncated((size.x * size.y + size.y * size.z + size.x * size.z) / 432.0f);
}

// Reads m_nHitSound, so BreakModel has to set that first. Glass needs the masked value to be
// exactly 1: flags 0x11 mask to 1 and match, 0x03 does not. Only the see-through branch touches
// the bounce factor.
void SetBreakPieceLook(C_LocalTempEntity *pTemp, unsigned char nBreakFlags)
{
	if (pTemp->m_nHitSound == kBreakGlassSound || (nBreakFlags & kBreakTranslucent))
	{
		pTemp->SetRenderMode(TEMPENT_RENDER_TRANS_COLOR);
		pTemp->SetRenderColorA(128);
		pTemp->m_nRenderAmount = 128;
		pTemp->m_flBounceFactor = 0.3f;
	}
	else
	{
		pTemp->SetRenderMode(TEMPENT_RENDER_NORMAL);
		pTemp->m_nRenderAmount = 255;
	}
}
} // namespace

C_LocalTempEntity *CTempEnts::EjectBrass(const Vector &origin, const QAngle &gunAngles, const QAngle &shellAngles,
										 int nType)
{
	// nType indexes m_pShells below, so its range is checked before anything is allocated.
	if (cl_ejectbrass.GetInt() == 0 || nType < 0 || nType >= TEMPENTS_SHELL_MODELS)
		return nullptr;
	C_LocalTempEntity *pTemp = AllocTempEnt(origin, m_pShells[nType]);
	if (!pTemp)
		return nullptr;
	pTemp->m_nFlags |= LTE_GRAVITY | LTE_ROTATE | LTE_COLLIDE_WORLD | LTE_FADE_OUT;
	pTemp->m_nHitSound = nType == 2 ? kTempEntShotgunShellSound : kTempEntShellSound;
	pTemp->m_nBody = 0;
	pTemp->m_angSpinRate = RandomSpin(-1024.0f, 1024.0f);
	pTemp->SetAbsAngles(shellAngles);
	pTemp->SetRenderMode(TEMPENT_RENDER_NORMAL);
	pTemp->m_nRenderAmount = 255;
	Vector forward;
	AnglesToForward(QAngle(gunAngles.x, gunAngles.y, 0.0f), forward);
	const float flSpeed = EngineRandomFloat(150.0f, 200.0f);
	const float x = EngineRandomFloat(-64.0f, 64.0f);
	const float y = EngineRandomFloat(-64.0f, 64.0f);
	// The push along the gun's aim gets up to 64 units of scatter either way on world x and y, but
	// only upward on z.
	pTemp->SetVelocity(forward * flSpeed + Vector(x, y, EngineRandomFloat(0.0f, 64.0f)));
	pTemp->m_flDieTime = TempEntCurrentTime() + 1.0f + EngineRandomFloat(0.0f, 1.0f);
	return pTemp;
}

C_LocalTempEntity *CTempEnts::SpawnTempModel(const modeldata_t *pModel, const Vector &origin, const QAngle &angles,
											 const Vector &velocity, float flLifetime, int nFlags)
{
	C_LocalTempEntity *pTemp = AllocTempEnt(origin, pModel);
	if (!pTemp)
		return nullptr;
	pTemp->SetAbsAngles(angles);
	// The caller's bits are added to those AllocTempEnt left. The spin rate below is filled in
	// whether or not they include LTE_ROTATE.
	pTemp->m_nFlags |= nFlags;
	pTemp->m_nBody = 0;
	pTemp->m_angSpinRate = RandomSpin(-255.0f, 255.0f);
	pTemp->SetRenderMode(TEMPENT_RENDER_NORMAL);
	pTemp->m_nRenderAmount = 255;
	pTemp->SetVelocity(velocity);
	pTemp->m_flDieTime = TempEntCurrentTime() + flLifetime;
	return pTemp;
}

void CTempEnts::BreakModel(const Vector &origin, const QAngle &angles, const Vector &size, const Vector &velocity,
						   float flRandomization, float flLifetime, int nCount, int nModelIndex,
						   unsigned char nBreakFlags)
{
	const modeldata_t *pModel = TempEntModelOfIndex(nModelIndex);
	if (!pModel)
		return;
	const int nFrames = TempEntModelFrameCount(pModel);
	const int nModelType = ClientModelType(pModel);
	// Only a count of exactly 0 is derived from the size. A negative count passes the cap
	// unchanged and the loop then makes nothing.
	if (nCount == 0)
		nCount = BreakPieceCount(size);
	// With the default cap of 15, a request for 40 makes 15 and one for 13 stays 13.
	nCount = std::min(nCount, func_break_max_pieces.GetInt());
	Matrix3x4 placement;
	AnglesOriginToMatrix3x4(angles, origin, placement);
	const float r = flRandomization;
	for (int i = 0; i < nCount; ++i)
	{
		// Picks a point in a box centred on the local origin, so a size.x of 40 gives -20 to 20;
		// the placement matrix then turns and moves it into the world.
		const float x = EngineRandomFloat(-0.5f, 0.5f) * size.x;
		const float y = EngineRandomFloat(-0.5f, 0.5f) * size.y;
		const Vector local(x, y, EngineRandomFloat(-0.5f, 0.5f) * size.z);
		Vector position;
		TransformPoint(local, placement, position);
		C_LocalTempEntity *pTemp = AllocTempEnt(position, pModel);
		// A failed allocation ends the whole burst; gibs made before it stay.
		if (!pTemp)
			return;
		pTemp->m_nHitSound = nBreakFlags & kBreakSoundBits;
		if (nModelType == MODELKIND_SPRITE)
			pTemp->m_flFrame = static_cast<float>(EngineRandomInt(0, nFrames - 1));
		else if (nModelType == MODELKIND_STUDIO)
			pTemp->m_nBody = EngineRandomInt(0, nFrames - 1);
		pTemp->m_nFlags |= LTE_SLOW_GRAVITY | LTE_COLLIDE_WORLD | LTE_FADE_OUT;
		// 200 of the 256 values pass, so about 78% of the gibs spin.
		if (EngineRandomInt(0, 255) < 200)
		{
			pTemp->m_nFlags |= LTE_ROTATE;
			pTemp->m_angSpinRate = RandomSpin(-256.0f, 255.0f);
		}
		// The draw stands before the flag test, so it happens for each gib and the random sequence
		// does not depend on the smoke bit. About 39% pass it (100 of 256).
		if (EngineRandomInt(0, 255) < 100 && (nBreakFlags & kBreakSmoke))
			pTemp->m_nFlags |= LTE_SMOKE_TRAIL;
		SetBreakPieceLook(pTemp, nBreakFlags);
		const float vx = velocity.x + EngineRandomFloat(-r, r);
		const float vy = velocity.y + EngineRandomFloat(-r, r);
		pTemp->SetVelocity(Vector(vx, vy, velocity.z + EngineRandomFloat(0.0f, r)));
		pTemp->m_flDieTime = TempEntCurrentTime() + flLifetime + EngineRandomFloat(0.0f, 1.0f);
	}
}

// The prop exists before its model is looked up, so each failure after CreateLimited has to
// release it. Model, place and physics mode are set before Initialize, and the physics object is
// asked for only after it.
void CTempEnts::PhysicsProp(int nModelIndex, const Vector &origin, const QAngle &angles, const Vector &velocity,
							int nFlags)
{
	C_PhysPropClientside *pProp = C_PhysPropClientside::CreateLimited();
	if (!pProp)
		return;
	const modeldata_t *pModel = TempEntModelOfIndex(nModelIndex);
	if (!pModel)
	{
		DevMsg("CTempEnts::PhysicsProp: model index %i not found\n", nModelIndex);
		pProp->Release();
		return;
	}
	pProp->SetPropModelName(g_pModelInfo->GetModelName(pModel));
	pProp->SetAbsOrigin(origin);
	pProp->SetAbsAngles(angles);
	pProp->SetPhysicsMode(kThrownPropPhysicsMode);
	if (!pProp->Initialize())
	{
		pProp->Release();
		return;
	}
	IPhysicsObject *pObject = pProp->GetPhysicsObject();
	if (!pObject)
	{
		pProp->Release();
		return;
	}
	pObject->SetVelocity(&velocity, nullptr);
	if (nFlags & 0x1)
	{
		pProp->m_iHealth = 0;
		pProp->Break();
	}
}
