// The player's view punch, the same in both libraries: a kick added to the
// punch velocity and its reset.
#include "game_shared/movement/movementaccess.h"
#include "ostrum1/convar/convar.h"

ConVar sv_suppress_viewpunch("sv_suppress_viewpunch", "0", FCVAR_SHARED_VALUE);

void CBasePlayer::ViewPunch(const Vector &angle)
{
	if (sv_suppress_viewpunch.GetInt() != 0 || IsInAVehicle())
		return;
	movement::SetLocal(this, m_Local.m_vecPunchAngleVel, m_Local.m_vecPunchAngleVel + angle * 20.0f);
}

void CBasePlayer::ViewPunchReset(float tolerance)
{
	const Vector &punch = m_Local.m_vecPunchAngle;
	const Vector &velocity = m_Local.m_vecPunchAngleVel;
	const float magnitudeSquared = punch.x * punch.x + punch.y * punch.y + punch.z * punch.z +
								   velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
	if (tolerance != 0.0f && tolerance * tolerance < magnitudeSquared)
		return;
	const Vector zero(0.0f, 0.0f, 0.0f);
	movement::SetPunchAngle(this, zero);
	movement::SetLocal(this, m_Local.m_vecPunchAngleVel, zero);
}
