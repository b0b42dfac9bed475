/*
 * Creates physics-driven gibs on the client and sees them through to their removal. CreateGib
 * builds the entity and its body, pushes it and sets the first ClientThink for the end of the
 * lifetime. From then on each think keeps the fade mode set and looks at the alpha, which the
 * renderer lowers, until it reaches zero and the gib releases itself.
 */
#include "cl_dll/clientworld/c_gib.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "interfaces/iqphysicsobject.h"

namespace
{
// Collides with the world and other debris only.
constexpr int GIB_COLLISION_GROUP = 1;
// The body reports its moves and its collisions to the environment's listener.
constexpr unsigned short GIB_CALLBACK_FLAGS = 0x0C;
// Drawn with texture alpha, and the renderer lowers that alpha quickly.
constexpr int GIB_RENDER_MODE = 4;
constexpr int GIB_RENDER_FX_FADE_FAST = 6;
constexpr float GIB_FADE_CHECK_INTERVAL = 1.0f;
constexpr float GIB_TOUCH_INTERVAL = 0.1f;

float GibTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

C_Gib *C_Gib::CreateGib(const char *pszModelName, const Vector &origin, const Vector &velocity, float lifetime)
{
	auto *pGib = new C_Gib;
	if (!pGib->InitializeAsClientEntity(pszModelName, RENDER_GROUP_OPAQUE_ENTITY))
	{
		pGib->Release();
		return nullptr;
	}
	pGib->SetAbsOrigin(origin);
	pGib->SetCollisionGroup(GIB_COLLISION_GROUP);
	IPhysicsObject *pPhysics = pGib->InitNormalPhysics(SOLIDTYPE_PHYSICS, 0, false, nullptr);
	if (!pPhysics)
	{
		pGib->Release();
		return nullptr;
	}
	// Scaling by mass makes the speed gained independent of weight: a mass of 5 and a velocity of
	// 200 give an impulse of 1000, which is 200 again.
	pPhysics->ApplyForceOffset(velocity * pPhysics->GetMass(), pGib->GetAbsOrigin());
	// Adds to the flags the body already has, which a plain assignment would drop.
	pPhysics->SetCallbackFlags(pPhysics->GetCallbackFlags() | GIB_CALLBACK_FLAGS);
	pGib->SetNextClientThink(GibTime() + lifetime);
	return pGib;
}

void C_Gib::ClientThink()
{
	SetRenderMode(GIB_RENDER_MODE);
	m_nRenderFX = GIB_RENDER_FX_FADE_FAST;
	if (m_clrRender.a() == 0)
	{
		// No member may be touched after the release, hence the immediate return.
		Release();
		return;
	}
	SetNextClientThink(GibTime() + GIB_FADE_CHECK_INTERVAL);
}

void C_Gib::StartTouch(C_BaseEntity *pOther)
{
	const float now = GibTime();
	// Only the hook is rate-limited; the base class hears of every touch.
	if (m_flNextTouchHook < now)
	{
		OnTouchHook(pOther);
		m_flNextTouchHook = now + GIB_TOUCH_INTERVAL;
	}
	BaseClass::StartTouch(pOther);
}
