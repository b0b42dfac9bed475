// The sound a shell or a piece of debris makes when it hits something,
// thinned by chance and louder the faster it falls.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>

namespace
{
struct BounceSound_t
{
	// One bit per sound, matched as a whole value.
	int m_nKind;
	const char *m_pszName;
	bool m_bShell;
};

constexpr BounceSound_t kBounceSounds[] = {
	{1, "Bounce.Glass", false},		 {2, "Bounce.Metal", false},	{4, "Bounce.Flesh", false},
	{8, "Bounce.Wood", false},		 {16, "Bounce.Shrapnel", false}, {32, "Bounce.Shell", true},
	{64, "Bounce.Concrete", false}, {128, "Bounce.ShotgunShell", true}};

const BounceSound_t *FindBounceSound(int nKind)
{
	for (const BounceSound_t &sound : kBounceSounds)
	{
		// An exact comparison: 1 finds glass, but a combination such as 3 finds nothing and stays
		// silent.
		if (sound.m_nKind == nKind)
			return &sound;
	}
	return nullptr;
}

// Shells below this vertical speed sound one time in four; faster ones always.
constexpr int kShellAlwaysHeardSpeed = 200;

bool BounceHeard(bool bShell, int nSpeed)
{
	// Debris is heard one time in six, whatever its speed.
	if (!bShell)
		return EngineRandomInt(0, 5) == 0;
	return nSpeed >= kShellAlwaysHeardSpeed || EngineRandomInt(0, 3) == 0;
}
} // namespace

void CTempEnts::PlayBounceSound(C_LocalTempEntity *pTemp, float flDamp)
{
	const BounceSound_t *pSound = FindBounceSound(pTemp->m_nHitSound);
	if (!pSound)
		return;
	// Only vertical speed counts, up or down; a piece sliding level has speed 0.
	const int nSpeed = FloatToIntTruncated(std::fabs(pTemp->GetVelocity().z));
	if (!BounceHeard(pSound->m_bShell, nSpeed))
		return;
	SoundScriptParameters_t script;
	// The damping value is only a gate here: zero or less silences the bounce, while a positive
	// value does not change the volume.
	if (!g_pSoundEmitter || !g_pSoundEmitter->GetParametersForSound(pSound->m_pszName, script) || flDamp <= 0.0f)
		return;

	const float flSpeedScale = pSound->m_bShell ? 350.0f : 450.0f;
	EmitSoundParams params;
	params.m_nChannel = script.m_nChannel;
	params.m_pSoundName = pSound->m_pszName;
	// Volume grows linearly with speed up to the script's own volume. A shell at 175 gets 175 /
	// 350 = half of it, debris at 450 or more gets all of it.
	params.m_flVolume = std::min(nSpeed / flSpeedScale, 1.0f) * script.m_flVolume;
	params.m_SoundLevel = script.m_SoundLevel;
	params.m_nPitch = script.m_nPitch;
	params.m_nFlags = SND_CHANGE_VOL | SND_CHANGE_PITCH;
	const Vector origin = pTemp->GetAbsOrigin();
	// Points to the local copy above, which must outlive the EmitSound call.
	params.m_pOrigin = &origin;
	C_RecipientFilter filter;
	// The sound is made on this client alone, for its own player.
	filter.AddLocalPlayer();
	C_BaseEntity::EmitSound(filter, 0, params);
}
