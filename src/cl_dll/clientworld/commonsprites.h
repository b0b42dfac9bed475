// The sprites client effects share: the world looks up their model indices at
// each level start and keeps them here, so effects need not look them up again.
#pragma once

// Model indices of the level's common sprites; -1 for a sprite the level's
// model table lacks, 0 before the first level.
extern int g_sModelIndexFireball;
extern int g_sModelIndexWExplosion;
extern int g_sModelIndexSmoke;
extern int g_sModelIndexBubbles;
extern int g_sModelIndexBloodSpray;
extern int g_sModelIndexBloodDrop;
extern int g_sModelIndexLaser;
extern int g_sModelIndexLaserDot;
extern int g_sModelIndexReticle;

// Looks up the model index of every common sprite of the running level.
void PrecacheCommonSprites();
