// CShower ("spark_shower"): an invisible point thrown upward that bounces and
// leaves a burst of sparks every tenth of a second for its short life. Its
// speed field holds the life that remains; it is never saved.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CShower : public CPointEntity
{
public:
	CLASS_ALIASES(CShower, CPointEntity);
	DATADESC_DECLARE();

	// The gravity the shower falls with, whatever the world's.
	static constexpr float SHOWER_GRAVITY = 400.0f;
	static constexpr float SPARK_INTERVAL = 0.1f;

	void Spawn() override;
	int ObjectCaps() override;
	void SparkThink();
	void BounceTouch(CBaseEntity *pOther);
};
