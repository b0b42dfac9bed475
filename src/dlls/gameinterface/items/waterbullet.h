// CWaterBullet ("waterbullet"): the visible bullet of a shot fired into water.
// It travels straight at WATER_BULLET_SPEED and makes a bullet impact where it
// meets something, then goes.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/network/serverclasslist.h"

constexpr float WATER_BULLET_SPEED = 1500.0f;

class CWaterBullet : public CBaseAnimating
{
public:
	CLASS_ALIASES(CWaterBullet, CBaseAnimating);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	void Precache() override;
	// Created by name at a place and angles: sets off from there along the angles.
	void Spawn() override;
	// Sets off from the origin along the unit direction.
	void Spawn(const Vector &origin, const Vector &direction);
	void Touch(CBaseEntity *pOther) override;
	// Holds the heading: the velocity is set again from the angles every 0.05 s.
	void BulletThink();
};
