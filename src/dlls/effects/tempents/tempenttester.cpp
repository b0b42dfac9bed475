/*
 * Finds a temporary-entity kind by part of its name and calls its Test about once a second from a
 * hidden entity. Create checks the two texts, stores the name and expiry time and then calls
 * Spawn, which searches the list of kinds. Think does the sending and removes the tester when its
 * time is up.
 */
#include "dlls/effects/tempents/tempenttester.h"

#include "dlls/effects/tempents/basetempentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

ENTITY_FACTORY(te_tester, CTempEntTester);

namespace
{
constexpr int TESTER_NAME_BUFFER = 128;
constexpr float TESTER_INTERVAL = 1.0f;

void CopyLowerCase(char *pszOut, int nOutSize, const char *pszIn)
{
	Q_strncpy(pszOut, pszIn, nOutSize);
	for (char *pch = pszOut; *pch; ++pch)
		*pch = static_cast<char>(std::tolower(static_cast<unsigned char>(*pch)));
}
} // namespace

CBaseEntity *CTempEntTester::Create(const Vector &origin, const QAngle &angles, const char *pszLifetime,
									const char *pszName)
{
	if (!pszLifetime || !*pszLifetime || !pszName || !*pszName)
	{
		Msg("Usage:  te <lifetime> <entname>\n");
		return nullptr;
	}
	// strtol gives 0 for text without a number, so "abc" lives 1 second, while "5000" is cut to
	// 1000.
	const long lifetime = std::clamp(std::strtol(pszLifetime, nullptr, 10), static_cast<long>(MIN_LIFETIME),
									 static_cast<long>(MAX_LIFETIME));
	char szName[TESTER_NAME_BUFFER];
	CopyLowerCase(szName, sizeof(szName), pszName);

	auto *pTester = static_cast<CTempEntTester *>(CBaseEntity::CreateNoSpawn("te_tester", origin, angles));
	if (!pTester)
		return nullptr;
	// The name and expiry time must be in place before Spawn, which searches by the name.
	Q_strncpy(pTester->m_szKindName, szName, sizeof(pTester->m_szKindName));
	pTester->m_flExpiryTime = CurrentTime() + static_cast<float>(lifetime);
	pTester->Spawn();
	return pTester;
}

void CTempEntTester::Spawn()
{
	AddEffects(EF_HIDDEN);
	for (CBaseTempEntity *pKind = CBaseTempEntity::GetList(); pKind; pKind = pKind->GetNext())
	{
		char szKindName[TESTER_NAME_BUFFER];
		CopyLowerCase(szKindName, sizeof(szKindName), pKind->GetName());
		// The first kind in the list whose name contains the text wins, so "sprite" fits "Sprite",
		// "GlowSprite" and "Blood Sprite", and list order decides.
		if (std::strstr(szKindName, m_szKindName))
		{
			m_pCurrentKind = pKind;
			break;
		}
	}
	if (!m_pCurrentKind)
	{
		DevMsg("Couldn't find temp entity '%s'\n", m_szKindName);
		UTIL_Remove(this);
		return;
	}
	SetNextThink(CurrentTime());
}

void CTempEntTester::Think()
{
	if (!m_pCurrentKind)
	{
		UTIL_Remove(this);
		return;
	}
	m_pCurrentKind->Test(GetAbsOrigin(), GetAbsAngles());
	SetNextThink(CurrentTime() + TESTER_INTERVAL);
	// Checked after the sample, so the think that reaches the expiry time still sends one.
	if (CurrentTime() >= m_flExpiryTime)
		UTIL_Remove(this);
}
