/*
 * Fills a set of global model indices through the entity class's precache call, for effects to
 * read directly.
 */
#include "cl_dll/clientworld/commonsprites.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

int g_sModelIndexFireball = 0;
int g_sModelIndexWExplosion = 0;
int g_sModelIndexSmoke = 0;
int g_sModelIndexBubbles = 0;
int g_sModelIndexBloodSpray = 0;
int g_sModelIndexBloodDrop = 0;
int g_sModelIndexLaser = 0;
int g_sModelIndexLaserDot = 0;
int g_sModelIndexReticle = 0;

// Each call overwrites all nine globals, so no index of the level before remains in them. A copy
// taken elsewhere is not updated and must be read again after this call.
void PrecacheCommonSprites()
{
	g_sModelIndexFireball = C_BaseEntity::PrecacheModel("sprites/zerogxplode.qmt");
	g_sModelIndexWExplosion = C_BaseEntity::PrecacheModel("sprites/WXplo1.qmt");
	g_sModelIndexSmoke = C_BaseEntity::PrecacheModel("sprites/steam1.qmt");
	g_sModelIndexBubbles = C_BaseEntity::PrecacheModel("sprites/bubble.qmt");
	g_sModelIndexBloodSpray = C_BaseEntity::PrecacheModel("sprites/bloodspray.qmt");
	g_sModelIndexBloodDrop = C_BaseEntity::PrecacheModel("sprites/blood.qmt");
	g_sModelIndexLaser = C_BaseEntity::PrecacheModel("sprites/laserbeam.qmt");
	g_sModelIndexLaserDot = C_BaseEntity::PrecacheModel("sprites/laserdot.qmt");
	g_sModelIndexReticle = C_BaseEntity::PrecacheModel("sprites/reticle.qmt");
}
