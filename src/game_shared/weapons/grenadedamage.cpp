// What a grenade tells of its blast: damage, radius, push and shake, which
// both libraries answer alike.
#include "game_shared/sharedclassnames.h"
#ifdef CLIENT_DLL
#include "cl_dll/animation/c_basegrenade.h"
#else
#include "dlls/gameinterface/grenades/basegrenade.h"
#endif

Vector CBaseGrenade::GetBlastForce()
{
	return Vector(0.0f, 0.0f, 0.0f);
}

void CBaseGrenade::BounceSound()
{
}

float CBaseGrenade::GetShakeAmplitude()
{
	return 25.0f;
}

float CBaseGrenade::GetShakeRadius()
{
	return 750.0f;
}

float CBaseGrenade::GetDamageRadius()
{
	return m_DmgRadius;
}

void CBaseGrenade::SetDamageRadius(float radius)
{
	SetNetworked(m_DmgRadius, radius);
}

float CBaseGrenade::GetDamage()
{
	return m_flDamage;
}

void CBaseGrenade::SetDamage(float damage)
{
	SetNetworked(m_flDamage, damage);
}
