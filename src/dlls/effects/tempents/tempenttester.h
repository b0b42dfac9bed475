// CTempEntTester ("te_tester"): a hidden point that sends a sample of one
// temporary-entity kind every second until its lifetime ends. The client
// command "te <lifetime> <name>" makes one at the player.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CBaseTempEntity;

class CTempEntTester : public CPointEntity
{
public:
	CLASS_ALIASES(CTempEntTester, CPointEntity);

	static constexpr int MIN_LIFETIME = 1;
	static constexpr int MAX_LIFETIME = 1000;
	static constexpr int NAME_LENGTH = 64;

	// The tester of the kind whose lower-cased display name holds the name,
	// living the lifetime in seconds (1 to 1000); null with the usage line
	// when either text is missing or empty.
	static CBaseEntity *Create(const Vector &origin, const QAngle &angles, const char *pszLifetime,
							   const char *pszName);

	void Spawn() override;
	void Think() override;

	CBaseTempEntity *GetCurrentKind() const { return m_pCurrentKind; }
	float GetExpiryTime() const { return m_flExpiryTime; }

private:
	CBaseTempEntity *m_pCurrentKind = nullptr;
	float m_flExpiryTime = 0.0f;
	char m_szKindName[NAME_LENGTH] = {};
};
